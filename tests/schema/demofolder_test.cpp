// The demo folder rules: a rebuild replaces only the generator's own databases, a folder holding
// anything else is refused untouched, and nothing outside the folder is written. Also the same
// set made through the test server of the VARNELO_FB_* variables.

#include "schema/schemaerror.h"
#include "schematestdb.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace varnelo::schema::test {
namespace {

using firebird::Attachment;

// The tests below rely on these numbers: 25 orders in the first centre, 22 in the second, and two
// centres, which with the support database and the marker file make four folder entries.
DemoOptions tinyOptions() {
    DemoOptions o = smallOptions();
    o.orders = 25;
    o.otherCentreOrders = 22;
    o.centres = 2;
    return o;
}

// Opening with WriteOnly empties an existing file first, so a database written over this way keeps
// nothing of its old content.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The Hidden flag is needed for the marker file, whose name starts with a dot. Sorting by name
// lets two listings be compared directly.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

TEST(DemoFolder, RebuildReplacesOnlyItsOwnDatabases) {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("demo"));
    // A file with a demo name beside the folder must survive.
    writeFile(root.filePath(QStringLiteral("veldra.fdb")), "not a database, not ours");

    const DemoSet first = createDemoSet(folder, tinyOptions());
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral(".varnelo-demo"), QStringLiteral("arapiraca.fdb"),
                                            QStringLiteral("support.fdb"), QStringLiteral("veldra.fdb")}));
    {
        // The block closes the attachment before the rebuild, which refuses to replace a database
        // in use.
        Attachment db = attach(first.centres[0].database);
        // Emptying the table makes the rebuild visible: the old file would still count 0 lines
        // afterwards.
        exec(db, QStringLiteral("delete from pedidos_produtos"));
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from pedidos_produtos")).toInt(), 0);
    }
    // A database of the set left broken by an interrupted run is replaced as well.
    writeFile(QDir(folder).filePath(QStringLiteral("arapiraca.fdb")), "half-written");

    const DemoSet second = createDemoSet(folder, tinyOptions());
    EXPECT_EQ(second.folder, first.folder);
    EXPECT_EQ(entries(folder).size(), 4);
    Attachment veldra = attach(second.centres[0].database);
    EXPECT_EQ(scalar(veldra, QStringLiteral("select count(*) from pedidos_produtos")).toInt(),
              second.centres[0].lines);
    // Rules out that the comparison above passed as 0 equals 0.
    EXPECT_GT(second.centres[0].lines, 0);
    Attachment arapiraca = attach(second.centres[1].database);
    EXPECT_EQ(scalar(arapiraca, QStringLiteral("select count(*) from pedidos_palm")).toInt(), 22);
    EXPECT_EQ(readFile(root.filePath(QStringLiteral("veldra.fdb"))), QByteArray("not a database, not ours"));
}

// Without the marker the folder holds only the foreign file; with it, a complete set lies beside
// that file. Both have to be refused.
TEST(DemoFolder, RefusesAFolderWithOtherFiles) {
    const struct {
        const char* name;
        bool withMarker;
    } cases[] = {{"files in a folder it never used", false}, {"a file it did not make beside its own", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("demo"));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.withMarker)
            createDemoSet(folder, tinyOptions());
        writeFile(QDir(folder).filePath(QStringLiteral("notas.txt")), "minhas notas");
        const QStringList before = entries(folder);
        // In the case without a set this file does not exist, so both reads give an empty array
        // and the comparison still holds.
        QByteArray supportBefore = readFile(QDir(folder).filePath(QStringLiteral("support.fdb")));
        EXPECT_THROW(createDemoSet(folder, tinyOptions()), SchemaError);
        // An unchanged listing shows that the refusal came before the first removal.
        EXPECT_EQ(entries(folder), before);
        EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("notas.txt"))), QByteArray("minhas notas"));
        EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("support.fdb"))), supportBefore);
    }
}

TEST(DemoFolder, ADatabaseInUseIsNeverRemoved) {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("demo"));
    const DemoSet set = createDemoSet(folder, tinyOptions());
    // Stays attached during the second build, which is what makes that build fail.
    Attachment held = attach(set.centres[0].database);
    exec(held, QStringLiteral("insert into cds (descricao) values ('EM USO')"));
    EXPECT_THROW(createDemoSet(folder, tinyOptions()), SchemaError);
    EXPECT_TRUE(QFile::exists(set.centres[0].database));
    EXPECT_EQ(scalar(held, QStringLiteral("select count(*) from cds where descricao = 'EM USO'")).toInt(), 1);
}

TEST(DemoServer, TheSetBuildsThroughTheTestServer) {
    const ServerTarget server = ServerTarget::fromEnvironment();
    // The random part gives each run its own folder, so runs sharing one server do not meet.
    const QString folder =
        QDir(server.dataFolder)
            .filePath(QStringLiteral("schema-test-") + QUuid::createUuid().toString(QUuid::Id128));
    const DemoSet set = createDemoSet(server, folder, tinyOptions());
    // The indexes below need both centres, so the test stops here if one is missing.
    ASSERT_EQ(set.centres.size(), 2);
    EXPECT_TRUE(set.centres[0].database.startsWith(server.host + QLatin1Char(':')));
    {
        Attachment db = attach(set.centres[0].database, server.user, server.password);
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from pedidos_palm")).toInt(), 25);
        // Asks the server how this connection arrived. The first three letters suffice, as TCPv4
        // and TCPv6 both start with TCP.
        EXPECT_EQ(scalar(db, QStringLiteral("select mon$remote_protocol from mon$attachments where "
                                            "mon$attachment_id = current_connection"))
                      .toString()
                      .trimmed()
                      .left(3),
                  QStringLiteral("TCP"));
        // The centre list has to hold the same connection string that the set reports, host
        // included.
        EXPECT_EQ(scalar(db, QStringLiteral("select db from cds where descricao = 'VELDRA'")).toString(),
                  set.centres[0].database);
    }
    // Rebuilding through the server replaces the set in place.
    const DemoSet again = createDemoSet(server, folder, tinyOptions());
    Attachment support = attach(again.supportDatabase, server.user, server.password);
    EXPECT_GT(scalar(support, QStringLiteral("select count(*) from boleto_cedentes")).toInt(), 0);
    // Detached first, because a database with an open attachment cannot be dropped.
    support.detach();
    for (const QString& db :
         QStringList{again.supportDatabase, again.centres[0].database, again.centres[1].database})
        EXPECT_TRUE(dropDatabaseIfExists(db, server.user, server.password));
    // The marker has to go before the folder, as rmdir removes only an empty one.
    QFile::remove(QDir(folder).filePath(QStringLiteral(".varnelo-demo")));
    QDir().rmdir(folder);
}

} // namespace
} // namespace varnelo::schema::test
