// The module's side of the order-file service against the real service on loopback: the listing
// and its name positions, the import, the items read back, and what a broken listing leaves.

#include "host/orderfiles/orderfilesserver.h"
#include "platform/net/neterror.h"
#include "platform/text/conversionerror.h"
#include "schema/schema.h"
#include "src/integrations/orderfilename.h"
#include "src/integrations/orderfilesclient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo;
using integrations::OrderFileName;
using integrations::OrderFilesClient;

namespace {

// One order with one item. Its coddh is the key the import test later passes to readItems, and its
// total of 123.45 differs from what one of the file names says, which shows where the listing
// takes its values from.
const char* const kOrder =
    "<pedido coddh='201305151430050012VE' cliente='501' vendedor='12' data='2013-05-15'"
    " total='123.45'><item sequencia='1' codigo='1000001' nome='PNEU' tipo_pagamento='1'"
    " quantidade='3' valor_unitario='31.15'/></pedido>";

// Runs the real service on a temporary directory with two centres' folders, and gives the client a
// small seller table and an empty list to fill.
class OrderFilesClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath("pedidos");
        QDir().mkpath(root + "/veldra");
        QDir().mkpath(root + "/ostrel");
        database = dir.filePath("veldra.fdb");
        schema::createCentreDatabase(database, "SYSDBA", {});
        orderfiles::OrderFilesOptions o;
        o.root = root;
        // Only veldra gets a database, which the import needs; ostrel has just an empty folder,
        // enough for a listing without rows.
        o.centres.insert("veldra", {database, "SYSDBA", {}});
        server = std::make_unique<orderfiles::OrderFilesServer>(o);
        server->start();
        // The address is taken from the running server, so the tests depend on no fixed port.
        client = std::make_unique<OrderFilesClient>(QString::fromStdString(server->baseUrl()));
        sellers.addField("CODIGO", dataset::ftInteger);
        sellers.addField("NOME", dataset::ftString, 40);
        sellers.createDataSet();
        // Seller 12 is the single known seller; a file from any other one shows what the listing
        // does with a missing name.
        sellers.append();
        sellers.fieldByName("CODIGO")->setAsInteger(12);
        sellers.fieldByName("NOME")->setAsString("JOANA");
        sellers.post();
        // Gives the list its fields before the first listing, so that tests can read columns such
        // as ARQUIVO from it.
        OrderFilesClient::defineList(list);
    }

    // Creates a file below the service's root; it is closed on return, so its bytes are on disk
    // before the client asks. A failed assertion in here ends this helper, not the test that
    // called it.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(root + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }

    // Declared first and therefore destroyed last, after the server that reads from the directory.
    QTemporaryDir dir;
    QString root;
    QString database;
    std::unique_ptr<orderfiles::OrderFilesServer> server;
    std::unique_ptr<OrderFilesClient> client;
    dataset::TClientDataSet sellers;
    dataset::TClientDataSet list;
};

} // namespace

// The name is read by position after "PED": 4 digits of seller, 14 of date and time, 6 that are
// not checked here, and 8 of total in cents. So 0012, 20130515143005, 000001 and 00012345 give
// seller 12, 15 May 2013 14:30:05 and 123.45.
TEST(OrderFileNameTest, PositionsOfTheName) {
    const OrderFileName f =
        OrderFileName::parse("C:\\pedidos\\veldra\\PED00122013051514300500000100012345.xml");
    EXPECT_EQ(f.seller, 12);
    EXPECT_EQ(f.created, QDateTime(QDate(2013, 5, 15), QTime(14, 30, 5)));
    EXPECT_DOUBLE_EQ(f.total, 123.45);
    // The items file goes into a folder for month and seller, beneath whatever path preceded the
    // name: May 2013 and seller 0012 give mai-2013\0012, with the extension changed to .ixml.
    EXPECT_EQ(OrderFileName::itemsPath("veldra\\PED00122013051514300500000100012345.xml", {}),
              "veldra\\mai-2013\\0012\\PED00122013051514300500000100012345.ixml");
    // A bare drive prefix is kept without adding a separator, and a capital extension is replaced
    // as well.
    EXPECT_EQ(OrderFileName::itemsPath("D:PED00122013121514300500000100012345.XML", {}),
              "D:dez-2013\\0012\\PED00122013121514300500000100012345.ixml");
    // The error has to quote the piece that failed: a letter in the seller, a letter O among the
    // digits of the total, month 13 in the date. The last name ends right after the seller, so the
    // quoted piece is empty.
    const struct {
        const char* name;
        const char* quoted;
    } bad[] = {{"PED0A122013051514300500000100012345.xml", "'0A12'"},
               {"PED00122013051514300500000100O12345.xml", "'00O12345'"},
               {"PED00122013133014300500000100012345.xml", "'20131330143005'"},
               {"PED0012", "''"}};
    for (const auto& b : bad) {
        try {
            OrderFileName::parse(b.name);
            // Reached only if parse() accepted the bad name; the loop then goes on to the
            // remaining cases.
            ADD_FAILURE() << b.name;
        } catch (const text::ConversionError& e) {
            EXPECT_TRUE(e.message().contains(b.quoted)) << b.name << ": " << e.message().toStdString();
        }
    }
}

TEST_F(OrderFilesClientTest, ListsTheCentreInLowerCaseWithSellerNames) {
    write("veldra/PED00122013051514300500000100012345.xml", kOrder);
    // Seller 99 is not in the table, and the name's total 00000100 means 1.00 although the content
    // says 123.45; the 1.0 expected below thus comes from the name.
    write("veldra/PED00992013060108000000000200000100.xml", kOrder);
    QList<std::pair<int, int>> steps;
    // Asked for in capitals, while the folder and the paths returned in ARQUIVO are in lower case.
    client->list("VELDRA", &sellers, list, [&](int done, int total) { steps << std::pair{done, total}; });
    ASSERT_EQ(list.recordCount(), 2);
    list.first();
    EXPECT_EQ(list.fieldByName("CODIGO")->asInteger(), 12);
    EXPECT_EQ(list.fieldByName("NOME")->asString(), "JOANA");
    EXPECT_EQ(list.fieldByName("DATA_HORA")->asDateTime(), QDateTime(QDate(2013, 5, 15), QTime(14, 30, 5)));
    EXPECT_DOUBLE_EQ(list.fieldByName("TOTAL_LOTE")->asFloat(), 123.45);
    EXPECT_EQ(list.fieldByName("ARQUIVO")->asString(), "veldra\\PED00122013051514300500000100012345.xml");
    list.next();
    EXPECT_EQ(list.fieldByName("NOME")->asString(), ""); // a seller the table lacks
    EXPECT_DOUBLE_EQ(list.fieldByName("TOTAL_LOTE")->asFloat(), 1.0);
    // One report before the first row, one after each row, and a final 0 of 0 that resets the
    // progress bar.
    EXPECT_EQ(steps, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}, {0, 0}}));

    // An empty answer gives an empty list.
    client->list("Ostrel", &sellers, list);
    EXPECT_EQ(list.recordCount(), 0);

    // A base address ending in "/", as the demo configuration has it.
    OrderFilesClient slash(QString::fromStdString(server->baseUrl()) + "/");
    slash.list("veldra", &sellers, list);
    EXPECT_EQ(list.recordCount(), 2);
}

TEST_F(OrderFilesClientTest, ABadNameEndsTheListingAndKeepsTheRowsBefore) {
    write("veldra/PED00122013051514300500000100012345.xml", kOrder);
    // The x sits among the digits of the total, so this name fails to convert; the file after it
    // must never reach the list.
    write("veldra/PED00132013051514300500000100012x45.xml", kOrder);
    write("veldra/PED00142013051514300500000100012345.xml", kOrder);
    // Starts at -1, so the 0 checked at the end proves that the callback really ran.
    int last = -1;
    EXPECT_THROW(client->list("veldra", &sellers, list, [&](int done, int) { last = done; }),
                 text::ConversionError);
    EXPECT_EQ(list.recordCount(), 1);
    EXPECT_EQ(last, 0); // the progress bar is back at 0
}

TEST_F(OrderFilesClientTest, ImportsAndReadsTheItemsBack) {
    write("veldra/PED00122013051514300500000100012345.xml", kOrder);
    client->list("veldra", &sellers, list);
    list.first();
    // The path goes back just as the listing delivered it, with its backslash.
    const QString answer = client->importFile(list.fieldByName("ARQUIVO")->asString());
    EXPECT_TRUE(answer.contains("importado")) << answer.toStdString();

    dataset::TClientDataSet items;
    client->readItems("veldra\\PED00122013051514300500000100012345.xml", "201305151430050012VE", items);
    ASSERT_EQ(items.recordCount(), 1);
    EXPECT_EQ(items.fieldByName("SEG07.CODIGO")->asInteger(), 1000001);
    EXPECT_EQ(items.fieldByName("QUANTIDADE")->asInteger(), 3);
    // An unknown order key is not an error: the dataset that held one item before is left empty.
    client->readItems("veldra\\PED00122013051514300500000100012345.xml", "OUTRO", items);
    EXPECT_EQ(items.recordCount(), 0);
}

TEST_F(OrderFilesClientTest, TheImportOnAnEmptyListStillAsks) {
    client->list("ostrel", &sellers, list);
    ASSERT_EQ(list.recordCount(), 0);
    // The service answers that no file was named; the module reports what it said.
    try {
        // With no row there is no path, so an empty name is sent on purpose; the client must pass
        // it to the service instead of stopping early.
        client->importFile(list.isEmpty() ? QString() : list.fieldByName("ARQUIVO")->asString());
        ADD_FAILURE() << "answered as a success";
    } catch (const net::NetError& e) {
        // The service's refusal arrives as a NetError that carries both the HTTP status and the
        // text of the answer.
        EXPECT_EQ(e.statusCode(), 400);
        EXPECT_TRUE(e.message().contains("Nenhum arquivo")) << e.message().toStdString();
    }
}

TEST_F(OrderFilesClientTest, AServiceThatIsDownIsANetworkError) {
    // The client already holds the address, so its request now meets a port where nobody answers.
    server->stop();
    EXPECT_THROW(client->list("veldra", &sellers, list), net::NetError);
}
