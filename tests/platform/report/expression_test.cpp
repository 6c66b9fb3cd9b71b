// Report expressions and display formats, with the Brazilian regional settings.

#include "platform/report/expression/expressioncontext.h"
#include "platform/report/expression/texttemplate.h"
#include "platform/report/expression/valueformatter.h"
#include "platform/report/template/reporterror.h"

#include <gtest/gtest.h>
#include <map>

using namespace varnelo::report;

namespace {

// Fields of one row, variables by name; aggregates are out of this test's scope.
class RowContext : public ExpressionContext {
public:
    // The key joins dataset and field with a dot and no quotes, so <DB."nome"> is looked up as
    // DB.nome, and the case has to match.
    std::map<QString, ReportValue> fields; // "DS.field"
    std::map<QString, ReportValue> variables;
    // A missing key throws, while a key that holds an empty ReportValue returns it, so an unknown
    // field and a null field stay distinct. EvaluationErrors relies on the throw for DB.nada.
    ReportValue field(const ExpressionNode& n) override {
        auto it = fields.find(n.dataSet + u'.' + n.name);
        if (it == fields.end()) {
            throw ReportError(QStringLiteral("campo '%1' não encontrado").arg(n.name));
        }
        return it->second;
    }
    ReportValue variable(const ExpressionNode& n) override {
        auto it = variables.find(n.name);
        if (it == variables.end()) {
            throw ReportError(QStringLiteral("variável desconhecida '%1'").arg(n.name));
        }
        return it->second;
    }
    ReportValue aggregate(const ExpressionNode&) override { return ReportValue::integer(0); }
};

RowContext sampleRow() {
    RowContext c;
    c.fields[QStringLiteral("DB.total")] = ReportValue::decimal(decimalFromScaled(123456, 2)); // 1234,56
    // Lies between 5000000 and 6000000, the limits the IIF cases compare it with.
    c.fields[QStringLiteral("DB.cod_produto")] = ReportValue::integer(5500000);
    // Held as text: the memo cases compare it with '2' and with the number 2, and both must match.
    c.fields[QStringLiteral("DB.tipo_pagamento")] = ReportValue::text(QStringLiteral("2"));
    c.fields[QStringLiteral("DB.nome")] = ReportValue::text(QStringLiteral("PNEU ARO 13"));
    // The space in the dataset name has to be accepted both in a bare reference and inside angle
    // brackets.
    c.fields[QStringLiteral("SQL Mestre.TOTAL")] = ReportValue::floating(0.5);
    // Marked as a date only, so its plain form is 01/12/2014 without the midnight time. The
    // DisplayFormat test leaves this argument out and gets the time printed as well.
    c.fields[QStringLiteral("DB.data")] =
        ReportValue::dateTime(QDateTime(QDate(2014, 12, 1), QTime(0, 0)), ReportValue::DateTimePart::Date);
    // Present but null, which the memo case expects to compare equal to 0.
    c.fields[QStringLiteral("DB.vazio")] = ReportValue();
    c.variables[QStringLiteral("Page#")] = ReportValue::integer(3);
    c.variables[QStringLiteral("Line#")] = ReportValue::integer(5);
    return c;
}

// Evaluates the memo against a fresh row; the callback turns each value into text. A part with its
// own format, such as [1 #n%2,2n], goes through ValueFormatter::format and gives 1,00, the others
// take the plain form.
QString plainText(const QString& memo) {
    RowContext c = sampleRow();
    return TextTemplate::parse(memo).evaluate(c, [](const ReportValue& v, const TextTemplate::Part& p) {
        return p.format ? ValueFormatter::format(v, *p.format) : ValueFormatter::plain(v);
    });
}

} // namespace

TEST(Expression, MemoTexts) {
    // Some results worth knowing before changing the evaluator: Round sends ties to the even
    // neighbour (2.5 gives 2, 3.5 gives 4), and Round(2.675, 2) gives 2,68 because the literal is
    // an exact decimal, as 0.1 + 0.2 = 0.3 also needs. Copy past the end yields nothing. In
    // #bnão,sim the first word stands for false, and 0.5 counts as true. An empty [] or an
    // unclosed [ is ordinary text, and a bracket inside a quoted string does not end the
    // expression.
    struct Case {
        const char* memo;
        const char* expected;
    } cases[] = {
        {"Pag.: [Page#]", "Pag.: 3"},
        {"[DB.\"nome\"] - [<DB.\"cod_produto\">]", "PNEU ARO 13 - 5500000"},
        {"[SQL Mestre.\"TOTAL\"]", "0,5"},
        {"[<SQL Mestre.\"TOTAL\"> * 2]", "1"},
        {"[1 + 2 * 3] [(1 + 2) * 3] [7 div 2] [7 mod 3] [-2 - -3]", "7 9 3 1 1"},
        {"[7 / 2] [1 / 3] [<DB.\"total\"> / 100]", "3,5 0,333333333333333 12,3456"},
        // Pascal precedence: "and" binds like "*", so comparisons need their parentheses.
        {"[(1 = 1) and (2 > 1)] [not (1 > 2)] [(1 > 2) or (2 > 1) xor true]", "True True False"},
        {"[IIF(<DB.\"cod_produto\"> < 5000000, 'baixo', 'alto')]", "alto"},
        {"[IIF((<DB.\"cod_produto\"> >= 5000000) and (<DB.\"cod_produto\"> < 6000000), 1, 0)]", "1"},
        {"[IIF(<DB.\"tipo_pagamento\"> = '2', 'prazo', 'vista')]", "prazo"},
        {"[<DB.\"tipo_pagamento\"> = 2]", "True"},
        {"['O''Neil' + ' ' + IntToStr(12)]", "O'Neil 12"},
        {"[Round(2.5)] [Round(3.5)] [Round(-2.5)] [Round(2.675, 2)]", "2 4 -2 2,68"},
        {"[Copy('ABCDEF', 2, 3)][Copy('AB', 5, 1)][Length('açaí')]", "BCD4"},
        {"[FormatFloat('#,##0.00', 1234.5)]", "1.234,50"},
        {"[FormatDateTime('dd/mm/yyyy', <DB.\"data\">)] [<DB.\"data\">]", "01/12/2014 01/12/2014"},
        {"[<DB.\"total\"> + 0.01] [<DB.\"total\"> * 3]", "1234,57 3703,68"},
        {"[0.1 + 0.2 = 0.3]", "True"},
        {"[1234567890123456.78 + 0.01]", "1234567890123456,79"},
        {"[<Line#> mod 2]", "1"},
        {"[UpperCase('pneu')][Trim('  x ')][Pos('U', 'PNEU')]", "PNEUx4"},
        {"[IIF(<DB.\"vazio\"> = 0, 'nulo', 'valor')]", "nulo"},
        {"[1 #n%2,2n] [0.5 #bnão,sim]", "1,00 sim"},
        {"sem expressões [] nem fim [abc", "sem expressões [] nem fim [abc"},
        {"[IIF(1 = 1, '[x]', 'y')]", "[x]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        // Both sides are decoded as UTF-8 because they contain accents; Length('açaí') has to
        // count 4 characters, not 6 bytes.
        EXPECT_EQ(plainText(QString::fromUtf8(c.memo)), QString::fromUtf8(c.expected));
    }
}

TEST(Expression, ParseErrorsNameTheFault) {
    // The parentheses balance, so nesting depth is the one thing wrong with this text.
    QString deep = QString(150, u'(') + u'1' + QString(150, u')');
    // Each message is a fragment of the full text. The last case also pins the position: '%1 %2' +
    // has 9 characters and the missing operand is reported at 10, so positions count from 1 and
    // may point just past the end.
    struct Case {
        QString text;
        const char* message;
    } cases[] = {
        {QStringLiteral("1 +"), "expressão incompleta"},
        {QStringLiteral("IIF(1, 2)"), "número de argumentos errado em IIF"},
        {QStringLiteral("Foo(1)"), "função desconhecida 'Foo'"},
        {QStringLiteral("'abc"), "texto sem aspas de fechamento"},
        {QStringLiteral("(1 + 2"), "falta ')'"},
        {QStringLiteral("1 2"), "'2' inesperado"},
        {QStringLiteral("SUM(<A.\"x\">, 3)"), "nome de uma banda"},
        {QStringLiteral("a ? b"), "caractere '?' inesperado"},
        {deep, "aninhada demais"},
        // Placeholders in the text stay as they are in the message.
        {QStringLiteral("'%1 %2' +"), "'%1 %2' +': expressão incompleta (posição 10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Caught by hand because the message itself is checked, which EXPECT_THROW cannot do.
        // ADD_FAILURE does not stop the test, so the remaining cases still run.
        try {
            Expression::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"posição")) << e.message().toStdString();
        }
    }
}

TEST(Expression, EvaluationErrors) {
    RowContext c = sampleRow();
    // Division by zero has to raise an error, not yield an infinity.
    EXPECT_THROW(Expression::parse(u"1 / 0").evaluate(c), ReportError);
    // Here the error comes from RowContext::field and must reach the caller as a ReportError.
    EXPECT_THROW(Expression::parse(u"<DB.\"nada\">").evaluate(c), ReportError);
    EXPECT_THROW(Expression::parse(u"StrToInt('x')").evaluate(c), ReportError);
}

TEST(Expression, AggregatesAreNodesWithTheirBand) {
    Expression e =
        Expression::parse(u"IIF(<A.\"t\"> = '1', SUM(<A.\"v\"> * 2, MasterData1, 2), COUNT(GroupBand))");
    // These pointers refer to nodes inside e, so e has to outlive them.
    std::vector<const ExpressionNode*> aggs;
    e.forEachNode([&](const ExpressionNode& n) {
        if (n.type == ExpressionNode::Type::Aggregate) {
            aggs.push_back(&n);
        }
    });
    // Fatal on purpose of the indexing below: with fewer than two nodes, aggs[0] or aggs[1] would
    // read past the end. The order checked next is that of the text, SUM before COUNT.
    ASSERT_EQ(aggs.size(), 2u);
    EXPECT_EQ(aggs[0]->name, u"SUM");
    EXPECT_EQ(aggs[0]->band, u"MasterData1");
    EXPECT_EQ(aggs[0]->flags, 2);
    // Band and flags are taken out of the argument list, which leaves just the expression <A."v">
    // * 2.
    EXPECT_EQ(aggs[0]->args.size(), 1u);
    EXPECT_EQ(aggs[1]->name, u"COUNT");
    EXPECT_EQ(aggs[1]->band, u"GroupBand");
    // COUNT's single argument names the band, so no expression remains.
    EXPECT_TRUE(aggs[1]->args.empty());
}

TEST(DisplayFormat, NumbersDatesAndBooleans) {
    using K = DisplayFormat::Kind;
    const ReportValue money = ReportValue::decimal(decimalFromScaled(123456789, 2)); // 1.234.567,89
    // A tie in the third decimal that has to go up: 1.234,57, where half-to-even on the same
    // digits would stop at 1.234,56.
    const ReportValue half = ReportValue::floating(1234.565);
    // No DateTimePart given, so the plain form includes the time; the 5 seconds also show that it
    // is padded to 05.
    const ReportValue date = ReportValue::dateTime(QDateTime(QDate(2024, 1, 31), QTime(18, 30, 5)));
    // In the format, the third value replaces the decimal separator and the last one hides zeros.
    // A null prints as nothing even without that flag, text that is no number passes through
    // unchanged, and numeric text is read with a dot, so 12.5 becomes 12,50. The minus sign goes
    // before the currency symbol. Plain decimals drop trailing zeros: 1250 at scale 3 is 1.250 and
    // prints as 1,25.
    struct Case {
        const char* name;
        ReportValue value;
        DisplayFormat format;
        const char* expected;
    } cases[] = {
        {"%2.2n", money, {K::Numeric, QStringLiteral("%2.2n"), {}, {}, false}, "1.234.567,89"},
        {"%2.0n", money, {K::Numeric, QStringLiteral("%2.0n"), {}, {}, false}, "1.234.568"},
        {"%2.2m", money, {K::Numeric, QStringLiteral("%2.2m"), {}, {}, false}, "R$ 1.234.567,89"},
        {"%2.2m negative",
         ReportValue::integer(-5),
         {K::Numeric, QStringLiteral("%2.2m"), {}, {}, false},
         "-R$ 5,00"},
        {"%2.2f", money, {K::Numeric, QStringLiteral("%2.2f"), {}, {}, false}, "1234567,89"},
        {"%2.2n rounds", half, {K::Numeric, QStringLiteral("%2.2n"), {}, {}, false}, "1.234,57"},
        {"mask",
         ReportValue::integer(1500),
         {K::Numeric, QStringLiteral("#,##0.00"), {}, {}, false},
         "1.500,00"},
        {"own separator",
         ReportValue::floating(2.5),
         {K::Numeric, QStringLiteral("%2.1n"), u'.', {}, false},
         "2.5"},
        {"numeric text",
         ReportValue::text(QStringLiteral("12.5")),
         {K::Numeric, QStringLiteral("%2.2n"), {}, {}, false},
         "12,50"},
        {"not a number",
         ReportValue::text(QStringLiteral("abc")),
         {K::Numeric, QStringLiteral("%2.2n"), {}, {}, false},
         "abc"},
        {"hide zeros", ReportValue::integer(0), {K::Numeric, QStringLiteral("%2.2n"), {}, {}, true}, ""},
        {"null", ReportValue(), {K::Numeric, QStringLiteral("%2.2n"), {}, {}, false}, ""},
        {"date mask",
         date,
         {K::DateTime, QStringLiteral("dd/mm/yyyy hh:nn"), {}, {}, false},
         "31/01/2024 18:30"},
        {"month name", date, {K::DateTime, QStringLiteral("mmm-yyyy"), {}, {}, false}, "jan-2024"},
        {"boolean",
         ReportValue::boolean(true),
         {K::Boolean, QStringLiteral("Não,Sim"), {}, {}, false},
         "Sim"},
        {"plain datetime", date, {K::Text, {}, {}, {}, false}, "31/01/2024 18:30:05"},
        {"plain decimal",
         ReportValue::decimal(decimalFromScaled(1250, 3)),
         {K::Text, {}, {}, {}, false},
         "1,25"},
        // More digits than a double holds: money keeps every one.
        {"exact money",
         ReportValue::decimal(decimalFromScaled(123456789012345678, 2)),
         {K::Numeric, QStringLiteral("%2.2n"), {}, {}, false},
         "1.234.567.890.123.456,78"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValueFormatter::format(c.value, c.format), QString::fromUtf8(c.expected));
    }
}
