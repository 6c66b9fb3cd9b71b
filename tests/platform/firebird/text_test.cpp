/*
 * Follows text from QString to the stored bytes and back, for a database in the default character
 * set of the fixture and for one in UTF8. Text reaches the server by two routes, as a bound
 * parameter and as part of the statement text, and both must give the same bytes. Checks run in
 * the transaction that wrote the rows, so nothing is committed.
 */
#include "fbtestdatabase.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <gtest/gtest.h>

using namespace varnelo::firebird;
using varnelo::firebird::test::EmbeddedDatabase;

namespace {

// The text as the program holds it, next to the bytes the column must contain.
struct TextCase {
    const char* name;
    QString text;
    QByteArray bytes; // WIN1252
};

class Win1252 : public ::testing::TestWithParam<TextCase> {};

// Stored bytes, their count, and the text read back, for a value that went in as a parameter and
// for the same value written as a literal in the statement text.
TEST_P(Win1252, TextIsStoredAsCodePage1252Bytes) {
    const TextCase& c = GetParam();
    EmbeddedDatabase db;
    db.ddl(QStringLiteral("create table txt (id integer, s varchar(20), m blob sub_type text)"));
    Transaction t(db.attachment());
    t.start();
    // The repeated :s fills the VARCHAR and the text blob from one bound value.
    Statement ins(t, QStringLiteral("insert into txt values (1, :s, :s)"));
    ins.setParameter(QStringLiteral("s"), c.text);
    ins.execute();
    QString literal = c.text;
    // An apostrophe inside a literal has to be doubled, so d'Ávila is written as d''Ávila and
    // stored with one.
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    t.executeImmediate(QStringLiteral("insert into txt values (2, '%1', '%1')").arg(literal));
    // The cast to OCTETS returns the stored bytes without converting them to text, so a wrong
    // encoding cannot be hidden by the same mistake on reading.
    Statement sel(
        t, QStringLiteral("select id, octet_length(s), cast(s as varchar(20) character set octets), s, m "
                          "from txt order by id"));
    sel.openCursor();
    for (int id = 1; id <= 2; ++id) {
        ASSERT_TRUE(sel.fetch());
        EXPECT_EQ(sel.value(1).toInt(), c.bytes.size()) << "row " << id;
        EXPECT_EQ(sel.value(2).toByteArray(), c.bytes) << "row " << id;
        EXPECT_EQ(sel.value(3).toString(), c.text) << "row " << id;
        EXPECT_EQ(sel.value(4).toString(), c.text) << "row " << id;
    }
    // A search by the text finds both rows.
    Statement find(t, QStringLiteral("select count(*) from txt where s = :s"));
    find.setParameter(QStringLiteral("s"), c.text);
    find.openCursor();
    ASSERT_TRUE(find.fetch());
    EXPECT_EQ(find.value(0).toInt(), 2);
}

// The euro sign is the byte 80 in code page 1252 but has no place in Latin-1, so it tells the two
// apart.
INSTANTIATE_TEST_SUITE_P(
    Table, Win1252,
    ::testing::Values(TextCase{"nao", QString::fromUtf8("NÃO"), QByteArray("N\xC3O")},
                      TextCase{"acao", QString::fromUtf8("ação"), QByteArray("a\xE7\xE3o")},
                      TextCase{"euro", QString::fromUtf8("€"), QByteArray("\x80")},
                      TextCase{"quote", QString::fromUtf8("d'Ávila"), QByteArray("d'\xC1vila")},
                      TextCase{"ascii", QStringLiteral("SIM"), QByteArray("SIM")}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST(Win1252Text, CharacterOutsideTheCodePageIsRefusedNotReplaced) {
    EmbeddedDatabase db;
    db.ddl(QStringLiteral("create table txt (s varchar(20))"));
    Transaction t(db.attachment());
    t.start();
    Statement ins(t, QStringLiteral("insert into txt values (:s)"));
    ins.setParameter(QStringLiteral("s"), QString::fromUtf8("日本"));
    EXPECT_THROW(ins.execute(), varnelo::Error);
    EXPECT_THROW(t.executeImmediate(QString::fromUtf8("insert into txt values ('日本')")), varnelo::Error);
    // Counted in the same transaction: neither route stored a row with replacement characters, and
    // the transaction can still be used after both errors.
    Statement count(t, QStringLiteral("select count(*) from txt"));
    count.openCursor();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.value(0).toInt(), 0);
}

TEST(Win1252Text, Utf8ColumnsAreReadAndWrittenAsUtf8) {
    EmbeddedDatabase db(QStringLiteral("utf8"), QStringLiteral("UTF8"));
    db.ddl(QStringLiteral("create table txt (s varchar(10), c char(4))"));
    Transaction t(db.attachment());
    t.start();
    Statement ins(t, QStringLiteral("insert into txt values (:s, :c)"));
    ins.setParameter(QStringLiteral("s"), QString::fromUtf8("日本ação"));
    ins.setParameter(QStringLiteral("c"), QString::fromUtf8("日a"));
    ins.execute();
    Statement sel(t, QStringLiteral("select s, octet_length(s), c from txt"));
    sel.openCursor();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value(0).toString(), QString::fromUtf8("日本ação"));
    // Six characters: two of 3 bytes, two of 2 and two of 1 make 12.
    EXPECT_EQ(sel.value(1).toInt(), 12);
    EXPECT_EQ(sel.value(2).toString(), QString::fromUtf8("日a  ")); // padded to 4 characters, not 16 bytes
}

} // namespace
