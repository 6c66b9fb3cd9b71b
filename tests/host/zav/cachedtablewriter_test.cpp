/*
 * Runs the table writer against a freshly created demo database and reads its .data files back
 * through TClientDataSet. The first test expects one row in seg00 and in seg05 and one seg07 row
 * per centre, and checks seg05 against a query on the same attachment. The second passes an
 * attachment that was never connected and expects an exception and no folder.
 */
#include "host/zav/cachedtablewriter.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/firebird/attachment.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "schema/schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnelo::dataset::TClientDataSet;

namespace {

// Owns the temporary directory the demo set is created in. The directory goes when the Demo is
// destroyed, so a test must keep it alive for as long as it uses the paths in `set`.
struct Demo {
    QTemporaryDir dir;
    varnelo::schema::DemoSet set;
    Demo() {
        varnelo::schema::DemoOptions o;
        o.orders = 10;
        o.otherCentreOrders = 3;
        o.linesPerOrder = 2;
        o.centres = 3;
        set = varnelo::schema::createDemoSet(dir.filePath("db"), o);
    }
};

} // namespace

TEST(CachedTableWriter, WritesTheThreeHostTablesFromTheCentreDatabase) {
    Demo demo;
    varnelo::firebird::Attachment db;
    db.attach(demo.set.centres[0].database, demo.set.user, demo.set.password);
    const QString folder = demo.dir.filePath("host/TempData"); // created on demand
    const QStringList files = varnelo::zavhost::CachedTableWriter(folder).writeAll(db);
    EXPECT_EQ(files.size(), 3);

    TClientDataSet seg00;
    seg00.loadFromFile(folder + "/seg00.data");
    ASSERT_EQ(seg00.recordCount(), 1);
    EXPECT_EQ(seg00.fieldByName("current_date")->asDate(), QDate::currentDate());

    // seg05 carries the configuration row as the database holds it.
    varnelo::firebird::Transaction tr(db);
    tr.start();
    varnelo::firebird::Statement conf(tr, "select url_xml_upload, cc_vales from configuracoes");
    conf.openCursor();
    ASSERT_TRUE(conf.fetch());
    TClientDataSet seg05;
    seg05.loadFromFile(folder + "/seg05.data");
    ASSERT_EQ(seg05.recordCount(), 1);
    EXPECT_EQ(seg05.fieldByName("URL_XML_UPLOAD")->asString(), conf.value(0).toString());
    EXPECT_EQ(seg05.fieldByName("cc_vales")->asString(), conf.value(1).toString());
    EXPECT_NE(seg05.findField("juros_cobranca"), nullptr);
    // Both values are compared before this point. The cursor is closed before its transaction
    // commits, and the attachment is detached last.
    conf.closeCursor();
    tr.commit();

    // seg07: one row per centre with its database, its rights and its limit.
    TClientDataSet seg07;
    seg07.loadFromFile(folder + "/seg07.data");
    EXPECT_EQ(seg07.recordCount(), demo.set.centres.size());
    for (const char* column :
         {"NOME", "DB", "CD", "excluir_pedido", "altera_pedido_original", "marca_falta", "troca_cliente",
          "trocar_prazos", "impressao_pedido_livre", "excluir_boleto", "baixar_boleto", "limite_fat_entrada"})
        EXPECT_NE(seg07.findField(column), nullptr) << column;
    for (const auto& centre : demo.set.centres) {
        // A successful locate also moves to the row, and the DB check below reads from there;
        // without the ASSERT it could compare another centre's path.
        ASSERT_TRUE(seg07.locate("NOME", centre.name)) << centre.name.toStdString();
        // Cleaned on both sides, so a doubled separator or a "." segment is not taken for a
        // difference.
        EXPECT_EQ(QDir::cleanPath(seg07.fieldByName("DB")->asString()), QDir::cleanPath(centre.database));
    }
    db.detach();
}

TEST(CachedTableWriter, NothingIsWrittenWhenTheDatabaseCannotBeRead) {
    QTemporaryDir dir;
    varnelo::firebird::Attachment empty; // not connected
    EXPECT_ANY_THROW(varnelo::zavhost::CachedTableWriter(dir.filePath("TempData")).writeAll(empty));
    // An absent folder shows that the read fails before anything is created on disk.
    EXPECT_FALSE(QDir(dir.filePath("TempData")).exists());
}
