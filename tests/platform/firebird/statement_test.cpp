/*
 * Drives Statement against a database made for the test: prepare, bind parameters, execute or open
 * a cursor, fetch, and read values back. A Statement works inside the Transaction it is built on,
 * which must be running for execution but not for preparing. Most cases use the one wide table of
 * kAllTypes, so a value can be sent through a column of the wanted type. Failure cases go on using
 * the same statement afterwards, to show that an error does not spoil it.
 */
#include "fbtestdatabase.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <gtest/gtest.h>
#include <ibase.h>

using namespace varnelo::firebird;
using varnelo::firebird::test::EmbeddedDatabase;

namespace {

// One column for each type under test. Apart from id the columns accept null, so a test can insert
// a row that names just the columns it needs.
const char* kAllTypes = "create table all_types ("
                        " id integer not null primary key,"
                        " s smallint, i integer, b bigint,"
                        " n152 numeric(15,2), n41 numeric(4,1), d93 decimal(9,3),"
                        " f float, dp double precision,"
                        " dt date, tm time, ts timestamp,"
                        " c5 char(5), v40 varchar(40),"
                        " memo blob sub_type text, bin blob sub_type binary,"
                        " flag boolean)";

// GoogleTest builds a new fixture object for each test, so each one starts with its own db member
// and an empty all_types. The transactions are locals of the test bodies and are therefore
// destroyed before db.
class StatementTest : public ::testing::Test {
protected:
    void SetUp() override { db.ddl(QString::fromLatin1(kAllTypes)); }

    EmbeddedDatabase db;
};

TEST_F(StatementTest, EveryTypeAndNullRoundTrips) {
    // The length is given because the first byte is zero and would end a C string at once: four
    // bytes, a blank and "bytes" make 10.
    const QByteArray binary("\x00\x01\xff\x80 bytes", 10);
    const QDateTime stamp(QDate(2024, 1, 31), QTime(12, 34, 56, 789));
    {
        // The inner scope ends this transaction and its statement before the reading one is
        // created, so the values below come from committed rows.
        Transaction t(db.attachment());
        t.start();
        Statement ins(
            t, QStringLiteral("insert into all_types values (:id, :s, :i, :b, :n152, :n41, :d93, :f, :dp, "
                              ":dt, :tm, :ts, :c5, :v40, :memo, :bin, :flag)"));
        EXPECT_EQ(ins.type(), StatementType::Insert);
        EXPECT_EQ(ins.parameterCount(), 17);
        ins.setParameter(QStringLiteral("id"), 1);
        // -32768 is the lowest SMALLINT, 2147483647 the highest INTEGER, and the BIGINT value lies
        // one above the lowest.
        ins.setParameter(QStringLiteral("s"), -32768);
        ins.setParameter(QStringLiteral("i"), 2147483647);
        ins.setParameter(QStringLiteral("b"), qlonglong(-9223372036854775807LL));
        // Fifteen digits, the full precision of numeric(15,2) and about the limit of what a double
        // carries exactly in decimal.
        ins.setParameter(QStringLiteral("n152"), 1234567890123.45);
        ins.setParameter(QStringLiteral("n41"), -999.9);
        ins.setParameter(QStringLiteral("d93"), 123456.789);
        ins.setParameter(QStringLiteral("f"), 1.5);
        ins.setParameter(QStringLiteral("dp"), 3.141592653589793);
        // 17 November 1858 is day zero of Firebird's date encoding, so a wrong offset or a zero
        // taken for null would show here.
        ins.setParameter(QStringLiteral("dt"), QDate(1858, 11, 17));
        ins.setParameter(QStringLiteral("tm"), QTime(23, 59, 59, 999));
        ins.setParameter(QStringLiteral("ts"), stamp);
        ins.setParameter(QStringLiteral("c5"), QStringLiteral("ab"));
        ins.setParameter(QStringLiteral("v40"), QStringLiteral("O'NEIL"));
        // A blob segment has a 16-bit length, at most 65535 bytes, so 70000 characters cannot
        // travel in a single segment in either direction.
        ins.setParameter(QStringLiteral("memo"), QString(70000, QLatin1Char('m')));
        ins.setParameter(QStringLiteral("bin"), binary);
        ins.setParameter(QStringLiteral("flag"), true);
        ins.execute();
        EXPECT_EQ(ins.rowsAffected(), 1u);
        // Drops the values of the first row; without this the second insert would store them
        // again.
        ins.clearParameters();
        ins.setParameter(QStringLiteral("id"), 2); // every other column NULL
        ins.execute();
        // Without the commit the rows would be rolled back when t goes out of scope.
        t.commit();
    }
    Transaction t(db.attachment());
    t.start();
    Statement sel(t, QStringLiteral("select * from all_types order by id"));
    sel.openCursor();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value(QStringLiteral("S")), QVariant(-32768));
    EXPECT_EQ(sel.value(QStringLiteral("I")), QVariant(2147483647));
    EXPECT_EQ(sel.value(QStringLiteral("B")), QVariant(qlonglong(-9223372036854775807LL)));
    EXPECT_DOUBLE_EQ(sel.value(QStringLiteral("N152")).toDouble(), 1234567890123.45);
    EXPECT_DOUBLE_EQ(sel.value(QStringLiteral("N41")).toDouble(), -999.9);
    EXPECT_DOUBLE_EQ(sel.value(QStringLiteral("D93")).toDouble(), 123456.789);
    EXPECT_DOUBLE_EQ(sel.value(QStringLiteral("F")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(sel.value(QStringLiteral("DP")).toDouble(), 3.141592653589793);
    EXPECT_EQ(sel.value(QStringLiteral("DT")), QVariant(QDate(1858, 11, 17)));
    EXPECT_EQ(sel.value(QStringLiteral("TM")), QVariant(QTime(23, 59, 59, 999)));
    EXPECT_EQ(sel.value(QStringLiteral("TS")).toDateTime(), stamp);
    EXPECT_EQ(sel.value(QStringLiteral("C5")), QVariant(QStringLiteral("ab   "))); // CHAR keeps its padding
    EXPECT_EQ(sel.value(QStringLiteral("V40")), QVariant(QStringLiteral("O'NEIL")));
    EXPECT_EQ(sel.value(QStringLiteral("MEMO")).toString(), QString(70000, QLatin1Char('m')));
    EXPECT_EQ(sel.value(QStringLiteral("BIN")).toByteArray(), binary);
    EXPECT_EQ(sel.value(QStringLiteral("FLAG")), QVariant(true));
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value(0).toInt(), 2);
    // Starts at 1 because id, column 0, is the one value bound for the second row. A null must
    // show both ways: isNull() is true and value() is an invalid QVariant.
    for (int c = 1; c < sel.columnCount(); ++c) {
        EXPECT_TRUE(sel.isNull(c)) << sel.column(c).name.toStdString();
        EXPECT_FALSE(sel.value(c).isValid()) << sel.column(c).name.toStdString();
    }
    EXPECT_FALSE(sel.fetch());
}

// One conversion: given is bound to a parameter whose target is column, and expected is what a
// select of that column must return. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct CoercionCase {
    const char* name;
    const char* column;
    QVariant given;
    QVariant expected;
};

class Coercion : public ::testing::TestWithParam<CoercionCase> {};

// Writes and reads in one transaction, which sees its own uncommitted row; nothing is committed.
// The table is created here because this suite does not derive from StatementTest.
TEST_P(Coercion, ValueIsConvertedToTheDeclaredType) {
    const CoercionCase& c = GetParam();
    EmbeddedDatabase db;
    db.ddl(QString::fromLatin1(kAllTypes));
    Transaction t(db.attachment());
    t.start();
    // The column name is put into the text, since a parameter can stand for a value but not for an
    // identifier. The declared type of that column is what :v has to be converted to.
    Statement ins(
        t, QStringLiteral("insert into all_types (id, %1) values (1, :v)").arg(QLatin1String(c.column)));
    ins.setParameter(QStringLiteral("v"), c.given);
    ins.execute();
    Statement sel(t, QStringLiteral("select %1 from all_types").arg(QLatin1String(c.column)));
    sel.openCursor();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value(0), c.expected) << sel.value(0).toString().toStdString();
}

// Halves round away from zero: -0.125 is exact in binary and gives -0.13, and 2.5 gives 3.
// Rounding follows the decimal digits as written, not the stored binary value: the double nearest
// to 0.615 lies slightly below it, yet the result must be 0.62. Bytes bound to a text column are
// taken in its character set, so the single byte C3 reads back as Ã. Empty text stays an empty
// string and does not turn into null.
INSTANTIATE_TEST_SUITE_P(
    Table, Coercion,
    ::testing::Values(
        CoercionCase{"doubleRoundsAsWritten", "n152", 2.345, 2.35},
        CoercionCase{"negativeHalfAwayFromZero", "n152", -0.125, -0.13},
        CoercionCase{"halfOnTheLastDigit", "n152", 0.615, 0.62},
        CoercionCase{"tinyDoubleIsZero", "n152", 1e-300, 0.0},
        CoercionCase{"integerToNumeric", "n152", 12, 12.0},
        CoercionCase{"textToNumeric", "n152", QStringLiteral("1234.5"), 1234.5},
        CoercionCase{"doubleToInteger", "i", 2.5, 3},
        CoercionCase{"int64ToSmallint", "s", qlonglong(123), 123},
        CoercionCase{"textToInteger", "i", QStringLiteral("42"), 42},
        CoercionCase{"textToDate", "dt", QStringLiteral("2024-01-31"), QDate(2024, 1, 31)},
        CoercionCase{"dateTimeToDate", "dt", QDateTime(QDate(2024, 1, 31), QTime(12, 0)), QDate(2024, 1, 31)},
        CoercionCase{"dateToTimestamp", "ts", QDate(2024, 1, 31), QDateTime(QDate(2024, 1, 31), QTime(0, 0))},
        CoercionCase{"integerToText", "v40", 123, QStringLiteral("123")},
        CoercionCase{"boolToInteger", "i", true, 1}, CoercionCase{"integerToBoolean", "flag", 0, false},
        CoercionCase{"textToChar", "c5", QStringLiteral("abcde"), QStringLiteral("abcde")},
        CoercionCase{"bytesToText", "v40", QByteArray("N\xC3O"), QString::fromUtf8("NÃO")},
        CoercionCase{"textToBlob", "memo", QStringLiteral("ação"), QString::fromUtf8("ação")},
        CoercionCase{"emptyText", "v40", QString(""), QString("")}),
    [](const ::testing::TestParamInfo<CoercionCase>& p) { return std::string(p.param.name); });

// One statement takes a series of bad values. Before the next attempt the previous bad value is
// replaced, so that a failure has one cause, and the last execute proves that both statement and
// transaction are still usable.
TEST_F(StatementTest, ValuesThatDoNotFitAreRefused) {
    Transaction t(db.attachment());
    t.start();
    Statement ins(t, QStringLiteral("insert into all_types (id, v40, s, n41) values (1, :v, :s, :n)"));
    // One character more than VARCHAR(40) holds.
    ins.setParameter(QStringLiteral("v"), QString(41, QLatin1Char('x')));
    EXPECT_THROW(ins.execute(), DatabaseError); // string right truncation
    ins.setParameter(QStringLiteral("v"), QStringLiteral("ok"));
    // The highest SMALLINT is 32767.
    ins.setParameter(QStringLiteral("s"), 40000);
    EXPECT_THROW(ins.execute(), DatabaseError); // numeric overflow
    ins.setParameter(QStringLiteral("s"), 1);
    ins.setParameter(QStringLiteral("n"), 1e300);
    EXPECT_THROW(ins.execute(), varnelo::Error);
    ins.setParameter(QStringLiteral("n"), QStringLiteral("not a number"));
    EXPECT_THROW(ins.execute(), DatabaseError);
    // An unknown name and an index past the end fail while binding, before anything runs. The
    // three parameters have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(ins.setParameter(QStringLiteral("missing"), 1), varnelo::Error);
    EXPECT_THROW(ins.setParameter(3, 1), varnelo::Error);
    ins.setParameter(QStringLiteral("n"), 1);
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1u);
}

// An integer bound to a scaled type is stored multiplied by a power of ten, and that product must
// fit in 64 bits. The values sit on both sides of the limit, where a detour through double would
// already lose digits.
TEST_F(StatementTest, IntegerForAScaledParameterIsExactToThe64BitLimits) {
    Transaction t(db.attachment());
    t.start();
    // The inner cast gives the parameter its scaled type. The outer one lets the server write the
    // result as text, so the comparison does not pass through a double either.
    const auto asText = [&](const char* type, qlonglong v) {
        Statement s(t, QStringLiteral("select cast(cast(:v as %1) as varchar(30)) from rdb$database")
                           .arg(QLatin1String(type)));
        s.setParameter(QStringLiteral("v"), v);
        s.openCursor();
        EXPECT_TRUE(s.fetch());
        return s.value(0).toString();
    };
    // 92233720368547758 times 100 is 9223372036854775800, just below the highest 64-bit value,
    // which ends in 807.
    EXPECT_EQ(asText("numeric(18,2)", 92233720368547758LL), QStringLiteral("92233720368547758.00"));
    EXPECT_EQ(asText("numeric(18,2)", -92233720368547758LL), QStringLiteral("-92233720368547758.00"));
    EXPECT_EQ(asText("numeric(18,1)", -922337203685477580LL), QStringLiteral("-922337203685477580.0"));
    EXPECT_EQ(asText("decimal(18,4)", -7), QStringLiteral("-7.0000"));
    EXPECT_EQ(asText("numeric(18,18)", 0), QStringLiteral("0.000000000000000000"));
    // One unit more and the scaled value leaves 64 bits: refused, never wrapped.
    EXPECT_THROW(asText("numeric(18,2)", 92233720368547759LL), varnelo::Error);
    EXPECT_THROW(asText("numeric(18,2)", -92233720368547759LL), varnelo::Error);
    // Times 10 this ends in 5810, past the lowest 64-bit value, which ends in 5808.
    EXPECT_THROW(asText("numeric(18,1)", -922337203685477581LL), varnelo::Error);
    // With 18 decimals 10 becomes 10^19, while the limit is about 9.22 * 10^18.
    EXPECT_THROW(asText("numeric(18,18)", 10), varnelo::Error);
}

TEST_F(StatementTest, RepeatedNameBindsEveryOccurrenceAndTheStatementSurvivesAnError) {
    Transaction t(db.attachment());
    t.start();
    t.executeImmediate(QStringLiteral("insert into all_types (id, v40, c5) values (1, 'a', 'bc')"));
    // The first :x is cast to VARCHAR(1000), so that a long value has room there, while the other
    // two take their types from the columns they are compared with.
    Statement s(t,
                QStringLiteral("select count(*), max(char_length(cast(:x as varchar(1000)))) from all_types "
                               "where v40 = :x or c5 = :X"));
    // The count is by occurrence, the names are distinct and ignore case: :x, :x and :X make three
    // parameters with one name.
    EXPECT_EQ(s.parameterCount(), 3);
    EXPECT_EQ(s.parameterNames(), QStringList{QStringLiteral("x")});
    // Binds by the name in upper case and returns the number of matching rows. If a call throws,
    // closeCursor() is skipped and the next run starts from that state.
    auto run = [&](const QString& value) {
        s.setParameter(QStringLiteral("X"), value);
        s.openCursor();
        EXPECT_TRUE(s.fetch());
        const int rows = s.value(0).toInt();
        // Without a matching row MAX gives null, so there is no length to compare.
        if (rows) {
            EXPECT_EQ(s.value(1).toInt(), value.size());
        }
        s.closeCursor();
        return rows;
    };
    EXPECT_EQ(run(QStringLiteral("a")), 1);
    // Matches c5, which holds 'bc' padded to five characters; the comparison ignores trailing
    // blanks.
    EXPECT_EQ(run(QStringLiteral("bc")), 1);
    EXPECT_EQ(run(QStringLiteral("zz")), 0);
    // Longer than the VARCHAR(40) it is compared with: the server refuses it...
    try {
        run(QString(300, QLatin1Char('z')));
        ADD_FAILURE() << "no truncation error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("string right truncation")))
            << e.message().toStdString();
    }
    // ...and the statement runs again afterwards.
    EXPECT_EQ(run(QStringLiteral("a")), 1);
}

TEST_F(StatementTest, MetadataGivesTypesSizesAndOrigins) {
    Transaction t(db.attachment());
    t.start();
    Statement s(t, QStringLiteral(
                       "select a.id, a.n152 as valor, a.v40, a.c5, a.i + 1 from all_types a where a.id = ?"));
    EXPECT_EQ(s.type(), StatementType::Select);
    ASSERT_EQ(s.columnCount(), 5);
    // The origin is the table and column in the database, not the alias a or, below, the column
    // alias valor.
    EXPECT_EQ(s.column(0).origin(), QStringLiteral("ALL_TYPES.ID"));
    EXPECT_FALSE(s.column(0).nullable);
    EXPECT_EQ(s.column(1).name, QStringLiteral("VALOR"));
    EXPECT_EQ(s.column(1).origin(), QStringLiteral("ALL_TYPES.N152"));
    // The scale is a power of ten: the stored integer times 10^-2 is the value.
    EXPECT_EQ(s.column(1).scale, -2);
    EXPECT_EQ(s.column(2).sqlType, unsigned(SQL_VARYING));
    EXPECT_EQ(s.column(2).charLength(), 40u);
    EXPECT_EQ(s.column(2).charSet, 53u);
    EXPECT_EQ(s.column(3).sqlType, unsigned(SQL_TEXT));
    EXPECT_EQ(s.column(3).charLength(), 5u);
    // An expression comes from no column, so it has no origin.
    EXPECT_TRUE(s.column(4).origin().isEmpty());
    // The lookup ignores case, as the column's name is VALOR.
    EXPECT_EQ(s.columnIndex(QStringLiteral("valor")), 1);
    EXPECT_EQ(s.parameterCount(), 1);
    // The plain ? has no name but counts as a parameter, and it takes the INTEGER type of the id
    // it is compared with.
    EXPECT_EQ(s.parameterInfo(0).sqlType, unsigned(SQL_LONG));
}

struct TypeCase {
    const char* name;
    const char* sql;
    StatementType type;
};

class Types : public ::testing::TestWithParam<TypeCase> {};

TEST_P(Types, StatementTypeComesFromTheServer) {
    // Preparing resolves the names in the statement, so the table, procedure and sequence must
    // exist first. The statement under test is prepared but not executed: table u is not created
    // and the generator is not set.
    EmbeddedDatabase db;
    db.ddl(QStringLiteral("create table t (a integer)"));
    db.ddl(QStringLiteral("create procedure p as begin end"));
    db.ddl(QStringLiteral("create sequence g"));
    Transaction t(db.attachment());
    t.start();
    Statement s(t, QString::fromLatin1(GetParam().sql));
    EXPECT_EQ(s.type(), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Types,
    ::testing::Values(TypeCase{"select", "select a from t", StatementType::Select},
                      TypeCase{"forUpdate", "select a from t for update", StatementType::SelectForUpdate},
                      TypeCase{"insert", "insert into t values (1)", StatementType::Insert},
                      TypeCase{"update", "update t set a = 2", StatementType::Update},
                      TypeCase{"delete", "delete from t", StatementType::Delete},
                      TypeCase{"ddl", "create table u (b integer)", StatementType::Ddl},
                      TypeCase{"procedure", "execute procedure p", StatementType::ExecProcedure},
                      TypeCase{"generator", "set generator g to 5", StatementType::SetGenerator}),
    [](const ::testing::TestParamInfo<TypeCase>& p) { return std::string(p.param.name); });

TEST_F(StatementTest, MisuseIsReportedNotCrashed) {
    Transaction t(db.attachment());
    t.start();
    Statement s(t, QStringLiteral("select id from all_types"));
    EXPECT_THROW(s.execute(), varnelo::Error); // a select needs a cursor
    EXPECT_THROW(s.fetch(), varnelo::Error);   // no cursor yet
    EXPECT_THROW(s.value(0), varnelo::Error);  // no row
    s.openCursor();
    EXPECT_FALSE(s.fetch());
    // The select has a single column, and the last fetch gave no row.
    EXPECT_THROW(s.value(5), varnelo::Error);
    // Opened again so that the commit below meets an open cursor.
    s.openCursor();
    t.commit();
    EXPECT_THROW(s.fetch(), varnelo::Error); // the cursor's transaction ended
    // A prepared statement survives the end of its transaction and runs in the next one.
    t.start();
    s.openCursor();
    EXPECT_FALSE(s.fetch());
    // Built without any SQL, so there is nothing prepared to execute.
    Statement empty(t);
    EXPECT_THROW(empty.execute(), varnelo::Error);
}

TEST_F(StatementTest, AlternativeQuotingHidesColonsFromTheRewrite) {
    Transaction t(db.attachment());
    t.start();
    // Read as an ordinary literal, the text would end after "it" and :x would look like a
    // parameter.
    Statement s(t, QStringLiteral("select q'{it's :x}' || cast(:y as varchar(5)) from rdb$database"));
    EXPECT_EQ(s.parameterNames(), QStringList{QStringLiteral("y")});
    s.setParameter(QStringLiteral("y"), QStringLiteral("!"));
    s.openCursor();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toString(), QStringLiteral("it's :x!"));
}

TEST_F(StatementTest, OptionalFilterParameterTakesAnyValueOrNull) {
    // "? is null" gives the server no type for the parameter; every value must still go through.
    Transaction t(db.attachment());
    t.start();
    t.executeImmediate(QStringLiteral("insert into all_types (id, v40) values (1, 'a')"));
    t.executeImmediate(QStringLiteral("insert into all_types (id, v40) values (2, 'b')"));
    // The second :v is typed by v40, the first by nothing, yet one setParameter call must serve
    // both.
    Statement s(t, QStringLiteral("select count(*) from all_types where :v is null or v40 = :v"));
    auto rows = [&](const QVariant& v) {
        s.setParameter(QStringLiteral("v"), v);
        s.openCursor();
        EXPECT_TRUE(s.fetch());
        const int n = s.value(0).toInt();
        s.closeCursor();
        return n;
    };
    // Null makes the first condition true for both rows. The text values after it fail that
    // condition and select by v40 alone, on the same prepared statement.
    EXPECT_EQ(rows(QVariant()), 2);
    EXPECT_EQ(rows(QStringLiteral("a")), 1);
    EXPECT_EQ(rows(QStringLiteral("zz")), 0);
}

TEST_F(StatementTest, PreparesWithoutARunningTransaction) {
    Transaction t(db.attachment());
    Statement s(t, QStringLiteral("insert into all_types (id) values (:id)"));
    EXPECT_TRUE(s.isPrepared());
    // The refused execute leaves the statement prepared, so it can be bound and run once the
    // transaction has started.
    EXPECT_THROW(s.execute(), varnelo::Error); // still needs a running transaction to execute
    t.start();
    s.setParameter(QStringLiteral("id"), 7);
    s.execute();
    t.commit();
}

TEST_F(StatementTest, InsertReturningGivesTheOutputRow) {
    db.ddl(QStringLiteral("create sequence seq"));
    Transaction t(db.attachment());
    t.start();
    Statement s(t, QStringLiteral(
                       "insert into all_types (id, v40) values (next value for seq, :v) returning id, v40"));
    s.setParameter(QStringLiteral("v"), QStringLiteral("x"));
    // The returned row comes with the execution itself, as a list in the order of the RETURNING
    // clause, without openCursor() or fetch().
    const QVariantList out = s.executeProcedure();
    ASSERT_EQ(out.size(), 2);
    // A new sequence gives 1 as its first value.
    EXPECT_EQ(out[0].toInt(), 1);
    EXPECT_EQ(out[1].toString(), QStringLiteral("x"));
}

} // namespace
