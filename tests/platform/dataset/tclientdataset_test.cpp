// The in-memory dataset: fields, cursor, edits, locate, indexes, views and the bulk appender.

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/datasetlistener.h"
#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace varnelo::dataset;

namespace {

// Orders: PEDIDO, CLIENTE, VALOR, EMISSAO.
void orders(TClientDataSet& ds, const QList<std::tuple<int, QString, double, QDate>>& rows) {
    // The loader below addresses fields by position, so indexes 0 to 3 depend on this order of
    // addField calls. The last argument makes PEDIDO required.
    ds.addField("PEDIDO", ftInteger, 0, true);
    ds.addField("CLIENTE", ftString, 30);
    ds.addField("VALOR", ftFloat);
    ds.addField("EMISSAO", ftDate);
    ds.createDataSet();
    RowAppender app = ds.beginLoad();
    for (const auto& [pedido, cliente, valor, emissao] : rows) {
        app.setInt32(0, pedido);
        // A field left unset is committed as null, so a null QString is simply not passed on.
        // Order 13 gets its null CLIENTE this way.
        if (!cliente.isNull()) {
            app.setString(1, cliente);
        }
        app.setDouble(2, valor);
        app.setDate(3, emissao);
        app.commitRow();
    }
    app.finish();
}

// Collects one integer field in the current view order. The walk moves the cursor and leaves it at
// the end, so a test that depends on position must set it again afterwards.
QList<int> column(TClientDataSet& ds, const char* field = "PEDIDO") {
    QList<int> out;
    for (ds.first(); !ds.eof(); ds.next()) {
        out << ds.fieldByName(field)->asInteger();
    }
    return out;
}

// Turns notifications into short texts so that a test can compare their kind and order. The
// dataset is handed a bare pointer, so tests remove the recorder before it goes out of scope.
struct Recorder : DataSetListener {
    QStringList events;
    void rowsReset(TClientDataSet&) override { events << "reset"; }
    void rowInserted(TClientDataSet&, int r) override { events << QString("insert %1").arg(r); }
    void rowRemoved(TClientDataSet&, int r) override { events << QString("remove %1").arg(r); }
    void rowChanged(TClientDataSet&, int r) override { events << QString("change %1").arg(r); }
    void cursorMoved(TClientDataSet&, int r) override { events << QString("cursor %1").arg(r); }
};

// The rows collide in several ways: orders 10, 12 and 14 share VALOR 5.0, 10 and 14 also share a
// date, and 11 and 13 share another. The sequences expected below depend on these ties, so
// changing a row means recomputing them.
const QList<std::tuple<int, QString, double, QDate>> kRows = {
    {10, "BETA", 5.0, QDate(2024, 1, 2)},  {11, "alfa", 7.5, QDate(2024, 1, 1)},
    {12, "ALFA", 5.0, QDate(2024, 1, 3)},  {13, QString(), 1.0, QDate(2024, 1, 1)},
    {14, "Ábaco", 5.0, QDate(2024, 1, 2)},
};

} // namespace

TEST(ClientDataSet, FieldsByNameWithoutRegardToCase) {
    TClientDataSet ds;
    orders(ds, kRows);
    EXPECT_EQ(ds.fieldByName("cliente"), ds.fields(1));
    EXPECT_EQ(ds.findField("Valor"), ds.fields(2));
    EXPECT_EQ(ds.findField("NADA"), nullptr);
    try {
        ds.fieldByName("NADA");
        ADD_FAILURE();
    } catch (const DataSetError& e) {
        EXPECT_TRUE(e.message().contains("'NADA'"));
    }
    EXPECT_THROW(ds.fields(4), DataSetError);
    TClientDataSet other;
    other.addField("A", ftInteger);
    EXPECT_THROW(other.addField("a", ftString, 5), DataSetError);
    EXPECT_THROW(other.addBcdField("N", 19, 2), DataSetError);
    EXPECT_EQ(ds.fieldByName("VALOR")->alignment(), Qt::AlignRight);
    EXPECT_EQ(ds.fieldByName("CLIENTE")->displayLabel(), "CLIENTE");
    ds.fieldByName("CLIENTE")->setDisplayLabel("Cliente");
    EXPECT_EQ(ds.fieldByName("CLIENTE")->displayLabel(), "Cliente");
}

TEST(ClientDataSet, ClosedDatasetRefusesBrowsing) {
    TClientDataSet ds;
    // The unary plus turns each captureless lambda into a function pointer. Without it the lambdas
    // have different types and the braced list has no common element type.
    for (auto op : {+[](TClientDataSet& d) { d.first(); }, +[](TClientDataSet& d) { (void)d.recordCount(); },
                    +[](TClientDataSet& d) { (void)d.eof(); }, +[](TClientDataSet& d) { d.append(); }}) {
        try {
            op(ds);
            ADD_FAILURE() << "no error";
        } catch (const DataSetError& e) {
            EXPECT_TRUE(e.message().contains("fechado"));
        }
    }
}

TEST(ClientDataSet, CursorWalksAndStopsAtTheEnds) {
    TClientDataSet ds;
    orders(ds, kRows);
    EXPECT_EQ(ds.recordCount(), 5);
    ds.first();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.last();
    EXPECT_EQ(ds.fieldByName("PEDIDO")->asInteger(), 14);
    // Stepping past the last row raises eof but keeps the cursor on record 5.
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 5);
    ds.setRecNo(3);
    EXPECT_EQ(ds.fieldByName("PEDIDO")->asInteger(), 12);
    EXPECT_THROW(ds.setRecNo(6), DataSetError);
    // The refused setRecNo(6) left the cursor on record 3. moveBy returns the signed distance
    // really covered, so stopping at record 1 gives -2, not -10.
    EXPECT_EQ(ds.moveBy(-10), -2);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(column(ds), QList<int>({10, 11, 12, 13, 14}));

    TClientDataSet empty;
    orders(empty, {});
    empty.first();
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.recNo(), 0);
    // Without rows a field reads as null instead of throwing, but starting an edit is refused.
    EXPECT_TRUE(empty.fieldByName("PEDIDO")->isNull());
    EXPECT_THROW(empty.edit(), DataSetError);
}

TEST(ClientDataSet, AppendEditPostCancelDelete) {
    TClientDataSet ds;
    orders(ds, kRows);
    ds.append();
    EXPECT_EQ(ds.state(), TClientDataSet::State::Insert);
    ds.fieldByName("CLIENTE")->setAsString("GAMA");
    EXPECT_THROW(ds.post(), DataSetError); // PEDIDO is required
    // The refused post keeps the row in insert state, so filling in the missing field and posting
    // again is enough.
    ds.fieldByName("PEDIDO")->setAsInteger(15);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.recNo(), 6);
    EXPECT_EQ(ds.fieldByName("CLIENTE")->asString(), "GAMA");

    ds.setRecNo(2);
    ds.edit();
    // Text input accepts a decimal comma here, whereas asStringAt later gives a decimal point.
    ds.fieldByName("VALOR")->setAsString("8,25");
    EXPECT_EQ(ds.fieldByName("VALOR")->asFloat(), 8.25); // the edit buffer shows the new value
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("VALOR")->asFloat(), 7.5);
    ds.edit();
    ds.fieldByName("VALOR")->setAsFloat(9);
    ds.fieldByName("CLIENTE")->setNull();
    ds.next(); // moving posts the edit
    ds.prior();
    EXPECT_EQ(ds.fieldByName("VALOR")->asFloat(), 9.0);
    EXPECT_TRUE(ds.fieldByName("CLIENTE")->isNull());

    EXPECT_THROW(ds.fieldByName("VALOR")->setAsFloat(1), DataSetError); // not editing
    ds.edit();
    // CLIENTE holds 30 characters, so 31 are one too many. The next string is short, so it is
    // refused for its characters and not its length.
    EXPECT_THROW(ds.fieldByName("CLIENTE")->setAsString(QString(31, 'x')), DataSetError);
    EXPECT_THROW(ds.fieldByName("CLIENTE")->setAsString(QString::fromUtf8("日本")), DataSetError);
    EXPECT_THROW(ds.fieldByName("PEDIDO")->setAsString("12a"), DataSetError);
    ds.cancel();

    ds.setRecNo(2);
    // The cursor stays at record 2, where order 12 takes the place of order 11. Deleting the last
    // row leaves no successor, so the cursor falls back to the row before it.
    ds.deleteRecord();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.fieldByName("PEDIDO")->asInteger(), 12);
    ds.last();
    ds.deleteRecord();
    EXPECT_EQ(ds.fieldByName("PEDIDO")->asInteger(), 14);
    EXPECT_EQ(column(ds), QList<int>({10, 12, 13, 14}));

    ds.emptyDataSet();
    EXPECT_EQ(ds.recordCount(), 0);
    ds.close();
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.fieldCount(), 4);
}

TEST(ClientDataSet, ManyEditsKeepValuesWhileTheStoreCompacts) {
    TClientDataSet ds;
    ds.addField("K", ftInteger);
    ds.addField("TXT", ftMemo);
    ds.createDataSet();
    for (int i = 0; i < 20; ++i) {
        ds.append();
        ds.fields(0)->setAsInteger(i);
        ds.fields(1)->setAsString(QString(1000, QChar('a' + i)));
        ds.post();
    }
    for (int round = 0; round < 300; ++round) {
        ds.setRecNo(round % 20 + 1);
        ds.edit();
        ds.fields(1)->setAsString(QString(20000 + round, QChar('A' + round % 20)));
        ds.post();
    }
    for (int i = 0; i < 20; ++i) {
        ds.setRecNo(i + 1);
        EXPECT_EQ(ds.fields(0)->asInteger(), i);
        // Record i + 1 was last rewritten in round 280 + i, hence the length. For i = 19 that is
        // round 299 with 20299 characters.
        EXPECT_EQ(ds.fields(1)->asString(), QString(20280 + i, QChar('A' + i)));
    }
    // 300 rewrites of 20 KB would leave 6 MB of old versions behind without compaction.
    EXPECT_LT(ds.memoryUsage(), 3000000);
    // What is used holds at least the 20 live rows, and no more than what was taken.
    EXPECT_GT(ds.memoryUsed(), 20 * 20000);
    EXPECT_LE(ds.memoryUsed(), ds.memoryUsage());
}

TEST(ClientDataSet, LocateByValueAndByPrefix) {
    TClientDataSet ds;
    orders(ds, kRows);
    // In the options, the first flag ignores case and the second accepts a prefix.
    struct Case {
        const char* name;
        QString fields;
        QVariant values;
        TClientDataSet::LocateOptions options;
        int found; // PEDIDO, 0 = not found
    };
    // Where several rows match, the first one wins: "ALFA" without regard to case finds order 11
    // before 12, and the prefix "1", compared with the number as text, stops at 10. A null
    // QVariant looks for a null field.
    const Case cases[] = {
        {"exact text", "CLIENTE", "ALFA", {}, 12},
        {"text case-insensitive", "cliente", "ALFA", {true, false}, 11},
        {"prefix keeps case", "CLIENTE", "al", {false, true}, 11},
        {"prefix case-insensitive", "CLIENTE", "AL", {true, true}, 11},
        {"prefix accented", "CLIENTE", QString::fromUtf8("Áb"), {false, true}, 14},
        {"no match", "CLIENTE", "ZZ", {}, 0},
        {"integer", "PEDIDO", 13, {}, 13},
        {"integer as text", "PEDIDO", "12", {}, 12},
        {"integer prefix", "PEDIDO", "1", {false, true}, 10},
        {"float", "VALOR", 7.5, {}, 11},
        {"date", "EMISSAO", QDate(2024, 1, 3), {}, 12},
        {"null", "CLIENTE", QVariant(), {}, 13},
        {"two fields", "VALOR;EMISSAO", QVariantList{5.0, QDate(2024, 1, 2)}, {}, 10},
        {"two fields no match", "VALOR;EMISSAO", QVariantList{7.5, QDate(2024, 1, 2)}, {}, 0},
        {"wrong kind", "PEDIDO", "abc", {}, 0},
    };
    for (const Case& c : cases) {
        // Starting on the last row shows that locate also finds earlier rows, and that a miss
        // leaves the cursor on order 14. The accented prefix matches order 14 itself, so there
        // only the return value tells a hit from a miss.
        ds.setRecNo(5);
        bool ok = ds.locate(c.fields, c.values, c.options);
        EXPECT_EQ(ok, c.found != 0) << c.name;
        EXPECT_EQ(ds.fieldByName("PEDIDO")->asInteger(), c.found ? c.found : 14) << c.name;
    }
    // An unknown field name throws, while a value unfit for the field, such as "abc" for PEDIDO,
    // is just not found.
    EXPECT_THROW(ds.locate("NADA", 1), DataSetError);
}

TEST(ClientDataSet, IndexesOrderRows) {
    TClientDataSet ds;
    orders(ds, kRows);
    ds.addIndex("IDX_CLIENTE", "CLIENTE");
    ds.setIndexName("IDX_CLIENTE");
    // Null first; letters without regard to accents first, then accents, then lower before upper.
    EXPECT_EQ(column(ds), QList<int>({13, 14, 11, 12, 10}));
    ds.addIndex("IDX_CLIENTE_D", "CLIENTE", {}, {true, false});
    ds.setIndexName("IDX_CLIENTE_D");
    EXPECT_EQ(column(ds), QList<int>({10, 12, 11, 14, 13}));
    // The third argument names the fields sorted descending. Among the rows with VALOR 5.0 the
    // latest date, order 12, comes first; orders 10 and 14 are equal in both fields and keep their
    // load order.
    ds.addIndex("IDX_VE", "VALOR;EMISSAO", "EMISSAO");
    ds.setIndexName("idx_ve");
    EXPECT_EQ(column(ds), QList<int>({13, 12, 10, 14, 11}));
    ds.setIndexFieldNames("VALOR;PEDIDO");
    EXPECT_EQ(ds.indexName(), QString());
    EXPECT_EQ(column(ds), QList<int>({13, 10, 12, 14, 11}));
    // A refused order leaves the active one in force.
    EXPECT_THROW(ds.setIndexFieldNames("NADA"), DataSetError);
    EXPECT_EQ(column(ds), QList<int>({13, 10, 12, 14, 11}));
    EXPECT_THROW(ds.setIndexName("NADA"), DataSetError);
    ds.setIndexName(QString());
    EXPECT_EQ(column(ds), QList<int>({10, 11, 12, 13, 14}));
    EXPECT_THROW(ds.addIndex("IDX_CLIENTE", "PEDIDO"), DataSetError);
}

// The grids' title-click sort: drop every index, then one index per field with the descending
// flag, ordered by the list of those index names; the cursor goes to the first row.
TEST(ClientDataSet, TitleClickSortOnSeveralFields) {
    TClientDataSet ds;
    orders(ds, kRows);
    ds.addIndex("IDX_CLIENTE", "CLIENTE");
    ds.setIndexName("IDX_CLIENTE");
    // Dropping the indexes while one is active also drops its ordering, so the rows return to load
    // order.
    ds.clearIndexes();
    EXPECT_TRUE(ds.indexDefs().isEmpty());
    EXPECT_EQ(column(ds), QList<int>({10, 11, 12, 13, 14}));
    QString sortFields = "EMISSAO;VALOR";
    QStringList names;
    for (const QString& f : sortFields.split(';')) {
        QString name = f.left(30) + "_D";
        ds.addIndex(name, f, {}, {true, false});
        names << name;
    }
    // Index names are accepted in place of field names, and each brings its own direction. Order
    // 12 has the latest date; 10 and 14 tie on both fields and keep load order; 11 precedes 13
    // because 7.5 is above 1.0.
    ds.setIndexFieldNames(names.join(';'));
    EXPECT_EQ(column(ds), QList<int>({12, 10, 14, 11, 13}));
    ds.addIndex("IDX_" + QString("PEDIDO").left(26), "PEDIDO", {}, {true, false});
    ds.setIndexName("IDX_PEDIDO");
    EXPECT_EQ(column(ds), QList<int>({14, 13, 12, 11, 10}));
}

TEST(ClientDataSet, ActiveIndexKeepsPostedRowsInOrder) {
    TClientDataSet ds;
    orders(ds, kRows);
    ds.setIndexFieldNames("PEDIDO");
    ds.append();
    ds.fieldByName("PEDIDO")->setAsInteger(5);
    ds.post();
    EXPECT_EQ(ds.recNo(), 1); // the cursor follows the new row to its place
    ds.setRecNo(3);
    // Record 3 is order 11, since the new order 5 pushed the others down. Posting 99 moves it to
    // the end, and the cursor follows.
    ds.edit();
    ds.fieldByName("PEDIDO")->setAsInteger(99);
    ds.post();
    EXPECT_EQ(ds.recNo(), 6);
    EXPECT_EQ(column(ds), QList<int>({5, 10, 12, 13, 14, 99}));
    // The comma expression moves to record 2, order 10, before taking the bookmark. The bookmark
    // belongs to the row, not its position, so it survives a change of order.
    qint64 bm = (ds.setRecNo(2), ds.bookmark());
    ds.setIndexFieldNames("VALOR;PEDIDO");
    EXPECT_TRUE(ds.gotoBookmark(bm));
    EXPECT_EQ(ds.fieldByName("PEDIDO")->asInteger(), 10);
}

TEST(ClientDataSet, ListenersFollowCursorAndRows) {
    TClientDataSet ds;
    orders(ds, kRows);
    Recorder rec;
    ds.addListener(&rec);
    ds.first();
    ds.next();
    ds.edit();
    ds.fieldByName("VALOR")->setAsFloat(1);
    ds.post();
    ds.append();
    ds.fieldByName("PEDIDO")->setAsInteger(20);
    ds.post();
    ds.deleteRecord();
    // Calling edit() or append() and setting a field report nothing. The events come with post(),
    // as a row event followed by a cursor event.
    EXPECT_EQ(rec.events, QStringList({"cursor 1", "cursor 2", "change 2", "cursor 2", "insert 6", "cursor 6",
                                       "remove 6", "cursor 5"}));
    rec.events.clear();
    ds.disableControls();
    // The calls nest, so two disables need two enables. The changes made in between arrive as one
    // reset and one cursor event.
    ds.disableControls();
    ds.first();
    ds.setIndexFieldNames("CLIENTE");
    ds.enableControls();
    EXPECT_TRUE(rec.events.isEmpty());
    ds.enableControls();
    EXPECT_EQ(rec.events, QStringList({"reset", "cursor 5"})); // still on order 10, now last
    ds.removeListener(&rec);
    ds.first();
    EXPECT_EQ(rec.events.size(), 2);
}

// Views read the rows they paint by record number; the cursor, the state and the listeners must
// not notice.
TEST(ClientDataSet, ValuesByRecordNumberUnderIndexAndFilter) {
    TClientDataSet ds;
    orders(ds, kRows);
    ds.setIndexFieldNames("VALOR;PEDIDO");
    ds.setRecNo(2);
    Recorder rec;
    ds.addListener(&rec);
    QList<int> pedidos;
    for (int r = 1; r <= ds.recordCount(); ++r) {
        pedidos << ds.valueAt(r, 0).toInt();
    }
    EXPECT_EQ(pedidos, QList<int>({13, 10, 12, 14, 11}));
    // Record 1 is order 13 under this index. Its null CLIENTE reads as an invalid QVariant and as
    // an empty string.
    EXPECT_TRUE(ds.isNullAt(1, 1));
    EXPECT_FALSE(ds.valueAt(1, 1).isValid());
    EXPECT_EQ(ds.asStringAt(1, 1), QString());
    EXPECT_FALSE(ds.isNullAt(2, 1));
    EXPECT_EQ(ds.asStringAt(2, 1), "BETA");
    EXPECT_EQ(ds.valueAt(5, 1).toString(), "alfa");
    EXPECT_EQ(ds.valueAt(5, 2).toDouble(), 7.5);
    EXPECT_EQ(ds.valueAt(1, 3).toDate(), QDate(2024, 1, 1));
    EXPECT_EQ(ds.asStringAt(4, 3), "2024-01-02");
    EXPECT_EQ(ds.asStringAt(5, 2), "7.5");

    ds.setFilter("VALOR = 5");
    ds.setFiltered(true);
    ds.setRecNo(1);
    // Drops whatever filtering and positioning reported, so the check for no events covers just
    // the reads below.
    rec.events.clear();
    pedidos.clear();
    for (int r = 1; r <= ds.recordCount(); ++r) {
        pedidos << ds.valueAt(r, 0).toInt();
    }
    // Record numbers count just the rows that pass the filter, in index order: order 12 was record
    // 3 and is now record 2.
    EXPECT_EQ(pedidos, QList<int>({10, 12, 14}));
    EXPECT_EQ(ds.asStringAt(3, 1), QString::fromUtf8("Ábaco"));
    EXPECT_THROW(ds.valueAt(4, 0), DataSetError); // row 4 is filtered out
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.state(), TClientDataSet::State::Browse);
    EXPECT_TRUE(rec.events.isEmpty()) << rec.events.join(", ").toStdString();
    ds.removeListener(&rec);
}

TEST(ClientDataSet, ValuesByRecordNumberShowTheEditInProgress) {
    TClientDataSet ds;
    orders(ds, kRows);
    ds.setIndexFieldNames("VALOR;PEDIDO"); // 13, 10, 12, 14, 11
    ds.setRecNo(1);
    ds.edit();
    // Order 13 rises from 1.0 to 9, above the 7.5 of order 11, so posting will carry it from
    // record 1 to record 5.
    ds.fieldByName("VALOR")->setAsFloat(9);
    ds.fieldByName("CLIENTE")->setAsString("GAMA");
    Recorder rec;
    ds.addListener(&rec);
    // The edited row keeps its place until posted, showing the edit buffer; the others are stored.
    EXPECT_EQ(ds.valueAt(1, 0).toInt(), 13);
    EXPECT_EQ(ds.valueAt(1, 2).toDouble(), 9.0);
    EXPECT_EQ(ds.asStringAt(1, 1), "GAMA");
    EXPECT_FALSE(ds.isNullAt(1, 1));
    EXPECT_EQ(ds.asStringAt(2, 1), "BETA");
    EXPECT_EQ(ds.state(), TClientDataSet::State::Edit); // nothing was posted
    EXPECT_TRUE(rec.events.isEmpty()) << rec.events.join(", ").toStdString();
    ds.post();
    EXPECT_EQ(ds.valueAt(5, 0).toInt(), 13);
    EXPECT_EQ(ds.asStringAt(5, 1), "GAMA");

    // A cancelled edit leaves the stored values.
    ds.setRecNo(1);
    ds.edit();
    ds.fieldByName("CLIENTE")->setNull();
    EXPECT_TRUE(ds.isNullAt(1, 1));
    ds.cancel();
    EXPECT_EQ(ds.asStringAt(1, 1), "BETA");

    // A row being inserted has no record number yet: the numbered rows are the stored ones.
    ds.append();
    ds.fieldByName("PEDIDO")->setAsInteger(99);
    // The pending row is not counted. The loop below needs records 1 to 5, so a different count
    // stops the test.
    ASSERT_EQ(ds.recordCount(), 5);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_NE(ds.valueAt(r, 0).toInt(), 99) << "row " << r;
    }
    EXPECT_EQ(ds.state(), TClientDataSet::State::Insert);
    ds.removeListener(&rec);
}

TEST(ClientDataSet, ValuesByRecordNumberOutOfRangeAreRefused) {
    TClientDataSet ds;
    orders(ds, kRows);
    ds.setRecNo(3);
    struct Case {
        const char* name;
        int recNo;
        int field;
    };
    const Case cases[] = {
        {"record zero", 0, 0},     {"negative record", -1, 0},    {"past the last record", 6, 0},
        {"negative field", 1, -1}, {"past the last field", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three readers must agree on the valid ranges, which are records 1 to 5 and fields 0
        // to 3 here.
        for (auto read : {+[](TClientDataSet&d, int r, int f) { (void)d.valueAt(r, f); },
                          +[](TClientDataSet&d, int r, int f) { (void)d.isNullAt(r, f); },
                          +[](TClientDataSet&d, int r, int f) { (void)d.asStringAt(r, f); }}) {
            try {
                read(ds, c.recNo, c.field);
                ADD_FAILURE() << "no error";
            } catch (const DataSetError& e) {
                // "Fora do intervalo" is Portuguese for out of range.
                EXPECT_TRUE(e.message().contains("fora do intervalo")) << e.message().toStdString();
            }
        }
    }
    EXPECT_EQ(ds.recNo(), 3);
    ds.close();
    EXPECT_THROW(ds.valueAt(1, 0), DataSetError);
    TClientDataSet empty;
    empty.addField("A", ftInteger);
    empty.createDataSet();
    EXPECT_THROW(empty.valueAt(1, 0), DataSetError);
}

TEST(ClientDataSet, AppenderChecksItsInput) {
    TClientDataSet ds;
    ds.addField("N", ftSmallint);
    ds.addField("S", ftString, 3);
    ds.addBcdField("V", 9, 2);
    ds.addField("TS", ftDateTime);
    ds.createDataSet();
    RowAppender app = ds.beginLoad();
    app.setInt32(0, 1);
    app.setString(1, "abc", 3);
    // The value is an integer with its scale: 12340 at scale 3 is 12.340, which fits two decimals
    // without loss and reads back as 12.34.
    app.setScaled(2, 12340, 3);
    // Takes a day number and the milliseconds since midnight: 3600000 is one o'clock. Adding
    // 1721425 to the day number gives the Julian day used in the check below.
    app.setDateTime(3, 738916, 3600000);
    app.commitRow();
    app.setInt32(0, 2);
    EXPECT_THROW(app.setScaled(2, 12345, 3), DataSetError); // 12.345 does not fit two decimals
    app.commitRow();                                        // drops the failed row
    // 40000 is beyond the smallint limit of 32767. discardRow() then clears the failed row, so
    // that the failure does not carry over to the next one.
    EXPECT_THROW(app.setInt32(0, 40000), DataSetError);
    app.discardRow();
    EXPECT_THROW(app.setString(1, "abcd", 4), DataSetError);
    EXPECT_THROW(app.setDate(0, QDate(2024, 1, 1)), DataSetError);
    EXPECT_THROW(app.setInt32(7, 1), DataSetError);
    app.discardRow();
    app.commitRow(); // a row with nothing set is all nulls
    // Counts the first row and the all-null one; the dropped row is left out.
    EXPECT_EQ(app.rowsCommitted(), 2);
    app.finish();
    EXPECT_THROW(app.setInt32(0, 1), DataSetError);
    ASSERT_EQ(ds.recordCount(), 2);
    ds.first();
    EXPECT_EQ(ds.fieldByName("V")->asString(), "12.34");
    EXPECT_EQ(ds.fieldByName("TS")->asDateTime(),
              QDateTime(QDate::fromJulianDay(738916 + 1721425), QTime(1, 0)));
    ds.next();
    EXPECT_TRUE(ds.fieldByName("N")->isNull());
    EXPECT_TRUE(ds.fieldByName("S")->isNull());
}

// A double given to an exact field is rounded as written, half away from zero, by the appender and
// by the field alike.
TEST(ClientDataSet, DoublesIntoAnExactFieldRoundAsWritten) {
    struct Case {
        double given;
        const char* stored; // nullptr: refused
    };
    // In binary, 0.615 is slightly below its written value, so rounding the raw double would give
    // 0.61 instead of 0.62. -0.125 is an exact tie and goes away from zero. 1234567.80 uses all 9
    // digits of the field; 1e300 exceeds them.
    const Case cases[] = {{2.345, "2.35"},          {-0.125, "-0.13"}, {0.615, "0.62"},
                          {1e-300, "0.00"},         {1e300, nullptr},  {std::nan(""), nullptr},
                          {1234567.8, "1234567.80"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        TClientDataSet ds;
        ds.addBcdField("V", 9, 2);
        ds.createDataSet();
        RowAppender app = ds.beginLoad();
        if (!c.stored) {
            EXPECT_THROW(app.setDouble(0, c.given), DataSetError);
            app.discardRow();
        } else {
            app.setDouble(0, c.given);
            app.commitRow();
        }
        app.finish();
        // The same value now goes in through the field. After the post, first() is the appender's
        // row and last() the field's, so both routes meet the same expected text.
        ds.append();
        if (!c.stored) {
            EXPECT_THROW(ds.fieldByName("V")->setAsFloat(c.given), DataSetError);
            continue;
        }
        ds.fieldByName("V")->setAsFloat(c.given);
        ds.post();
        ds.first();
        EXPECT_EQ(ds.fieldByName("V")->asString().toStdString(), c.stored);
        ds.last();
        EXPECT_EQ(ds.fieldByName("V")->asString().toStdString(), c.stored);
    }
}
