/*
 * Exercises the lookups, permission checks and field lists that work on table files the host
 * leaves in its TempData folder. The fixture points the module at a temporary host folder and
 * writes the files the way the host would. The tests then keep apart four outcomes that callers
 * must not confuse: a value, a null, a missing file and a damaged file. Every file is written by
 * the test that needs it, so a test that writes none sees the missing-file behaviour.
 */
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/packeterror.h"
#include "src/plugin/cachedtables.h"
#include "src/plugin/centrepermissions.h"
#include "src/plugin/fieldlist.h"
#include "tests/support/envguard.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo::plugin;
using varnelo::dataset::DataSetError;
using varnelo::dataset::TClientDataSet;

namespace {

// One row of the centre table. The permissions are variants and not strings, so that a null can be
// told from an empty text.
struct Centre {
    QString nome;
    QString db;
    QVariant excluirPedido; // invalid = null
    QVariant trocaCliente;
    int limite = 0;
};

// The host's folder with its TempData, filled by the tests as the host would.
class CachedTablesTest : public ::testing::Test {
protected:
    // Must stay above hostDir, whose initializer already reads this path.
    QTemporaryDir host;
    EnvGuard hostDir{"ZAV_HOST_DIR", host.path()};

    QString tempData() const { return host.path() + "/TempData"; }

    void save(TClientDataSet& data, const QString& name) {
        // The folder is created with the first saved file, so a test that saves nothing runs
        // without a TempData folder at all.
        QDir().mkpath(tempData());
        data.saveToFile(tempData() + "/" + name);
    }

    void writeCentres(const QList<Centre>& centres) {
        TClientDataSet data;
        data.addField("NOME", varnelo::dataset::ftString, 40);
        data.addField("DB", varnelo::dataset::ftString, 120);
        data.addField("EXCLUIR_PEDIDO", varnelo::dataset::ftString, 3);
        // Declared in lower case but filled below as TROCA_CLIENTE: fields are found without
        // regard to case. The order of the fields matters too, since the field-list tests use
        // positions, with this one at 3 and CD at 5.
        data.addField("troca_cliente", varnelo::dataset::ftString, 3);
        data.addField("LIMITE_FAT_ENTRADA", varnelo::dataset::ftInteger);
        data.addField("CD", varnelo::dataset::ftInteger);
        data.createDataSet();
        // Numbers the rows from 1 in list order, so VELDRA is CD 1 and CD D'ÁGUA is CD 2.
        int cd = 1;
        for (const Centre& c : centres) {
            data.append();
            data.fieldByName("NOME")->setAsString(c.nome);
            data.fieldByName("DB")->setAsString(c.db);
            // setValue() passes an invalid variant on as null, which setAsString() could not
            // express.
            data.fieldByName("EXCLUIR_PEDIDO")->setValue(c.excluirPedido);
            data.fieldByName("TROCA_CLIENTE")->setValue(c.trocaCliente);
            data.fieldByName("LIMITE_FAT_ENTRADA")->setAsInteger(c.limite);
            data.fieldByName("CD")->setAsInteger(cd++);
            data.post();
        }
        save(data, "seg07.data");
    }

    // The file holds one row with one date field, and the field is addressed by position.
    void writeServerDate(const QDate& date) {
        TClientDataSet data;
        data.addField("current_date", varnelo::dataset::ftDate);
        data.createDataSet();
        data.append();
        data.fields(0)->setAsDate(date);
        data.post();
        save(data, "seg00.data");
    }
};

// Each row serves several cases: exact and lower-case "SIM", a quote inside a name, a "NÃO", and a
// row with nulls and a zero limit.
const QList<Centre> kCentres = {
    {"VELDRA", "localhost:/dados/veldra.fdb", "SIM", "sim", 30},
    {"CD D'ÁGUA", "localhost:/dados/dagua.fdb", "NÃO", "SIM", 15},
    {"DUNAS", "localhost:/dados/dunas.fdb", QVariant(), QVariant(), 0},
};

} // namespace

TEST_F(CachedTablesTest, CachedFilesLiveInTempDataBesideTheHost) {
    EXPECT_EQ(cachedTablesFolder(), host.path() + "/TempData");
    EXPECT_EQ(cachedTablePath("seg07.data"), host.path() + "/TempData/seg07.data");
}

TEST_F(CachedTablesTest, ServerDateWithoutItsFileIsTheZeroDate) {
    // Without the file the result is day zero of the Delphi date type, a valid date and not an
    // invalid QDate.
    EXPECT_EQ(ServerDate(), QDate(1899, 12, 30));
    // the order list then starts 30 days before it
    EXPECT_EQ(ServerDate().addDays(-30), QDate(1899, 11, 30));
    writeServerDate(QDate(2026, 12, 20));
    // The date is found although the call above ran without the file, so the earlier result was
    // not kept.
    EXPECT_EQ(ServerDate(), QDate(2026, 12, 20));
}

TEST_F(CachedTablesTest, OpenCachedTable) {
    auto missing = OpenCachedTable("seg07.data");
    // A missing file still gives an object, but an inactive one without fields. Callers must check
    // active(), because moving in it throws.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->active());
    EXPECT_EQ(missing->fieldCount(), 0);
    EXPECT_THROW(missing->first(), DataSetError);

    writeCentres(kCentres);
    // Asked for in upper case although the file is saved in lower case: the name has to be matched
    // without regard to case even on a case-sensitive file system.
    auto centres = OpenCachedTable("SEG07.DATA");
    ASSERT_TRUE(centres->active());
    EXPECT_EQ(centres->recordCount(), 3);
    centres->last();
    EXPECT_EQ(centres->fieldByName("nome")->asString(), "DUNAS");
}

// An empty or blank filter takes the first row, and a filter matching no row gives null, just like
// a null in the column.
TEST_F(CachedTablesTest, LookupCached) {
    writeCentres(kCentres);
    struct Case {
        const char* name;
        QString column;
        QString filter;
        QVariant expected; // invalid = null
    };
    const Case cases[] = {
        {"empty filter gives the first row", "DB", "", "localhost:/dados/veldra.fdb"},
        {"blank filter gives the first row", "db", "   ", "localhost:/dados/veldra.fdb"},
        {"filter on the name", "limite_fat_entrada", "nome = 'DUNAS'", 0},
        {"quote inside the name", "DB", cachedRowFilter("nome", QString::fromUtf8("CD D'ÁGUA")),
         "localhost:/dados/dagua.fdb"},
        {"no row passes", "DB", "nome = 'ESTRELA'", QVariant()},
        {"null value", "excluir_pedido", "nome = 'DUNAS'", QVariant()},
    };
    for (const Case& c : cases) {
        // Starts with a value that no case expects. A lookup that finds nothing must overwrite it
        // with null, so a result left alone is noticed.
        QVariant result = "untouched";
        LookupCached("seg07.data", c.column, c.filter, result);
        EXPECT_EQ(result.isValid(), c.expected.isValid()) << c.name;
        // The value is compared only when one is expected, as text, so the integer limit 0 matches
        // "0" and is still distinct from null.
        if (c.expected.isValid()) {
            EXPECT_EQ(result.toString(), c.expected.toString()) << c.name;
        }
    }
}

TEST_F(CachedTablesTest, LookupCachedWithoutTheFileLeavesTheResultAlone) {
    // Unlike a filter that matches no row, a missing file does not touch the result, so a caller
    // can preset a default such as this 42.
    QVariant result = 42;
    LookupCached("seg05.data", "url_xml_upload", "", result);
    EXPECT_EQ(result, QVariant(42));
}

TEST_F(CachedTablesTest, LookupCachedOfAMissingColumnIsAnError) {
    writeCentres(kCentres);
    QVariant result = 1;
    // Caught by hand instead of with EXPECT_THROW because the message has to name the missing
    // column.
    try {
        LookupCached("seg07.data", "coluna_inexistente", "nome = 'VELDRA'", result);
        ADD_FAILURE() << "no error";
    } catch (const DataSetError& e) {
        EXPECT_TRUE(e.message().contains("coluna_inexistente", Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    // The error comes before anything is stored, so the caller's value survives.
    EXPECT_EQ(result, QVariant(1));
}

// Whatever is not exactly "SIM" refuses: other case, "NÃO", null or no row. The centre's name is
// compared by case as well, while the permission's column name is not.
TEST_F(CachedTablesTest, CentreAllowsOnlyAnExactSim) {
    writeCentres(kCentres);
    struct Case {
        const char* name;
        QString centre;
        QString permission;
        bool allowed;
    };
    const Case cases[] = {
        {"SIM", "VELDRA", "excluir_pedido", true},
        {"lower-case sim", "VELDRA", "troca_cliente", false},
        {"NÃO", QString::fromUtf8("CD D'ÁGUA"), "excluir_pedido", false},
        {"quoted centre name, SIM", QString::fromUtf8("CD D'ÁGUA"), "TROCA_CLIENTE", true},
        {"null", "DUNAS", "excluir_pedido", false},
        {"centre without a row", "ESTRELA", "excluir_pedido", false},
        {"centre name differs in case", "veldra", "excluir_pedido", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentreAllows(c.centre, c.permission), c.allowed) << c.name;
    // the boleto window names the row by "CD"
    EXPECT_TRUE(CentreAllows("1", "excluir_pedido", "CD"));
    // Row 2 is CD D'ÁGUA with "NÃO", whereas row 1 is VELDRA with "SIM", so the two calls prove
    // that the right row is picked by number.
    EXPECT_FALSE(CentreAllows("2", "excluir_pedido", "CD"));
}

TEST_F(CachedTablesTest, CentreAllowsWithoutTheFileRefuses) {
    // No file is written here; the missing table must refuse quietly, without an error. The column
    // name constant is UTF-16, hence the conversion.
    EXPECT_FALSE(CentreAllows("VELDRA", QString::fromUtf16(permission::ExcluirPedido)));
}

TEST_F(CachedTablesTest, EveryCheckReadsTheFileAnew) {
    writeCentres(kCentres);
    QString current = "VELDRA";
    EXPECT_TRUE(CentreAllows(current, "excluir_pedido"));
    // the user switches the selector to another centre
    current = QString::fromUtf8("CD D'ÁGUA");
    EXPECT_FALSE(CentreAllows(current, "excluir_pedido"));
    // the host rewrites the file while the module is open
    QList<Centre> changed = kCentres;
    // Both centres swap their answer, CD D'ÁGUA from "NÃO" to "SIM" and VELDRA from "SIM" to null,
    // so a result remembered from before would fail in either direction.
    changed[1].excluirPedido = "SIM";
    changed[0].excluirPedido = QVariant();
    writeCentres(changed);
    EXPECT_TRUE(CentreAllows(current, "excluir_pedido"));
    EXPECT_FALSE(CentreAllows("VELDRA", "excluir_pedido"));
}

TEST_F(CachedTablesTest, FillFieldListByNameOrLabel) {
    writeCentres(kCentres);
    auto data = OpenCachedTable("seg07.data");
    data->fieldByName("NOME")->setDisplayLabel("Centro");
    // The stale entry must be gone afterwards: the list is replaced, not extended, so its size is
    // the six fields.
    QList<FieldListEntry> list{{"stale", nullptr}};
    FillFieldList(*data, list, false);
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[0].text, "Centro");
    EXPECT_EQ(list[1].text, "DB"); // no label: the name
    EXPECT_EQ(list[3].field, data->fieldByName("TROCA_CLIENTE"));
    // With true the names are used even where a label is set, and they keep the case in which they
    // were declared, as "troca_cliente" shows.
    FillFieldList(*data, list, true);
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[0].text, "NOME");
    EXPECT_EQ(list[3].text, "troca_cliente");
    EXPECT_EQ(list[5].field, data->fields(5));
}

TEST_F(CachedTablesTest, FillFieldListIntoAComboBox) {
    writeCentres(kCentres);
    auto data = OpenCachedTable("seg07.data");
    data->fieldByName("LIMITE_FAT_ENTRADA")->setDisplayLabel("Limite (dias)");
    QComboBox box;
    // One old item plus six fields would make seven, so the count of six proves that the box is
    // emptied first.
    box.addItem("antigo");
    FillFieldList(*data, box, false);
    ASSERT_EQ(box.count(), 6);
    EXPECT_EQ(box.itemText(4), "Limite (dias)");
    // The item leads back to the field itself, so callers need not search by the visible text,
    // which may be a label.
    EXPECT_EQ(fieldOfItem(box, 4), data->fieldByName("limite_fat_entrada"));
    EXPECT_EQ(fieldOfItem(box, 0), data->fields(0));
    // An item added by other code carries no field, and the lookup must give null for it.
    box.addItem("sem campo");
    EXPECT_EQ(fieldOfItem(box, 6), nullptr);
}

TEST_F(CachedTablesTest, ADamagedFileIsAClearErrorNotARefusalOrACrash) {
    writeCentres(kCentres);
    QFile file(tempData() + "/seg07.data");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    file.resize(whole.size() / 2); // cut in the middle of the rows
    file.close();
    // A damaged file must throw, whereas a missing one returns false. A silent refusal would look
    // like a permission that was not granted.
    EXPECT_THROW(CentreAllows("VELDRA", "excluir_pedido"), varnelo::dataset::PacketError);
    QVariant result = "untouched";
    EXPECT_THROW(LookupCached("seg07.data", "DB", "", result), varnelo::dataset::PacketError);
    // The packet is rejected before the result is written, so no partial value reaches the caller.
    EXPECT_EQ(result, QVariant("untouched"));
    EXPECT_THROW(OpenCachedTable("seg07.data"), varnelo::dataset::PacketError);
}
