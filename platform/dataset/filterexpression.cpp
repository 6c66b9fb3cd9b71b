/*
 * Turns filter text into a tree of conditions and evaluates that tree against rows. The parser
 * pulls tokens from the lexer one at a time and resolves field names and converts literals as it
 * goes, so a bad name or value fails during parsing with a DataSetError rather than while rows are
 * being scanned. Each field operand carries a copy of its column slot, and evaluation reads the
 * row through it; rows must therefore have the column layout that was given to parse(). Logic is
 * two-valued: a comparison that meets a null is simply false, and NOT turns that into true.
 * Evaluation changes nothing in the tree, so one parsed expression serves row after row.
 */
#include "platform/dataset/filterexpression.h"

#include "platform/dataset/ansicodec.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/recordstore.h"
#include "platform/dataset/tfield.h"
#include "platform/dataset/valueconvert.h"

#include <QLocale>
#include <cmath>

namespace varnelo::dataset {

namespace {

enum class Family { Null, Number, Text, WideText, Moment, Bool, Binary };

// The first matching test decides, so a type accepted by both the wide and the plain text test
// becomes WideText. Types that no test claims end up as Binary, which bind() refuses to compare
// with a value or another field; IS NULL still works on them.
Family familyOf(TFieldType t) {
    if (isNumericType(t)) {
        return Family::Number;
    }
    if (isWideType(t)) {
        return Family::WideText;
    }
    if (isTextType(t)) {
        return Family::Text;
    }
    if (isDateTimeType(t)) {
        return Family::Moment;
    }
    if (t == ftBoolean) {
        return Family::Bool;
    }
    return Family::Binary;
}

// Serves both fields and literals; isField says which members count. For a literal, family changes
// when convertLiteral() adapts it to the field on the other side, except that text compared with a
// wide field stays Text.
struct Operand {
    bool isField = false;
    int col = -1;
    Slot slot;
    TFieldType type = ftUnknown;
    int scale = 0;
    QString fieldName;
    // literal
    Family family = Family::Null;
    QString text;          // text literal or the source text of a number
    QByteArray bytes;      // code page 1252 form of a text literal
    bool encodable = true; // text literal fits code page 1252
    double number = 0;
    long double wide = 0;
    // Stays false when the other side is not a decimal field or parseDecimal() refuses the text;
    // compareNode() then uses `wide` instead.
    bool exact = false; // `unscaled` holds the literal at the compared field's scale
    std::int64_t unscaled = 0;
    // For a time of day compared with a ftTime field this is milliseconds since midnight, not a
    // full timestamp.
    double moment = 0; // timestamp in ms
    bool boolean = false;
};

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

} // namespace

// Compare uses a, b and op; the null tests and BoolField use a; Not uses left; And and Or use both
// children.
struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull, BoolField, Constant };
    Kind kind = Constant;
    Op op = Op::Eq;
    std::unique_ptr<Node> left, right;
    Operand a, b;
    bool constant = false;
    int depth = 1; // height of this subtree; bounded so that evaluation cannot exhaust the stack
};

namespace {

using Node = FilterExpression::Node;

// Text and quoted names are stored without their delimiters, so kind is what separates the name
// [null] from the keyword null. pos is 0-based.
struct Token {
    enum Kind { End, Name, QuotedName, Text, Number, Symbol };
    Kind kind = End;
    QString text;
    int pos = 0;
};

// Callers rely on this not returning: several end without a return value or sit in a switch case
// with no break. The message text is inserted after the position, so a percent sign in the filter
// is not taken for a placeholder.
[[noreturn]] void syntax(const QString& what, int pos) {
    throw DataSetError(QStringLiteral("Erro no filtro, posição %1: %2").arg(pos + 1).arg(what));
}

// Holds one token of lookahead, read in the constructor. A malformed token is therefore reported
// when the token before it is taken, or during construction if it is the first.
class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) { advance(); }
    const Token& peek() const { return m_tok; }
    // The token is copied before advance() overwrites it. A reference obtained from peek() shows
    // the following token after this call. At the end of the text, taking again just yields End
    // again.
    Token take() {
        Token t = m_tok;
        advance();
        return t;
    }
    // Quoted names do not match, so a field called And can be written as [And].
    bool isKeyword(const char* kw) const {
        return m_tok.kind == Token::Name && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* sym) const {
        return m_tok.kind == Token::Symbol && m_tok.text == QLatin1String(sym);
    }

private:
    // Reads the next token into m_tok and leaves m_i just past it. Leading spaces are skipped
    // first, so pos points at the token itself.
    void advance() {
        qsizetype n = m_s.size();
        while (m_i < n && m_s[m_i].isSpace()) {
            ++m_i;
        }
        m_tok = Token();
        m_tok.pos = int(m_i);
        if (m_i >= n) {
            return;
        }
        QChar c = m_s[m_i];
        if (c == QLatin1Char('\'')) {
            QString out;
            ++m_i;
            for (;;) {
                if (m_i >= n) {
                    syntax(QStringLiteral("texto sem aspa de fechamento"), m_tok.pos);
                }
                // A doubled apostrophe stands for one and does not close the text: 'a''b' gives
                // a'b, and '' alone gives an empty text.
                if (m_s[m_i] == QLatin1Char('\'')) {
                    if (m_i + 1 < n && m_s[m_i + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                out += m_s[m_i++];
            }
            m_tok.kind = Token::Text;
            m_tok.text = out;
            return;
        }
        // There is no escape here: the first matching closer ends the name. A name containing ]
        // can still be written in double quotes.
        if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            qsizetype end = m_s.indexOf(close, m_i + 1);
            if (end < 0) {
                syntax(QStringLiteral("nome de campo sem fechamento"), m_tok.pos);
            }
            m_tok.kind = Token::QuotedName;
            m_tok.text = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
            return;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && m_i + 1 < n && m_s[m_i + 1].isDigit())) {
            qsizetype start = m_i;
            // Dots are taken greedily, so 1.2.3 becomes a single token, which number() then
            // rejects as a whole.
            while (m_i < n && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.'))) {
                ++m_i;
            }
            if (m_i < n && (m_s[m_i] == QLatin1Char('e') || m_s[m_i] == QLatin1Char('E'))) {
                // An e without digits after it is not an exponent. The position goes back to the
                // e, giving up any sign as well, so 2E5 is one number while 2Ex is the number 2
                // followed by the name Ex.
                qsizetype save = m_i++;
                if (m_i < n && (m_s[m_i] == QLatin1Char('+') || m_s[m_i] == QLatin1Char('-'))) {
                    ++m_i;
                }
                if (m_i < n && m_s[m_i].isDigit()) {
                    while (m_i < n && m_s[m_i].isDigit()) {
                        ++m_i;
                    }
                } else {
                    m_i = save;
                }
            }
            m_tok.kind = Token::Number;
            m_tok.text = m_s.mid(start, m_i - start);
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype start = m_i;
            // Dots and $ belong to the name, so T.CODE is one token and must match a field's full
            // name.
            while (m_i < n && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_') ||
                               m_s[m_i] == QLatin1Char('$') || m_s[m_i] == QLatin1Char('.'))) {
                ++m_i;
            }
            m_tok.kind = Token::Name;
            m_tok.text = m_s.mid(start, m_i - start);
            return;
        }
        // Two-character symbols come before their one-character prefixes; otherwise <= would be
        // read as < followed by =.
        static const char* const symbols[] = {"<>", "<=", ">=", "!=", "=", "<", ">", "(", ")", "-", "+"};
        for (const char* sym : symbols) {
            QLatin1String s(sym);
            if (m_s.mid(m_i, s.size()) == s) {
                m_tok.kind = Token::Symbol;
                m_tok.text = s;
                m_i += s.size();
                return;
            }
        }
        syntax(QStringLiteral("caractere inesperado '%1'").arg(c), m_tok.pos);
    }

    // A reference, so the text must outlive the lexer. parse() satisfies this because its parser
    // is a local that ends before the caller's string does.
    const QString& m_s;
    qsizetype m_i = 0;
    Token m_tok;
};

// Recursive descent, from loosest to tightest binding: OR, AND, NOT, then a comparison or a
// parenthesised expression. Nodes are built bottom-up and owned by their parent, so a throw midway
// frees what was already built.
class Parser {
public:
    Parser(const QString& text, const std::vector<TField*>& fields, const std::vector<Slot>& columns)
        : m_lex(text), m_fields(fields), m_slots(columns) {}

    // Anything left after a complete expression is an error, such as the B in "A = 1 B". Blank
    // text is an error too, because parseOperand() finds End where it needs a value.
    std::unique_ptr<Node> parseAll() {
        auto n = parseOr();
        if (m_lex.peek().kind != Token::End) {
            syntax(QStringLiteral("'%1' inesperado").arg(m_lex.peek().text), m_lex.peek().pos);
        }
        return n;
    }

private:
    static constexpr int kMaxDepth = 256;

    // Call this after attaching the children, whose own depth is already final. Chains lean left,
    // so each operator adds a level: "a and b and c" has depth 3, and 255 operators of one kind in
    // a row reach the limit of 256.
    void checkDepth(Node& n) {
        int l = n.left ? n.left->depth : 0;
        int r = n.right ? n.right->depth : 0;
        n.depth = 1 + (l > r ? l : r);
        if (n.depth > kMaxDepth) {
            syntax(QStringLiteral("expressão complexa demais"), m_lex.peek().pos);
        }
    }
    // Guards the parser's own recursion (parentheses, NOT).
    struct Nesting {
        // Counted separately from node depth because parentheses leave no node behind, and because
        // the recursion happens before any node exists for checkDepth() to measure.
        explicit Nesting(Parser& p) : m_p(p) {
            if (++m_p.m_nesting > kMaxDepth) {
                syntax(QStringLiteral("parênteses aninhados demais"), m_p.m_lex.peek().pos);
            }
        }
        ~Nesting() { --m_p.m_nesting; }
        Parser& m_p;
    };

    // Each operand is a whole AND chain, so "a or b and c" becomes Or(a, And(b, c)). The loop
    // makes the tree so far the left child of the new node, which keeps evaluation in
    // left-to-right order.
    std::unique_ptr<Node> parseOr() {
        auto left = parseAnd();
        while (m_lex.isKeyword("or")) {
            m_lex.take();
            auto n = std::make_unique<Node>();
            n->kind = Node::Or;
            n->left = std::move(left);
            n->right = parseAnd();
            checkDepth(*n);
            left = std::move(n);
        }
        return left;
    }
    std::unique_ptr<Node> parseAnd() {
        auto left = parseUnary();
        while (m_lex.isKeyword("and")) {
            m_lex.take();
            auto n = std::make_unique<Node>();
            n->kind = Node::And;
            n->left = std::move(left);
            n->right = parseUnary();
            checkDepth(*n);
            left = std::move(n);
        }
        return left;
    }
    // NOT covers the whole comparison after it but not a following AND: "not A = 1 and B = 2" is
    // And(Not(A = 1), B = 2).
    std::unique_ptr<Node> parseUnary() {
        if (m_lex.isKeyword("not")) {
            Nesting guard(*this);
            m_lex.take();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->left = parseUnary();
            checkDepth(*n);
            return n;
        }
        return parsePrimary();
    }
    std::unique_ptr<Node> parsePrimary() {
        // Parentheses group conditions, not operands: "(A = 1)" is accepted, but "(A) = 1" is a
        // syntax error.
        if (m_lex.isSymbol("(")) {
            Nesting guard(*this);
            m_lex.take();
            auto n = parseOr();
            if (!m_lex.isSymbol(")")) {
                syntax(QStringLiteral("falta ')'"), m_lex.peek().pos);
            }
            m_lex.take();
            return n;
        }
        // Saved before the operand is consumed, so conversion errors raised by bind() point at the
        // start of the comparison.
        int pos = m_lex.peek().pos;
        Operand a = parseOperand();
        auto n = std::make_unique<Node>();
        if (m_lex.isKeyword("is")) {
            m_lex.take();
            bool negate = false;
            if (m_lex.isKeyword("not")) {
                m_lex.take();
                negate = true;
            }
            if (!m_lex.isKeyword("null")) {
                syntax(QStringLiteral("esperado NULL"), m_lex.peek().pos);
            }
            m_lex.take();
            n->kind = negate ? Node::IsNotNull : Node::IsNull;
            // A literal has no column to test, so the answer is settled now: NULL IS NULL gives
            // true != false, which is true, and 5 IS NOT NULL gives false != true, also true.
            // Evaluation can then count on IsNull and IsNotNull nodes holding a field.
            if (!a.isField) {
                n->kind = Node::Constant;
                n->constant = (a.family == Family::Null) != negate;
            }
            n->a = a;
            return n;
        }
        const Token& t = m_lex.peek();
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"!=", Op::Ne},
                                                         {"<", Op::Lt}, {">", Op::Gt},  {"<=", Op::Le},
                                                         {">=", Op::Ge}};
        for (const auto& [sym, op] : ops) {
            if (t.kind == Token::Symbol && t.text == QLatin1String(sym)) {
                // From here t refers to the next token, so the code below must use op from the
                // table and not t.
                m_lex.take();
                Operand b = parseOperand();
                n->kind = Node::Compare;
                n->op = op;
                n->a = std::move(a);
                n->b = std::move(b);
                // Both operands must already be in the node, because bind() converts the literal
                // in place.
                bind(*n, pos);
                return n;
            }
        }
        // A Boolean field may stand alone as a condition, as may TRUE and FALSE below. Any other
        // lone operand, NULL included, is rejected.
        if (a.isField && a.type == ftBoolean) {
            n->kind = Node::BoolField;
            n->a = a;
            return n;
        }
        if (!a.isField && a.family == Family::Bool) {
            n->kind = Node::Constant;
            n->constant = a.boolean;
            return n;
        }
        syntax(QStringLiteral("esperada uma comparação"), m_lex.peek().pos);
    }

    Operand parseOperand() {
        Token t = m_lex.take();
        Operand o;
        switch (t.kind) {
        case Token::Text:
            o.family = Family::Text;
            o.text = t.text;
            // The code page form is prepared once here, so text comparisons need not encode the
            // literal again for each row.
            o.encodable = ansi::encode(t.text, o.bytes);
            return o;
        case Token::Number:
            return number(t.text, t.pos);
        case Token::Symbol:
            // The lexer delivers a sign as its own token, so it is joined to the number here; "-
            // 5" becomes -5 despite the space, while "--5" is an error.
            if (t.text == QLatin1String("-") || t.text == QLatin1String("+")) {
                Token d = m_lex.take();
                if (d.kind != Token::Number) {
                    syntax(QStringLiteral("esperado um número"), d.pos);
                }
                return number(t.text + d.text, t.pos);
            }
            syntax(QStringLiteral("'%1' inesperado").arg(t.text), t.pos);
        case Token::Name:
            if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                o.family = Family::Null;
                return o;
            }
            if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                o.family = Family::Bool;
                o.boolean = t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                return o;
            }
            // Names other than null, true and false are fields. Quoted names enter at the next
            // case and skip those checks, so [True] refers to a field.
            [[fallthrough]];
        case Token::QuotedName:
            return field(t.text);
        case Token::End:
            break;
        }
        syntax(QStringLiteral("fim inesperado do filtro"), t.pos);
    }

    // Keeps three forms of the value: double for floating fields, long double for the others, and
    // the source text for exact decimals and for comparison with text fields. Parsing uses the C
    // locale, so the decimal separator is a point whatever the user's settings.
    Operand number(const QString& text, int pos) {
        Operand o;
        bool ok = false;
        o.family = Family::Number;
        o.text = text;
        o.number = QLocale::c().toDouble(text, &ok);
        if (!ok) {
            syntax(QStringLiteral("número inválido '%1'").arg(text), pos);
        }
        o.wide = std::strtold(text.toLatin1().constData(), nullptr);
        return o;
    }

    // Matching ignores case and the first match wins. The field's index must be valid for the
    // columns vector, which is accessed without a range check. What evaluation needs is copied
    // out, so the tree keeps no pointer to the TField.
    Operand field(const QString& name) {
        for (TField* f : m_fields) {
            if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) {
                Operand o;
                o.isField = true;
                o.col = f->index();
                o.type = f->dataType();
                o.scale = f->scale();
                o.fieldName = f->fieldName();
                o.family = familyOf(o.type);
                o.slot = m_slots[std::size_t(f->index())];
                return o;
            }
        }
        throw DataSetError(QStringLiteral("Erro no filtro: campo '%1' não encontrado").arg(name));
    }

    // Converts a literal to the family of the field it is compared with.
    void convertLiteral(Operand& lit, const Operand& f, int pos) {
        // NULL is accepted against any field and left as it is; compareNode() makes such a
        // comparison false for every operator.
        if (lit.family == Family::Null) {
            return;
        }
        // Always throws, so the code after a failed check can assume a good literal. The literal
        // and the field name are inserted in one step, so placeholders inside the literal are left
        // alone.
        auto bad = [&] {
            throw DataSetError(
                QStringLiteral("Erro no filtro, posição %1: valor '%2' inválido para o campo '%3'")
                    .arg(pos + 1)
                    .arg(lit.family == Family::Bool
                             ? (lit.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                             : lit.text,
                         f.fieldName));
        };
        switch (f.family) {
        case Family::Number:
            // A quoted number is accepted, with surrounding spaces trimmed. The operand is
            // replaced as a whole so that its text, which parseDecimal() reads below, agrees with
            // its numeric values.
            if (lit.family == Family::Text) {
                Operand n;
                bool ok = false;
                n.number = QLocale::c().toDouble(lit.text.trimmed(), &ok);
                if (!ok) {
                    bad();
                }
                n.family = Family::Number;
                n.text = lit.text.trimmed();
                n.wide = std::strtold(n.text.toLatin1().constData(), nullptr);
                lit = n;
            } else if (lit.family != Family::Number) {
                bad();
            }
            if (isDecimalType(f.type)) {
                // Works from the text to avoid binary rounding: 10.5 against a field of scale 2
                // becomes 1050, directly comparable with the stored integer.
                lit.exact = convert::parseDecimal(lit.text, f.scale, lit.unscaled);
            }
            return;
        case Family::Text:
        case Family::WideText:
            // The number's source text is what gets compared, so CODE = 007 looks for "007", not
            // "7". number() does not fill in bytes, hence the encoding here.
            if (lit.family == Family::Number) {
                lit.family = Family::Text;
                lit.encodable = ansi::encode(lit.text, lit.bytes);
            } else if (lit.family == Family::Bool) {
                lit.family = Family::Text;
                lit.text = lit.boolean ? QStringLiteral("True") : QStringLiteral("False");
                lit.encodable = ansi::encode(lit.text, lit.bytes);
            }
            return;
        case Family::Moment: {
            if (lit.family != Family::Text) {
                bad();
            }
            QDateTime dt;
            QTime tm;
            // A ftTime field tries a plain time of day first; a literal read as 01:30 becomes
            // 5400000.
            if (f.type == ftTime && convert::parseTime(lit.text, tm)) {
                lit.moment = tm.msecsSinceStartOfDay();
            } else if (convert::parseDateTime(lit.text, dt)) {
                lit.moment = convert::stampFromDateTime(dt);
            } else {
                bad();
            }
            lit.family = Family::Moment;
            return;
        }
        case Family::Bool:
            if (lit.family == Family::Text) {
                if (!convert::parseBoolean(lit.text, lit.boolean)) {
                    bad();
                }
            } else if (lit.family == Family::Number) {
                lit.boolean = lit.number != 0;
            } else if (lit.family != Family::Bool) {
                bad();
            }
            lit.family = Family::Bool;
            return;
        case Family::Binary:
        case Family::Null:
            bad();
        }
    }

    // Requires at least one field, so 1 = 1 is refused. Only a literal is ever converted; two
    // fields must already belong to the same family, with plain and wide text counting as one.
    void bind(Node& n, int pos) {
        if (n.a.isField && !n.b.isField) {
            convertLiteral(n.b, n.a, pos);
        } else if (n.b.isField && !n.a.isField) {
            convertLiteral(n.a, n.b, pos);
        } else if (n.a.isField && n.b.isField) {
            Family fa = n.a.family == Family::WideText ? Family::Text : n.a.family;
            Family fb = n.b.family == Family::WideText ? Family::Text : n.b.family;
            if (fa != fb || fa == Family::Binary) {
                throw DataSetError(
                    QStringLiteral("Erro no filtro: os campos '%1' e '%2' não podem ser comparados")
                        .arg(n.a.fieldName, n.b.fieldName));
            }
        } else {
            throw DataSetError(
                QStringLiteral("Erro no filtro, posição %1: a comparação precisa de um campo").arg(pos + 1));
        }
    }

    Lexer m_lex;
    const std::vector<TField*>& m_fields;
    const std::vector<Slot>& m_slots;
    int m_nesting = 0;
};

// c is a three-way result: negative, zero or positive. Eq and Ne look just at zero or not, which
// lets callers pass a plain 0 or 1 for them.
bool holds(Op op, int c) {
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Gt:
        return c > 0;
    case Op::Le:
        return c <= 0;
    case Op::Ge:
        return c >= 0;
    }
    return false;
}

// Compares instead of subtracting, since a difference of two 64-bit raw values could overflow.
template <typename T> int cmp(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Value of a field operand, resolved for the row.
struct Cell {
    // Null here means that the row holds no value, and the other members are then meaningless.
    Family family = Family::Null;
    long double num = 0;
    double dbl = 0;
    bool isDouble = false;
    bool isDecimal = false;
    std::int64_t raw = 0;
    // Borrowed from the row, not owned; a Cell must not be kept beyond the comparison it was read
    // for.
    const char* p = nullptr;
    std::uint32_t len = 0;
    double moment = 0;
    bool boolean = false;
};

// Nullness is checked first, so the slot of a null column is not read. The values are brought to
// common units, which lets fields of different types in one family be compared.
Cell read(const Operand& o, const Slot& s, const CellView& row) {
    Cell c;
    if (row.isNull(o.col)) {
        return c;
    }
    c.family = o.family;
    switch (o.family) {
    case Family::Number:
        if (o.type == ftFloat || o.type == ftCurrency) {
            c.dbl = row.get<double>(s);
            // num is filled in as well, because field-to-field comparison uses num for all numeric
            // types.
            c.num = c.dbl;
            c.isDouble = true;
        } else {
            c.raw = readInteger(row, s);
            c.isDecimal = isDecimalType(o.type);
            // Decimals are stored as scaled integers: raw 1050 at scale 2 gives 10.5. This makes
            // fields of different scales comparable.
            c.num =
                c.isDecimal ? (long double)c.raw / (long double)convert::pow10(o.scale) : (long double)c.raw;
        }
        break;
    case Family::Text:
    case Family::WideText:
        c.p = row.bytes(s, c.len);
        break;
    case Family::Moment:
        if (o.type == ftDateTime) {
            c.moment = row.get<double>(s);
        } else if (o.type == ftDate) {
            // Dates are stored as a day count and are scaled to milliseconds, the unit used by
            // date-time fields and converted literals.
            c.moment = double(row.get<std::int32_t>(s)) * double(convert::kMsPerDay);
        } else {
            c.moment = row.get<std::int32_t>(s);
        }
        break;
    case Family::Bool:
        c.boolean = readInteger(row, s) != 0;
        break;
    default:
        break;
    }
    return c;
}

} // namespace

// Defined here because deleting the tree needs the complete Node type, which exists only in this
// source file.
FilterExpression::~FilterExpression() = default;

// Returns a complete expression or throws; the root is set in every expression handed out, so
// matches() can dereference it unchecked. The argument references are needed only during this
// call.
std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text,
                                                          const std::vector<TField*>& fields,
                                                          const std::vector<Slot>& columns) {
    Parser p(text, fields, columns);
    std::unique_ptr<FilterExpression> e(new FilterExpression);
    e->m_root = p.parseAll();
    return e;
}

namespace {

bool evalNode(const Node& n, const CellView& row, bool ci);

// len counts bytes and the text is UTF-16, so 10 bytes give 5 characters. The characters are
// copied into the string.
QString wideOf(const Cell& c) {
    return QString(reinterpret_cast<const QChar*>(c.p), qsizetype(c.len / 2));
}

bool compareNode(const Node& n, const CellView& row, bool ci) {
    const Operand& a = n.a;
    const Operand& b = n.b;
    // Applies to every operator, so A <> NULL is false as well; IS NULL is the way to test for
    // null.
    if ((!a.isField && a.family == Family::Null) || (!b.isField && b.family == Family::Null)) {
        return false;
    }
    if (a.isField && b.isField) {
        Cell x = read(a, a.slot, row);
        Cell y = read(b, b.slot, row);
        if (x.family == Family::Null || y.family == Family::Null) {
            return false;
        }
        int c = 0;
        switch (a.family) {
        case Family::Number:
            c = cmp(x.num, y.num);
            break;
        case Family::Text:
        case Family::WideText:
            if (a.family == Family::Text && b.family == Family::Text) {
                // ansi::equal gives a yes or no, enough for = and <>; the ordering operators need
                // the sign that ansi::collate returns.
                c = (n.op == Op::Eq || n.op == Op::Ne) ? (ansi::equal(x.p, x.len, y.p, y.len, ci) ? 0 : 1)
                                                       : ansi::collate(x.p, x.len, y.p, y.len, ci);
            } else {
                // With wide text on either side, both values are compared as QString, so the order
                // is that of QString::compare and not of ansi::collate.
                QString xs = a.family == Family::WideText ? wideOf(x) : ansi::decode(x.p, x.len);
                QString ys = b.family == Family::WideText ? wideOf(y) : ansi::decode(y.p, y.len);
                c = QString::compare(xs, ys, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            }
            break;
        case Family::Moment:
            c = cmp(x.moment, y.moment);
            break;
        case Family::Bool:
            c = cmp(int(x.boolean), int(y.boolean));
            break;
        default:
            return false;
        }
        return holds(n.op, c);
    }
    // The comparison below is worked out as field against literal, whichever way round the filter
    // was written.
    bool fieldLeft = a.isField;
    const Operand& f = fieldLeft ? a : b;
    const Operand& lit = fieldLeft ? b : a;
    Cell x = read(f, f.slot, row);
    if (x.family == Family::Null) {
        return false;
    }
    int c = 0;
    switch (f.family) {
    case Family::Number:
        if (x.isDouble) {
            // Uses the literal as a double, rounded the same way as the stored value. A stored 0.1
            // equals the double 0.1, but need not equal a long double 0.1, which can carry more
            // digits.
            c = cmp(x.dbl, lit.number);
        } else if (x.isDecimal && lit.exact) {
            // Both sides are integers at the field's scale, so no rounding enters the comparison.
            c = cmp(x.raw, lit.unscaled);
        } else {
            c = cmp(x.num, lit.wide);
        }
        break;
    case Family::Text:
        // A literal with characters outside code page 1252 has no usable byte form, so the row's
        // text is decoded and compared as Unicode.
        if (!lit.encodable) {
            c = QString::compare(ansi::decode(x.p, x.len), lit.text,
                                 ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        } else if (n.op == Op::Eq || n.op == Op::Ne) {
            c = ansi::equal(x.p, x.len, lit.bytes.constData(), std::size_t(lit.bytes.size()), ci) ? 0 : 1;
        } else {
            c = ansi::collate(x.p, x.len, lit.bytes.constData(), std::size_t(lit.bytes.size()), ci);
        }
        break;
    case Family::WideText:
        c = QString::compare(wideOf(x), lit.text, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        break;
    case Family::Moment:
        c = cmp(x.moment, lit.moment);
        break;
    case Family::Bool:
        c = cmp(int(x.boolean), int(lit.boolean));
        break;
    default:
        return false;
    }
    if (!fieldLeft) {
        // Undoes the swap: for 5 < QTY with QTY = 7, the field compares as 1 against the literal,
        // and the flipped -1 satisfies <.
        c = -c;
    }
    return holds(n.op, c);
}

// Recursion is bounded by the depth limit set during parsing. AND and OR skip the right side once
// the left decides. With A null, "A <> 1" is false but "not A = 1" is true, so the two are not
// interchangeable.
bool evalNode(const Node& n, const CellView& row, bool ci) {
    switch (n.kind) {
    case Node::And:
        return evalNode(*n.left, row, ci) && evalNode(*n.right, row, ci);
    case Node::Or:
        return evalNode(*n.left, row, ci) || evalNode(*n.right, row, ci);
    case Node::Not:
        return !evalNode(*n.left, row, ci);
    case Node::Compare:
        return compareNode(n, row, ci);
    case Node::IsNull:
        return row.isNull(n.a.col);
    case Node::IsNotNull:
        return !row.isNull(n.a.col);
    case Node::BoolField:
        // A null Boolean counts as false, so NOT on the field also matches rows where it is null.
        return !row.isNull(n.a.col) && readInteger(row, n.a.slot) != 0;
    case Node::Constant:
        return n.constant;
    }
    return false;
}

} // namespace

// Case sensitivity is chosen per call and is not baked into the tree, so changing it needs no new
// parse. It affects text comparisons only.
bool FilterExpression::matches(const CellView& row, bool caseInsensitive) const {
    return evalNode(*m_root, row, caseInsensitive);
}

} // namespace varnelo::dataset
