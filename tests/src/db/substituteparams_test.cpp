/*
 * Checks the query layer's text handling with no database behind it: turning a statement and its
 * parameters into finished SQL, keeping the parameter list in step with the statement, pulling the
 * message out of an error page and telling selects from other statements. setSQL has to come
 * first, since it builds the list that ParamByName looks in; the values are then set, and
 * SubstituteParams returns the text with literals in place. A value that does not fit its type or
 * the code page raises an error instead.
 */
#include "dbtestsupport.h"
#include "platform/core/error.h"
#include "platform/text/regionalsettings.h"
#include "src/db/tinfoibquery.h"

#include <gtest/gtest.h>

using namespace varnelo;
using namespace varnelo::db;

namespace {

// One statement, the parameters to give it and the text expected. set is a function because the
// parameters exist only once the query has its SQL.
struct Case {
    const char* name;
    QString sql;
    std::function<void(TInfoIBQuery&)> set;
    QString expected;
};

} // namespace

// A :name is replaced where it stands alone: after a blank, =, an opening parenthesis, a comma or
// the start, and before a blank, a closing parenthesis, a comma or the end. Next to || or ; it
// stays as typed, as it does inside quotes, q-literals and comments. Line ends turn into blanks
// one for one, so \r\n gives two, and a -- comment then swallows the rest of the statement.
TEST(SubstituteParams, WritesEachTypeAsTheGatewayExpects) {
    // The large integer is 2^53 + 1, which a double can't hold, so that case also shows that the
    // value does not pass through one.
    const Case cases[] = {
        {"integer after =: gets a blank", "UPDATE PEDIDOS_PALM SET LANCADO = 'SIM' WHERE PEDIDO =:XPEDIDO",
         [](TInfoIBQuery& q) { q.ParamByName("XPEDIDO").setAsInteger(123); },
         "UPDATE PEDIDOS_PALM SET LANCADO = 'SIM' WHERE PEDIDO = 123"},
        {"string quotes doubled", "select * from clientes where nome = :xnome",
         [](TInfoIBQuery& q) { q.ParamByName("xnome").setAsString("O'NEIL"); },
         "select * from clientes where nome = 'O''NEIL'"},
        {"date and time keeps the date", "select 1 from x where d = :xd",
         [](TInfoIBQuery& q) {
             // The noon part is dropped and the date is written month first, so 31 January becomes
             // 01/31/2024.
             q.ParamByName("xd").setAsDateTime(QDateTime(QDate(2024, 1, 31), QTime(12, 0)));
         },
         "select 1 from x where d = '01/31/2024'"},
        {"date", "select 1 from x where d >= :xd",
         [](TInfoIBQuery& q) { q.ParamByName("xd").setAsDate(QDate(2023, 12, 5)); },
         "select 1 from x where d >= '12/05/2023'"},
        {"float four decimals", "update x set v = :xv",
         [](TInfoIBQuery& q) { q.ParamByName("xv").setAsFloat(1234.5); }, "update x set v = 1234.5000"},
        {"currency negative, no thousands", "update x set v = :xv",
         [](TInfoIBQuery& q) { q.ParamByName("xv").setAsCurrency(-1234567.125); },
         "update x set v = -1234567.1250"},
        {"time in long time format", "update x set t = :xt",
         [](TInfoIBQuery& q) { q.ParamByName("xt").setAsTime(QTime(8, 5, 9)); },
         "update x set t = '08:05:09'"},
        {"large integer", "update x set n = :xn",
         [](TInfoIBQuery& q) { q.ParamByName("xn").setAsLargeInt(9007199254740993LL); },
         "update x set n = 9007199254740993"},
        {"null as NULL", "update x set n = :xn",
         [](TInfoIBQuery& q) { q.ParamByName("xn").setAsInteger(1), q.ParamByName("xn").clear(); },
         "update x set n = NULL"},
        {"boolean quoted", "update x set b = :xb",
         [](TInfoIBQuery& q) { q.ParamByName("xb").setAsBoolean(true); }, "update x set b = 'True'"},
        {"name case-insensitive", "where a = :XPedido",
         [](TInfoIBQuery& q) { q.ParamByName("xpedido").setAsInteger(7); }, "where a = 7"},
        {"line ends become blanks", "select a\r\nfrom b\nwhere c = :x",
         [](TInfoIBQuery& q) { q.ParamByName("x").setAsInteger(1); }, "select a  from b where c = 1"},
        {"bounded by parenthesis and comma", "in (:x,:x) or f(:x)",
         [](TInfoIBQuery& q) { q.ParamByName("x").setAsInteger(5); }, "in (5,5) or f(5)"},
        {"at the start and the end", ":x", [](TInfoIBQuery& q) { q.ParamByName("x").setAsInteger(5); }, "5"},
        {"followed by semicolon stays", "where a = :x;",
         [](TInfoIBQuery& q) { q.ParamByName("x").setAsInteger(5); }, "where a = :x;"},
        {"followed by letters or digits stays", "where a = :x and b = :x1",
         [](TInfoIBQuery& q) {
             q.ParamByName("x").setAsInteger(5);
             // A cleared parameter is written as NULL. If :x matched the front of :x1, the result
             // would be 51 instead.
             q.ParamByName("x1").clear();
         },
         "where a = 5 and b = NULL"},
        {"not bounded before stays", "where a=b||:x",
         [](TInfoIBQuery& q) { q.ParamByName("x").setAsInteger(5); }, "where a=b||:x"},
        {"inside quotes stays", "where a = ':x ' and b = :x",
         [](TInfoIBQuery& q) { q.ParamByName("x").setAsInteger(5); }, "where a = ':x ' and b = 5"},
        {"inside a q-literal with a quote stays", "select q'{it's :x }' from t where a = :x",
         [](TInfoIBQuery& q) { q.ParamByName("x").setAsInteger(5); },
         "select q'{it's :x }' from t where a = 5"},
        {"inside a block comment stays", "select /* :x */ a from t where b = :x",
         [](TInfoIBQuery& q) { q.ParamByName("x").setAsInteger(5); }, "select /* :x */ a from t where b = 5"},
        {"line comment runs to the end once lines are joined", "select a -- :x\nfrom t where b = :x",
         [](TInfoIBQuery& q) { q.ParamByName("x").setAsInteger(5); }, "select a -- :x from t where b = :x"},
    };
    for (const Case& c : cases) {
        TInfoIBQuery q;
        q.setSQL(c.sql);
        c.set(q);
        EXPECT_EQ(q.SubstituteParams(q.SQL()).toStdString(), c.expected.toStdString()) << c.name;
    }
}

TEST(SubstituteParams, FloatsIgnoreTheRegionalSeparator) {
    // The settings are shared by the whole process, so the old ones are kept and put back at the
    // end for the tests that follow.
    const text::RegionalSettings saved = text::RegionalSettings::current();
    text::RegionalSettings br; // "," decimal, "." thousands
    text::RegionalSettings::setCurrent(br);
    TInfoIBQuery q;
    q.setSQL("update x set v = :v");
    q.ParamByName("v").setAsFloat(1234567.5);
    // In these settings' own style the number would read 1.234.567,5000; SQL needs the point and
    // no grouping.
    EXPECT_EQ(q.SubstituteParams(q.SQL()), "update x set v = 1234567.5000");
    text::RegionalSettings::setCurrent(saved);
}

TEST(SubstituteParams, AValueNeverBecomesAParameterOrSql) {
    // The first value carries text that looks like the second parameter; written in one pass it
    // stays inside its literal, and the statement keeps its shape.
    TInfoIBQuery q;
    q.setSQL("update x set a = :a, b = :b where id = 1");
    // Inside this value :b stands between blanks, so a second pass over the finished text would
    // replace it. The leading quote is doubled and the whole is wrapped in quotes, which gives the
    // three quotes in a row in the expected text.
    q.ParamByName("a").setAsString("' :b )");
    q.ParamByName("b").setAsString("or 1=1 --");
    EXPECT_EQ(q.SubstituteParams(q.SQL()), "update x set a = ''' :b )', b = 'or 1=1 --' where id = 1");
}

TEST(SubstituteParams, ValuesThatDoNotFitTheirTypeAreRefused) {
    TInfoIBQuery q;
    q.setSQL("where a = :a");
    // The type decides how a value is written: as an integer this text would go in without quotes
    // and become part of the statement, so it has to be refused.
    q.ParamByName("a").setDataType(dataset::ftInteger);
    q.ParamByName("a").setValue(QStringLiteral("1; drop table x"));
    EXPECT_THROW(q.SubstituteParams(q.SQL()), Error);
    q.ParamByName("a").setDataType(dataset::ftFloat);
    // NaN has no SQL literal, so even a value of the right type can be refused.
    q.ParamByName("a").setValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_THROW(q.SubstituteParams(q.SQL()), Error);
}

TEST(SubstituteParams, CharactersTheCodePageLacksAreRefused) {
    for (const dbtest::LackingCharacter& c : dbtest::lackingCharacters()) {
        SCOPED_TRACE(c.name);
        TInfoIBQuery q;
        q.setSQL("where a = :XNOME");
        q.ParamByName("XNOME").setAsString(c.text);
        dbtest::expectRefused([&] { q.SubstituteParams(q.SQL()); }, dbtest::lackingParameterMessage("XNOME"));
    }
    // What the page has, accents and the euro sign included, goes through.
    TInfoIBQuery q;
    q.setSQL("where a = :x");
    // The euro sign and Š are not in Latin-1, so this also shows that the page in use holds more
    // than that.
    q.ParamByName("x").setAsString(QStringLiteral("AÇÃO € Š"));
    EXPECT_EQ(q.SubstituteParams(q.SQL()), QStringLiteral("where a = 'AÇÃO € Š'"));
}

TEST(QueryParameters, ListFollowsTheStatement) {
    TInfoIBQuery q;
    // :XA and :xa are one parameter, listed under its first spelling, and the :y within quotes is
    // none at all, which leaves two.
    q.setSQL("select * from t where a = :XA and b = :xb and c = :xa and d = 'x:y'");
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.Params(0).Name(), "XA");
    EXPECT_EQ(q.Params(1).Name(), "xb");
    EXPECT_EQ(q.Params(0).DataType(), dataset::ftUnknown);
    q.ParamByName("xa").setAsInteger(1);
    q.setSQL(q.SQL()); // the same text keeps the values
    EXPECT_EQ(q.ParamByName("XA").Value(), 1);
    q.setSQL("select :xc from rdb$database");
    EXPECT_EQ(q.ParamCount(), 1);
    // ParamByName treats a missing name as an error, while FindParam answers with null.
    EXPECT_THROW(q.ParamByName("xa"), Error);
    EXPECT_EQ(q.FindParam("xa"), nullptr);
}

TEST(ExtractErrorText, TakesTheMessageParagraph) {
    // The markup that sets the message off from the rest of the page; text outside it, such as the
    // title in the first row, is ignored.
    const QString open = "<p align=center><strong><font face=Arial color=#990000 size=6>";
    const QString close = "</font></strong></p>";
    struct Row {
        const char* name;
        QString page;
        QString expected;
    };
    const Row rows[] = {
        {"message",
         "<HTML><HEAD><TITLE>Zav.Net</TITLE></HEAD><BODY>" + open + "Table unknown" + close + "</BODY>",
         "Table unknown"},
        {"first paragraph only", open + "one" + close + open + "two" + close, "one"},
        {"no marker", "<html>nothing</html>", ""},
        {"entities decoded", open + "a &lt; b &amp;&amp; c &gt; &quot;d&quot;" + close, "a < b && c > \"d\""},
        {"unterminated", open + "cut off", "cut off"},
        {"empty page", "", ""},
    };
    // A page without the marker gives an empty string rather than an error, and a paragraph that
    // is cut off gives what there is up to the end.
    for (const Row& r : rows)
        EXPECT_EQ(TZavAppDataSet::ExtractErrorText(r.page).toStdString(), r.expected.toStdString()) << r.name;
}

TEST(SelectText, LeadingBlanksAndCapitals) {
    EXPECT_TRUE(TZavAppDataSet::isSelectText("   SELECT * from x"));
    EXPECT_TRUE(TZavAppDataSet::isSelectText("\r\n select 1 from rdb$database"));
    EXPECT_FALSE(TZavAppDataSet::isSelectText("select\n* from x")); // needs the blank
    EXPECT_FALSE(TZavAppDataSet::isSelectText("update x set a = 1"));
    // The blank required after the word also keeps longer words out.
    EXPECT_FALSE(TZavAppDataSet::isSelectText("selected"));
}
