/*
 * Runs fetchIntoDataSet against a real embedded Firebird database and compares the filled
 * TClientDataSet with what was inserted. The fixture writes one row with a value in every column
 * and a second row with only its key, so the same query covers conversion and null handling. Each
 * test then opens its own transaction, prepares a Statement and hands it over with an empty data
 * set. The later tests look at column naming, the row limit, statements without a result set and
 * results without rows.
 */
#include "fbtestdatabase.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/firebird/datasetfetch.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <gtest/gtest.h>

using namespace varnelo::firebird;
using namespace varnelo::dataset;
using varnelo::firebird::test::EmbeddedDatabase;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts from a new database
// with the same two rows.
class DataSetFetch : public ::testing::Test {
protected:
    void SetUp() override {
        // The table must be committed before the insert below is prepared, because Firebird does
        // not let other statements use an uncommitted table. ddl() does that commit, so this runs
        // before the transaction starts.
        db.ddl(QStringLiteral("create table pedidos_palm (pedido integer not null, s smallint, b bigint,"
                              " total numeric(15,2), n41 numeric(4,1), d93 decimal(9,3), dp double precision,"
                              " data date, hora time, ts timestamp, uf char(2), nome varchar(40),"
                              " obs blob sub_type text, bin blob sub_type binary, flag boolean)"));
        Transaction t(db.attachment());
        t.start();
        Statement ins(
            t, QStringLiteral("insert into pedidos_palm values (:p, :s, :b, :t, :n, :d, :dp, :data, :hora,"
                              " :ts, :uf, :nome, :obs, :bin, :flag)"));
        ins.setParameter(QStringLiteral("p"), 1);
        ins.setParameter(QStringLiteral("s"), -7);
        // 2 to the power 40 does not fit in 32 bits, so a conversion through a plain int would
        // change the value.
        ins.setParameter(QStringLiteral("b"), qlonglong(1) << 40);
        ins.setParameter(QStringLiteral("t"), 1234.56);
        ins.setParameter(QStringLiteral("n"), -12.5);
        ins.setParameter(QStringLiteral("d"), 0.001);
        ins.setParameter(QStringLiteral("dp"), 0.1);
        ins.setParameter(QStringLiteral("data"), QDate(2024, 1, 31));
        ins.setParameter(QStringLiteral("hora"), QTime(12, 0, 0, 250));
        // 1899-12-30 is day zero of the TDateTime count, so this value checks that a time on that
        // day keeps its date.
        ins.setParameter(QStringLiteral("ts"), QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)));
        // One character for a char(2) column; the server pads it, and the test expects "S " back.
        ins.setParameter(QStringLiteral("uf"), QStringLiteral("S"));
        ins.setParameter(QStringLiteral("nome"), QString::fromUtf8("NÃO ação €"));
        ins.setParameter(QStringLiteral("obs"), QString::fromUtf8("observação"));
        // The length is given because the data starts with a zero byte; a C string constructor
        // would stop there and store nothing.
        ins.setParameter(QStringLiteral("bin"), QByteArray("\x00\xff", 2));
        ins.setParameter(QStringLiteral("flag"), true);
        ins.execute();
        // With the old values cleared and only the key set again, the other columns of row 2 are
        // stored as null. FieldsCarryTypesSizesOriginsAndValues relies on this.
        ins.clearParameters();
        ins.setParameter(QStringLiteral("p"), 2);
        ins.execute();
        // The tests read through transactions of their own, which see these rows only once they
        // are committed.
        t.commit();
    }
    EmbeddedDatabase db;
};

TEST_F(DataSetFetch, FieldsCarryTypesSizesOriginsAndValues) {
    Transaction t(db.attachment());
    t.start();
    // The order by makes row 1 the full row and row 2 the null one. The computed column has no
    // table column behind it, so it shows what happens to type and origin in that case.
    Statement s(t, QStringLiteral("select p.*, p.pedido + 1 as proximo from pedidos_palm p order by pedido"));
    TClientDataSet ds;
    EXPECT_EQ(fetchIntoDataSet(s, ds), 2);
    EXPECT_FALSE(s.isCursorOpen());
    ASSERT_TRUE(ds.active());
    // The table's 15 columns plus PROXIMO. A fatal assertion is used because the loop below
    // indexes the expected table by field number.
    ASSERT_EQ(ds.fieldCount(), 16);
    EXPECT_EQ(ds.recordCount(), 2);

    struct Expected {
        const char* name;
        TFieldType type;
        int size;
    };
    const Expected fields[] = {
        {"PEDIDO", ftInteger, 0}, {"S", ftSmallint, 0},  {"B", ftLargeint, 0},   {"TOTAL", ftBCD, 0},
        {"N41", ftBCD, 0},        {"D93", ftBCD, 0},     {"DP", ftFloat, 0},     {"DATA", ftDate, 0},
        {"HORA", ftTime, 0},      {"TS", ftDateTime, 0}, {"UF", ftFixedChar, 2}, {"NOME", ftString, 40},
        {"OBS", ftMemo, -1},      {"BIN", ftBlob, -1},   {"FLAG", ftBoolean, 0}, {"PROXIMO", ftLargeint, 0}};
    for (int i = 0; i < ds.fieldCount(); ++i) {
        TField* f = ds.fields(i);
        EXPECT_EQ(f->fieldName(), QLatin1String(fields[i].name));
        EXPECT_EQ(f->dataType(), fields[i].type) << fields[i].name;
        // Only UF and NOME have a positive size here; the 0 and -1 entries are not compared with
        // the field.
        if (fields[i].size > 0) {
            EXPECT_EQ(f->size(), fields[i].size) << fields[i].name;
        }
    }
    // The scale is the number of decimal places declared for the column, and the unscaled values
    // checked further down depend on it.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TOTAL"))->scale(), 2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("N41"))->scale(), 1);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("D93"))->scale(), 3);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("PEDIDO"))->origin(), QStringLiteral("PEDIDOS_PALM.PEDIDO"));
    // required() follows the column's not null constraint.
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("PEDIDO"))->required());
    EXPECT_FALSE(ds.fieldByName(QStringLiteral("NOME"))->required());
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("PROXIMO"))->origin().isEmpty());

    ds.first();
    // Looks the field up on each call, and its value is that of the current record, so the same
    // helper reads row 2 after ds.next().
    auto f = [&](const char* name) { return ds.fieldByName(QLatin1String(name)); };
    EXPECT_EQ(f("PEDIDO")->asInteger(), 1);
    EXPECT_EQ(f("S")->asInteger(), -7);
    EXPECT_EQ(f("B")->asLargeInt(), qint64(1) << 40);
    // Exact decimals are held as an integer and a scale: 1234.56 with scale 2 is 123456, -12.5
    // with scale 1 is -125, and 0.001 with scale 3 is 1.
    EXPECT_EQ(f("TOTAL")->asBcdUnscaled(), 123456);
    EXPECT_EQ(f("N41")->asBcdUnscaled(), -125);
    EXPECT_EQ(f("D93")->asBcdUnscaled(), 1);
    EXPECT_DOUBLE_EQ(f("DP")->asFloat(), 0.1);
    EXPECT_EQ(f("DATA")->asDate(), QDate(2024, 1, 31));
    EXPECT_EQ(f("HORA")->asTime(), QTime(12, 0, 0, 250));
    EXPECT_EQ(f("TS")->asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)));
    EXPECT_EQ(f("UF")->asString(), QStringLiteral("S ")); // CHAR keeps the server's padding
    EXPECT_EQ(f("NOME")->asString(), QString::fromUtf8("NÃO ação €"));
    // asBytes() gives the WIN1252 form, one byte per character: Ã is C3, ç is E7, ã is E3 and the
    // euro sign is 80.
    EXPECT_EQ(f("NOME")->asBytes(), QByteArray("N\xC3O a\xE7\xE3o \x80"));
    EXPECT_EQ(f("OBS")->asString(), QString::fromUtf8("observação"));
    EXPECT_EQ(f("BIN")->asBytes(), QByteArray("\x00\xff", 2));
    EXPECT_TRUE(f("FLAG")->asBoolean());
    EXPECT_EQ(f("PROXIMO")->asLargeInt(), 2);
    ds.next();
    EXPECT_EQ(f("PEDIDO")->asInteger(), 2);
    // Skips field 0, the key, and field 15, which is computed from the key and so has a value in
    // this row too.
    for (int i = 1; i < 15; ++i)
        EXPECT_TRUE(ds.fields(i)->isNull()) << ds.fields(i)->fieldName().toStdString();
}

TEST_F(DataSetFetch, RepeatedAndEmptyLabelsGetUniqueNames) {
    Transaction t(db.attachment());
    t.start();
    Statement s(t,
                QStringLiteral("select a.pedido, b.pedido, a.pedido as pedido_1, 1 + 1 from pedidos_palm a "
                               "join pedidos_palm b on b.pedido = a.pedido"));
    TClientDataSet ds;
    fetchIntoDataSet(s, ds);
    // The second PEDIDO becomes PEDIDO_1. The explicit alias pedido_1 then finds that name taken
    // and becomes PEDIDO_1_1. The sum has no alias and appears as ADD.
    EXPECT_EQ(ds.fieldNames(), QStringList({QStringLiteral("PEDIDO"), QStringLiteral("PEDIDO_1"),
                                            QStringLiteral("PEDIDO_1_1"), QStringLiteral("ADD")}));
}

TEST_F(DataSetFetch, RowLimitAndNonSelectsFailCleanly) {
    Transaction t(db.attachment());
    t.start();
    Statement s(t, QStringLiteral("select pedido from pedidos_palm"));
    TClientDataSet ds;
    // The table has two rows, so a limit of 1 is exceeded. The call throws instead of returning a
    // shortened result, and leaves the data set inactive and the cursor closed.
    EXPECT_THROW(fetchIntoDataSet(s, ds, 1), varnelo::Error);
    EXPECT_FALSE(ds.active());
    EXPECT_FALSE(s.isCursorOpen());
    // A limit equal to the number of rows is accepted.
    EXPECT_EQ(fetchIntoDataSet(s, ds, 2), 2); // the statement is reusable after the refusal
    Statement upd(t, QStringLiteral("update pedidos_palm set s = 1"));
    EXPECT_THROW(fetchIntoDataSet(upd, ds), varnelo::Error);
    // An empty result still defines the fields.
    Statement none(t, QStringLiteral("select pedido, nome from pedidos_palm where pedido < 0"));
    // The same data set held one field and two rows after the earlier fetch, so the counts below
    // also show that a new fetch replaces both.
    EXPECT_EQ(fetchIntoDataSet(none, ds), 0);
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.recordCount(), 0);
}

} // namespace
