/*
 * Turns the text of a Pascal-style report expression into a tree of nodes and computes values from
 * that tree. Expression::parse runs a recursive-descent parser with one token of lookahead: each
 * grammar level builds nodes from the results of the level below and moves on through advance.
 * evaluateNode later walks the tree, asks the ExpressionContext for fields, variables and
 * aggregates, leaves arithmetic to ValueArithmetic and sends calls to callFunction, which comes
 * back to evaluateNode for its arguments. Syntax errors thus surface while parsing, before a value
 * is asked for.
 */
#include "platform/report/expression/expression.h"

#include "platform/report/expression/expressioncontext.h"
#include "platform/report/expression/valuearithmetic.h"
#include "platform/report/expression/valueformatter.h"
#include "platform/report/template/reporterror.h"
#include "platform/text/dateformat.h"
#include "platform/text/numberformat.h"

#include <array>
#include <cmath>

namespace varnelo::report {

namespace {

using Node = ExpressionNode;
using NodePtr = std::unique_ptr<ExpressionNode>;

// String is text in single quotes or written as #codes, Quoted a name in double quotes. Words such
// as and, div or not have no kind of their own: they arrive as Ident and isWord tells them apart.
enum class Tok { End, Number, String, Quoted, Ident, FieldRef, Op, LParen, RParen, Comma, Dot };

struct Token {
    Tok type = Tok::End;
    QString text;  // identifier, operator, string contents, number digits
    QString extra; // FieldRef: the field name ("" for a variable in angle brackets)
    // Kept apart from extra because a quoted field name may itself be empty.
    bool isField = false;
    // Zero-based offset of the token's first character, after the blanks; fail adds 1 for display.
    qsizetype pos = 0;
};

bool identStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// '#' may follow but not start a name, so Total#1 is one name while #13 is a character code.
bool identChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

struct FunctionInfo {
    // Upper case, because callFunction compares against this spelling exactly.
    const char16_t* name;
    int minArgs;
    int maxArgs;
};

// The limits are inclusive and are checked while parsing. A new entry that is not an aggregate
// also needs a branch in callFunction, or it would parse and then throw when evaluated.
constexpr std::array<FunctionInfo, 26> kFunctions{{
    {u"IIF", 3, 3},           {u"ROUND", 1, 2},      {u"TRUNC", 1, 1},       {u"INT", 1, 1},
    {u"FRAC", 1, 1},          {u"ABS", 1, 1},        {u"FORMATFLOAT", 2, 2}, {u"FORMATDATETIME", 2, 2},
    {u"COPY", 2, 3},          {u"LENGTH", 1, 1},     {u"INTTOSTR", 1, 1},    {u"FLOATTOSTR", 1, 1},
    {u"STRTOINT", 1, 1},      {u"STRTOFLOAT", 1, 1}, {u"UPPERCASE", 1, 1},   {u"LOWERCASE", 1, 1},
    {u"TRIM", 1, 1},          {u"POS", 2, 2},        {u"DATETOSTR", 1, 1},   {u"TIMETOSTR", 1, 1},
    {u"DATETIMETOSTR", 1, 1}, {u"SUM", 1, 3},        {u"MIN", 1, 3},         {u"MAX", 1, 3},
    {u"AVG", 1, 3},           {u"COUNT", 0, 2},
}};

// Ignores case, so "iif" finds IIF. The result points into the constant table and stays valid;
// null means an unknown name.
const FunctionInfo* findFunction(QStringView name) {
    for (const FunctionInfo& f : kFunctions) {
        if (name.compare(QStringView(f.name), Qt::CaseInsensitive) == 0) {
            return &f;
        }
    }
    return nullptr;
}

// These names become Aggregate nodes, which the context computes, so callFunction has no branch
// for them.
bool isAggregateName(QStringView n) {
    return n.compare(u"SUM", Qt::CaseInsensitive) == 0 || n.compare(u"MIN", Qt::CaseInsensitive) == 0 ||
           n.compare(u"MAX", Qt::CaseInsensitive) == 0 || n.compare(u"AVG", Qt::CaseInsensitive) == 0 ||
           n.compare(u"COUNT", Qt::CaseInsensitive) == 0;
}

// From loosest to tightest the levels are expression (comparisons), simple (+ - or xor), term (* /
// div mod and) and factor (values, signs, not, parentheses). As in Pascal, comparisons bind
// loosest: a = 1 and b = 2 reads as (a = (1 and b)) = 2, so conditions joined by and or or need
// their own parentheses.
class Parser {
public:
    // Loads the first token, so that the grammar methods can rely on m_tok being the next unused
    // one. An unreadable first token throws from here.
    explicit Parser(QStringView text) : m_text(text) { advance(); }

    NodePtr parseAll() {
        NodePtr n = expression();
        // The whole text must be used up: in "1 2" the expression ends after 1, and 2 is reported
        // instead of being dropped.
        if (m_tok.type != Tok::End) {
            fail(QStringLiteral("'%1' inesperado").arg(m_tok.text));
        }
        return n;
    }

private:
    // Reports the position of m_tok, so a caller inside advance has to store the new token there
    // first.
    [[noreturn]] void fail(const QString& what) const {
        throw ReportError(QStringLiteral("Expressão inválida '%1': %2 (posição %3)")
                              .arg(m_text.toString(), what, QString::number(m_tok.pos + 1)));
    }

    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) {
            ++m_pos;
        }
    }

    // <Name> or <DataSet."Field">, when what follows '<' reads as one; false leaves the position.
    bool tryFieldRef(Token& t) {
        // '<' is also the less-than sign, so the scan runs on its own index and writes t and m_pos
        // only once the closing '>' is found. On false, advance goes on to read '<' as an
        // operator. In a < b the blank after the sign rules out a reference at once.
        qsizetype i = m_pos + 1;
        if (i >= m_text.size() || !identStart(m_text[i])) {
            return false;
        }
        QString name;
        // Blanks and dots belong to the name until a dot stands right before a double quote:
        // <Sales.Lines."Net Total"> gives data set Sales.Lines and field Net Total.
        while (i < m_text.size() && (identChar(m_text[i]) || m_text[i] == u' ' || m_text[i] == u'.')) {
            if (m_text[i] == u'.' && i + 1 < m_text.size() && m_text[i + 1] == u'"') {
                break;
            }
            name += m_text[i++];
        }
        QString field;
        bool isField = false;
        if (i + 1 < m_text.size() && m_text[i] == u'.' && m_text[i + 1] == u'"') {
            i += 2;
            qsizetype close = m_text.indexOf(u'"', i);
            if (close < 0) {
                return false;
            }
            // Taken as written up to the next double quote, so a field name may hold blanks or
            // even '>'.
            field = m_text.mid(i, close - i).toString();
            i = close + 1;
            isField = true;
        }
        if (i >= m_text.size() || m_text[i] != u'>') {
            return false;
        }
        name = name.trimmed();
        // A dotted name without a quoted field is no variable: <A.B> is refused here.
        if (name.isEmpty() || (!isField && name.contains(u'.'))) {
            return false;
        }
        t.type = Tok::FieldRef;
        t.text = name;
        t.extra = field;
        t.isField = isField;
        m_pos = i + 1;
        return true;
    }

    // Replaces m_tok with the token at m_pos and leaves m_pos just behind it; at the end of the
    // text it yields End however often it is called. The order of the tests matters: numbers come
    // before the lone dot, and field references before the '<' operator.
    void advance() {
        skipBlanks();
        Token t;
        t.pos = m_pos;
        if (m_pos >= m_text.size()) {
            t.type = Tok::End;
            m_tok = t;
            return;
        }
        QChar c = m_text[m_pos];
        // A dot starts a number only when a digit follows, so .5 is a number while the dot in
        // Data."Name" remains a Dot token.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
            qsizetype s = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit()) {
                ++m_pos;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == u'.' && m_pos + 1 < m_text.size() &&
                m_text[m_pos + 1].isDigit()) {
                ++m_pos;
                while (m_pos < m_text.size() && m_text[m_pos].isDigit()) {
                    ++m_pos;
                }
            }
            if (m_pos < m_text.size() && (m_text[m_pos] == u'e' || m_text[m_pos] == u'E')) {
                // Looks ahead before taking the exponent: 2e-3 is one number, but 2em gives the
                // number 2 and then the name em.
                qsizetype e = m_pos + 1;
                if (e < m_text.size() && (m_text[e] == u'+' || m_text[e] == u'-')) {
                    ++e;
                }
                if (e < m_text.size() && m_text[e].isDigit()) {
                    m_pos = e;
                    while (m_pos < m_text.size() && m_text[m_pos].isDigit()) {
                        ++m_pos;
                    }
                }
            }
            t.type = Tok::Number;
            t.text = m_text.mid(s, m_pos - s).toString();
        } else if (c == u'\'') {
            QString s;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size()) {
                    // Stored before failing so that the message points at the opening quote, not
                    // at the previous token.
                    m_tok = t;
                    fail(QStringLiteral("texto sem aspas de fechamento"));
                }
                // Two single quotes inside the text stand for one: 'it''s' yields it's.
                if (m_text[m_pos] == u'\'') {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                        s += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s += m_text[m_pos++];
            }
            t.type = Tok::String;
            t.text = s;
        } else if (c == u'#' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit()) {
            // #13#10: characters by code, as Pascal writes them.
            QString s;
            // Adjacent codes join into one string, so #13#10 is a single token of two characters.
            // A quoted text beside them stays a token of its own.
            while (m_pos < m_text.size() && m_text[m_pos] == u'#') {
                qsizetype st = ++m_pos;
                // Six digits at most keep the number within uint. Code 0 and codes from 65536 up,
                // which do not fit one 16-bit QChar, become '?'.
                while (m_pos < m_text.size() && m_text[m_pos].isDigit() && m_pos - st < 6) {
                    ++m_pos;
                }
                uint code = m_text.mid(st, m_pos - st).toUInt();
                s += code > 0 && code < 0x10000 ? QChar(char16_t(code)) : QChar(u'?');
            }
            t.type = Tok::String;
            t.text = s;
        } else if (c == u'"') {
            qsizetype close = m_text.indexOf(u'"', m_pos + 1);
            if (close < 0) {
                m_tok = t;
                fail(QStringLiteral("nome entre aspas sem fechamento"));
            }
            t.type = Tok::Quoted;
            t.text = m_text.mid(m_pos + 1, close - m_pos - 1).toString();
            m_pos = close + 1;
        } else if (identStart(c)) {
            qsizetype s = m_pos;
            while (m_pos < m_text.size() && identChar(m_text[m_pos])) {
                ++m_pos;
            }
            t.type = Tok::Ident;
            t.text = m_text.mid(s, m_pos - s).toString();
        } else if (c == u'<' && tryFieldRef(t)) {
            // m_pos moved by tryFieldRef
        } else if (c == u'(') {
            t.type = Tok::LParen, t.text = c, ++m_pos;
        } else if (c == u')') {
            t.type = Tok::RParen, t.text = c, ++m_pos;
        } else if (c == u',') {
            t.type = Tok::Comma, t.text = c, ++m_pos;
        } else if (c == u'.') {
            t.type = Tok::Dot, t.text = c, ++m_pos;
        } else if (c == u'<' || c == u'>') {
            t.type = Tok::Op;
            t.text = c;
            ++m_pos;
            // Joins <=, >= and <> into one operator; "><" stays two tokens.
            if (m_pos < m_text.size() && (m_text[m_pos] == u'=' || (c == u'<' && m_text[m_pos] == u'>'))) {
                t.text += m_text[m_pos++];
            }
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'=') {
            t.type = Tok::Op, t.text = c, ++m_pos;
        } else {
            m_tok = t;
            m_tok.text = c;
            fail(QStringLiteral("caractere '%1' inesperado").arg(c));
        }
        m_tok = t;
    }

    // Compares the whole operator, so "<" does not match "<=" and the callers may test in any
    // order. The type check keeps the string '=' from passing as an operator.
    bool isOp(QStringView op) const { return m_tok.type == Tok::Op && m_tok.text == op; }
    bool isWord(QStringView w) const {
        return m_tok.type == Tok::Ident && m_tok.text.compare(w, Qt::CaseInsensitive) == 0;
    }

    // Bounds the parser's recursion so that deep nesting ends in an error, not in a stack
    // overflow. Each pair of parentheses passes through expression, simple, term and factor and so
    // costs four levels of kMaxDepth; each further sign or not costs one.
    struct DepthGuard {
        explicit DepthGuard(Parser& p) : parser(p) {
            if (++parser.m_depth > Expression::kMaxDepth) {
                parser.fail(QStringLiteral("expressão aninhada demais"));
            }
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser& parser;
    };

    static NodePtr binary(Node::Op op, NodePtr a, NodePtr b) {
        auto n = std::make_unique<Node>();
        n->type = Node::Type::Binary;
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    NodePtr expression() {
        DepthGuard g(*this);
        NodePtr left = simple();
        for (;;) {
            Node::Op op = Node::Op::None;
            if (isOp(u"=")) {
                op = Node::Op::Eq;
            } else if (isOp(u"<>")) {
                op = Node::Op::Ne;
            } else if (isOp(u"<")) {
                op = Node::Op::Lt;
            } else if (isOp(u"<=")) {
                op = Node::Op::Le;
            } else if (isOp(u">")) {
                op = Node::Op::Gt;
            } else if (isOp(u">=")) {
                op = Node::Op::Ge;
            } else {
                return left;
            }
            advance();
            left = binary(op, std::move(left), simple());
        }
    }

    NodePtr simple() {
        DepthGuard g(*this);
        NodePtr left = term();
        // Looping here, instead of recursing on the right, groups equal ranks from the left: 10 -
        // 4 - 3 is (10 - 4) - 3 = 3, not 10 - (4 - 3) = 9. The expression and term levels work the
        // same way.
        for (;;) {
            Node::Op op = Node::Op::None;
            if (isOp(u"+")) {
                op = Node::Op::Add;
            } else if (isOp(u"-")) {
                op = Node::Op::Sub;
            } else if (isWord(u"or")) {
                op = Node::Op::Or;
            } else if (isWord(u"xor")) {
                op = Node::Op::Xor;
            } else {
                return left;
            }
            advance();
            left = binary(op, std::move(left), term());
        }
    }

    // and ranks with multiplication and or with addition, so a or b and c means a or (b and c).
    NodePtr term() {
        DepthGuard g(*this);
        NodePtr left = factor();
        for (;;) {
            Node::Op op = Node::Op::None;
            if (isOp(u"*")) {
                op = Node::Op::Mul;
            } else if (isOp(u"/")) {
                op = Node::Op::Div;
            } else if (isWord(u"div")) {
                op = Node::Op::IntDiv;
            } else if (isWord(u"mod")) {
                op = Node::Op::Mod;
            } else if (isWord(u"and")) {
                op = Node::Op::And;
            } else {
                return left;
            }
            advance();
            left = binary(op, std::move(left), factor());
        }
    }

    NodePtr factor() {
        DepthGuard g(*this);
        auto n = std::make_unique<Node>();
        switch (m_tok.type) {
        case Tok::Number: {
            // Prefers exact kinds: 5 becomes an integer and 1.5 a decimal. A number of scale 0
            // that decimalToInteger declines stays a decimal, and only text that decimalFromString
            // declines falls back to floating point.
            auto d = decimalFromString(m_tok.text);
            auto whole = d && d->scale() == 0 ? decimalToInteger(*d) : std::nullopt;
            if (whole) {
                n->value = ReportValue::integer(*whole);
            } else if (d) {
                n->value = ReportValue::decimal(*d);
            } else {
                double v = 0;
                bool ok = false;
                v = m_tok.text.toDouble(&ok);
                // Catches numbers beyond the range of double, such as 1e999.
                if (!ok || !std::isfinite(v)) {
                    fail(QStringLiteral("número inválido '%1'").arg(m_tok.text));
                }
                n->value = ReportValue::floating(v);
            }
            advance();
            return n;
        }
        case Tok::String:
            n->value = ReportValue::text(m_tok.text);
            advance();
            return n;
        case Tok::FieldRef:
            if (m_tok.isField) {
                n->type = Node::Type::Field;
                n->dataSet = m_tok.text;
                n->name = m_tok.extra;
            } else {
                n->type = Node::Type::Variable;
                n->name = m_tok.text;
            }
            advance();
            return n;
        case Tok::LParen: {
            advance();
            // Parentheses leave no node behind; the shape of the tree alone records the grouping.
            NodePtr inner = expression();
            if (m_tok.type != Tok::RParen) {
                fail(QStringLiteral("falta ')'"));
            }
            advance();
            return inner;
        }
        case Tok::Op:
            if (isOp(u"-") || isOp(u"+")) {
                // Read before advance replaces the token. The sign takes just one factor, so -2 *
                // 3 is (-2) * 3, and 2 * -3 needs no parentheses.
                Node::Op op = isOp(u"-") ? Node::Op::Neg : Node::Op::Plus;
                advance();
                n->type = Node::Type::Unary;
                n->op = op;
                n->args.push_back(factor());
                return n;
            }
            // fail does not return, so control never falls into the next case.
            fail(QStringLiteral("operador '%1' inesperado").arg(m_tok.text));
        case Tok::Ident:
            return identifier();
        case Tok::End:
            fail(QStringLiteral("expressão incompleta"));
        default:
            fail(QStringLiteral("'%1' inesperado").arg(m_tok.text));
        }
    }

    NodePtr identifier() {
        auto n = std::make_unique<Node>();
        // Copied, because the name is still needed after advance has replaced the token.
        QString name = m_tok.text;
        // not takes a single factor: not a = b means (not a) = b. These reserved words are tested
        // before names, so a variable called true can be reached only as <true>.
        if (isWord(u"not")) {
            advance();
            n->type = Node::Type::Unary;
            n->op = Node::Op::Not;
            n->args.push_back(factor());
            return n;
        }
        if (isWord(u"true") || isWord(u"false")) {
            n->value = ReportValue::boolean(isWord(u"true"));
            advance();
            return n;
        }
        if (isWord(u"null")) {
            // The node is returned untouched, with its default value. The default node type has to
            // be Literal, as number, string and boolean nodes do not set it either.
            advance();
            return n;
        }
        advance();
        // DataSet."Field" (dataset names may contain blanks only in the angle-bracket form).
        if (m_tok.type == Tok::Dot) {
            advance();
            if (m_tok.type != Tok::Quoted) {
                fail(QStringLiteral("esperado nome de campo entre aspas após '%1.'").arg(name));
            }
            n->type = Node::Type::Field;
            n->dataSet = name;
            n->name = m_tok.text;
            advance();
            return n;
        }
        // A name without '(' is a variable even if a function has the same name.
        if (m_tok.type != Tok::LParen) {
            n->type = Node::Type::Variable;
            n->name = name;
            return n;
        }
        const FunctionInfo* info = findFunction(name);
        if (!info) {
            fail(QStringLiteral("função desconhecida '%1'").arg(name));
        }
        advance();
        std::vector<NodePtr> args;
        // Lets COUNT() through with no arguments; for other functions an empty list fails the
        // count check below. After a comma another expression must follow, so a trailing comma is
        // an error.
        if (m_tok.type != Tok::RParen) {
            for (;;) {
                args.push_back(expression());
                if (m_tok.type == Tok::Comma) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (m_tok.type != Tok::RParen) {
            fail(QStringLiteral("falta ')' em %1").arg(name));
        }
        advance();
        if (int(args.size()) < info->minArgs || int(args.size()) > info->maxArgs) {
            fail(QStringLiteral("número de argumentos errado em %1").arg(name));
        }
        // Stores the table's upper-case spelling, whatever case the text used, since later
        // comparisons are exact.
        n->name = QString::fromUtf16(info->name);
        if (isAggregateName(name)) {
            n->type = Node::Type::Aggregate;
            bool count = n->name == u"COUNT";
            // COUNT has no value expression, so its band comes first: COUNT(Detail, 1) against
            // SUM(<Price>, Detail, 1). Both store Detail in band and 1 in flags, but only SUM
            // keeps an argument node, the one for Price.
            size_t bandArg = count ? 0 : 1;
            if (!count) {
                n->args.push_back(std::move(args[0]));
            }
            if (args.size() > bandArg) {
                Node& b = *args[bandArg];
                // The band name was parsed like any variable; only its name is kept, so it is
                // never looked up as a variable.
                if (b.type != Node::Type::Variable) {
                    fail(QStringLiteral("%1: o segundo argumento deve ser o nome de uma banda").arg(n->name));
                }
                n->band = b.name;
            }
            if (args.size() > bandArg + 1) {
                Node& f = *args[bandArg + 1];
                // The flags are fixed while parsing, so they must be a plain integer. Even -1 is
                // refused, because it parses as a Unary node.
                if (f.type != Node::Type::Literal || f.value.kind() != ReportValue::Kind::Integer) {
                    fail(QStringLiteral("%1: as opções devem ser um número").arg(n->name));
                }
                // Keeps the two lowest bits: 5 is stored as 1.
                n->flags = int(f.value.toInteger() & 3);
            }
            return n;
        }
        n->type = Node::Type::Call;
        n->args = std::move(args);
        return n;
    }

    // A view, not a copy: the text must outlive the parser.
    QStringView m_text;
    qsizetype m_pos = 0;
    Token m_tok;
    int m_depth = 0;
};

ReportValue callFunction(const Node& n, ExpressionContext& ctx) {
    const QString& f = n.name;
    // Evaluates an argument at the moment a branch asks for it, and again on each further call.
    // The indexes rely on the parser having checked the argument count.
    auto arg = [&](size_t i) { return Expression::evaluateNode(*n.args[i], ctx); };
    if (f == u"IIF") {
        // Only the chosen branch is evaluated, so IIF(b = 0, 0, a / b) does not divide when b is
        // 0.
        return arg(0).toBool() ? arg(1) : arg(2);
    }
    if (f == u"ROUND") {
        if (n.args.size() == 2) {
            return ValueArithmetic::roundTo(arg(0), int(arg(1).toInteger()));
        }
        return ValueArithmetic::round(arg(0));
    }
    if (f == u"TRUNC" || f == u"INT") {
        ReportValue v = arg(0);
        // Integers are returned as they are, since a trip through double would lose digits beyond
        // 2^53.
        if (v.kind() == ReportValue::Kind::Integer) {
            return v;
        }
        double d = std::trunc(v.toDouble());
        if (f == u"INT") {
            return ReportValue::floating(d);
        }
        // Converting a double outside the 64-bit range is undefined, so values from 9.2e18 up, and
        // NaN, stay floating. For -3.7 TRUNC gives the integer -3 and INT the floating value -3.
        return std::fabs(d) < 9.2e18 ? ReportValue::integer(std::int64_t(d)) : ReportValue::floating(d);
    }
    if (f == u"FRAC") {
        // The sign is kept: FRAC of -3.75 is -0.75.
        double d = arg(0).toDouble();
        return ReportValue::floating(d - std::trunc(d));
    }
    if (f == u"ABS") {
        ReportValue v = arg(0);
        return ValueArithmetic::compare(v, ReportValue::integer(0)) < 0 ? ValueArithmetic::negate(v) : v;
    }
    if (f == u"FORMATFLOAT") {
        return ReportValue::text(text::formatFloat(arg(0).toText(), arg(1).toDouble()));
    }
    if (f == u"FORMATDATETIME") {
        return ReportValue::text(text::formatDateTime(arg(0).toText(), arg(1).toDateTime()));
    }
    if (f == u"COPY") {
        QString s = arg(0).toText();
        // Positions count from 1 and lower ones are raised to 1. COPY('Report', 3, 2) gives "po";
        // without a count the rest of the text is taken.
        std::int64_t from = std::max<std::int64_t>(1, arg(1).toInteger());
        std::int64_t count = n.args.size() > 2 ? arg(2).toInteger() : s.size();
        if (from > s.size() || count <= 0) {
            return ReportValue::text({});
        }
        return ReportValue::text(
            s.mid(qsizetype(from - 1), qsizetype(std::min<std::int64_t>(count, s.size()))));
    }
    if (f == u"LENGTH") {
        return ReportValue::integer(arg(0).toText().size());
    }
    if (f == u"INTTOSTR") {
        return ReportValue::text(QString::number(arg(0).toInteger()));
    }
    if (f == u"FLOATTOSTR") {
        return ReportValue::text(ValueFormatter::plain(arg(0)));
    }
    if (f == u"STRTOINT") {
        ReportValue v = arg(0);
        bool ok = false;
        // Outer blanks are accepted, so ' 42 ' gives 42, while an empty text or '4.5' throws.
        qlonglong i = v.toText().trimmed().toLongLong(&ok);
        if (!ok) {
            throw ReportError(QStringLiteral("'%1' não é um número inteiro válido").arg(v.toText()));
        }
        return ReportValue::integer(i);
    }
    if (f == u"STRTOFLOAT") {
        return ReportValue::floating(text::parseFloat(arg(0).toText()));
    }
    if (f == u"UPPERCASE") {
        return ReportValue::text(arg(0).toText().toUpper());
    }
    if (f == u"LOWERCASE") {
        return ReportValue::text(arg(0).toText().toLower());
    }
    if (f == u"TRIM") {
        return ReportValue::text(arg(0).toText().trimmed());
    }
    if (f == u"POS") {
        // The text to look for is the first argument, as in Pascal. indexOf counts from 0 and
        // gives -1 for no match, so adding 1 yields a position from 1, or 0 when nothing is found.
        return ReportValue::integer(arg(1).toText().indexOf(arg(0).toText()) + 1);
    }
    if (f == u"DATETOSTR") {
        return ReportValue::text(text::shortDate(arg(0).toDateTime().date()));
    }
    if (f == u"TIMETOSTR") {
        return ReportValue::text(text::longTime(arg(0).toDateTime().time()));
    }
    if (f == u"DATETIMETOSTR") {
        return ReportValue::text(text::shortDateLongTime(arg(0).toDateTime()));
    }
    throw ReportError(QStringLiteral("Função desconhecida '%1'").arg(f));
}

// Visits a parent before its children and the children from left to right; they are pushed in
// reverse because the stack hands back the last one first. The children are read after f has run,
// so changes f makes to args are followed. The explicit stack keeps the call depth constant for
// deep trees.
template <class N, class F> void walk(N* root, F&& f) {
    std::vector<N*> todo{root};
    while (!todo.empty()) {
        N* n = todo.back();
        todo.pop_back();
        f(*n);
        for (auto it = n->args.rbegin(); it != n->args.rend(); ++it) {
            todo.push_back(it->get());
        }
    }
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::parse(QStringView text) {
    Expression e;
    e.m_text = text.toString();
    // Blank text gets its own message here; the parser would only call it incomplete.
    if (text.trimmed().isEmpty()) {
        throw ReportError(QStringLiteral("Expressão vazia"));
    }
    Parser p(text);
    // Nodes hold their own copies of names and texts, so the result does not depend on the
    // caller's buffer.
    e.m_root = p.parseAll();
    return e;
}

bool Expression::isFunction(QStringView name) {
    return findFunction(name) != nullptr;
}

ReportValue Expression::evaluate(ExpressionContext& context) const {
    // An Expression that was never parsed has no tree and gives a default value, not an error.
    if (!m_root) {
        return {};
    }
    return evaluateNode(*m_root, context);
}

void Expression::forEachNode(const std::function<void(ExpressionNode&)>& f) {
    if (m_root) {
        walk(m_root.get(), f);
    }
}

void Expression::forEachNode(const std::function<void(const ExpressionNode&)>& f) const {
    if (m_root) {
        // The cast makes walk work on const nodes, to match the callback.
        walk(static_cast<const ExpressionNode*>(m_root.get()), f);
    }
}

// Relies on the shapes the parser builds: one argument under Unary, two under Binary.
ReportValue Expression::evaluateNode(const ExpressionNode& n, ExpressionContext& ctx) {
    switch (n.type) {
    case Node::Type::Literal:
        return n.value;
    case Node::Type::Field:
        return ctx.field(n);
    case Node::Type::Variable:
        return ctx.variable(n);
    case Node::Type::Aggregate:
        return ctx.aggregate(n);
    case Node::Type::Call:
        return callFunction(n, ctx);
    case Node::Type::Unary: {
        ReportValue v = evaluateNode(*n.args[0], ctx);
        switch (n.op) {
        case Node::Op::Neg:
            return ValueArithmetic::negate(v);
        case Node::Op::Not:
            // On an integer, not flips the bits: not 5 is -6. Other kinds are read as true or
            // false.
            if (v.kind() == ReportValue::Kind::Integer) {
                return ReportValue::integer(~v.toInteger());
            }
            return ReportValue::boolean(!v.toBool());
        default:
            return v;
        }
    }
    case Node::Type::Binary: {
        // Both sides are computed before the operator is looked at, so and and or do not stop
        // early: (b <> 0) and (a / b > 1) still divides when b is 0. IIF is the way to skip a
        // side.
        ReportValue a = evaluateNode(*n.args[0], ctx);
        ReportValue b = evaluateNode(*n.args[1], ctx);
        switch (n.op) {
        case Node::Op::Add:
            return ValueArithmetic::add(a, b);
        case Node::Op::Sub:
            return ValueArithmetic::subtract(a, b);
        case Node::Op::Mul:
            return ValueArithmetic::multiply(a, b);
        case Node::Op::Div:
            return ValueArithmetic::divide(a, b);
        case Node::Op::IntDiv:
            return ValueArithmetic::intDivide(a, b);
        case Node::Op::Mod:
            return ValueArithmetic::modulo(a, b);
        case Node::Op::And:
        case Node::Op::Or:
        case Node::Op::Xor:
            // Two integers combine bit by bit: 6 and 3 is 2, 6 or 3 is 7, 6 xor 3 is 5. If either
            // side is of another kind, both are read as booleans.
            if (a.kind() == ReportValue::Kind::Integer && b.kind() == ReportValue::Kind::Integer) {
                std::int64_t x = a.toInteger(), y = b.toInteger();
                return ReportValue::integer(n.op == Node::Op::And  ? (x & y)
                                            : n.op == Node::Op::Or ? (x | y)
                                                                   : (x ^ y));
            }
            if (n.op == Node::Op::And) {
                return ReportValue::boolean(a.toBool() && b.toBool());
            }
            if (n.op == Node::Op::Or) {
                return ReportValue::boolean(a.toBool() || b.toBool());
            }
            return ReportValue::boolean(a.toBool() != b.toBool());
        case Node::Op::Eq:
            return ReportValue::boolean(ValueArithmetic::compare(a, b) == 0);
        case Node::Op::Ne:
            return ReportValue::boolean(ValueArithmetic::compare(a, b) != 0);
        case Node::Op::Lt:
            return ReportValue::boolean(ValueArithmetic::compare(a, b) < 0);
        case Node::Op::Le:
            return ReportValue::boolean(ValueArithmetic::compare(a, b) <= 0);
        case Node::Op::Gt:
            return ReportValue::boolean(ValueArithmetic::compare(a, b) > 0);
        case Node::Op::Ge:
            return ReportValue::boolean(ValueArithmetic::compare(a, b) >= 0);
        default:
            return {};
        }
    }
    }
    return {};
}

} // namespace varnelo::report
