// The order-file service on loopback, over real HTTP and real files: the listing of a centre, an
// items file read back, and paths that would leave the service's folder refused.

#include "host/orderfiles/orderfilesserver.h"
#include "platform/dataset/recordsetxmlreader.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/firebird/attachment.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "platform/net/httpclient.h"
#include "schema/schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo;

namespace {

// Exercises the order-file server from both sides: requests go in over HTTP through post(), and
// their effects are checked in the folder tree under root and, through row(), in the centre's
// database. A waiting order lies directly in its centre's folder; a successful import writes it to
// the database, moves it to a month and seller folder and puts an items file beside it, which
// lerxml then serves. Each test gets a new tree, database and server, so counts start from zero.
// SetUp builds the tree and the database first, then starts the server, and only then asks for its
// base URL.
class OrderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The service's folder is one level below the temporary folder, which leaves room for
        // files that exist but lie outside it: segredo.ixml and the database itself.
        root = dir.filePath("pedidos");
        QDir().mkpath(root + "/veldra/mai-2013/0012");
        // This centre has a folder but gets no entry in o.centres, so it can be listed, with
        // nothing waiting, while an import for it must be refused.
        QDir().mkpath(root + "/ostrel");
        // The waiting files hold an empty order, which is enough for listing by name. The import
        // test overwrites this one with a full order.
        write(root + "/veldra/PED00122013051514300500000100012345.xml", "<pedido/>");
        write(root + "/veldra/PED00072013060108000000000200000100.xml", "<pedido/>");
        write(root + "/veldra/notas.txt", "x");
        write(root + "/veldra/mai-2013/0012/PED00122013041014300500000100012345.ixml", "<xml>itens</xml>");
        write(dir.filePath("segredo.ixml"), "secret");
        // A link inside the folder to a file outside it: nothing in the path's text looks wrong,
        // so refusing it takes a look at where the link leads.
        QFile::link(dir.filePath("segredo.ixml"), root + "/veldra/link.ixml");
        database = dir.filePath("veldra.fdb");
        schema::createCentreDatabase(database, "SYSDBA", {});
        orderfiles::OrderFilesOptions o;
        o.root = root;
        o.centres.insert("veldra", {database, "SYSDBA", {}});
        server = std::make_unique<orderfiles::OrderFilesServer>(o);
        server->start();
        base = QString::fromStdString(server->baseUrl());
    }

    // Replaces a file that already exists. The QFile closes on return, so the bytes are on disk
    // before the next request. A failed assertion leaves only this helper, not the calling test.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << path.toStdString();
    }

    net::HttpResponse post(const char* op, const net::FormFields& fields) {
        return client.postForm(base + "/" + op, fields);
    }

    // Returns the values of the first row only, or an empty list when the query finds none, so
    // callers check the size before indexing unless they select a bare count. Each call opens its
    // own attachment and transaction and therefore sees what the service has committed by then.
    QVariantList row(const QString& sql) {
        firebird::Attachment db;
        firebird::AttachOptions options;
        options.embeddedOnly = true;
        db.attach(database, "SYSDBA", {}, options);
        firebird::Transaction tr(db);
        tr.start();
        firebird::Statement st(tr, sql);
        st.openCursor();
        QVariantList values;
        if (st.fetch()) {
            for (int i = 0; i < st.columnCount(); ++i) {
                values << st.value(i);
            }
        }
        st.closeCursor();
        tr.commit();
        return values;
    }

    // Members are destroyed in reverse order, so the server is gone before the folder it works in
    // is removed.
    QTemporaryDir dir;
    QString database;
    QString root;
    std::unique_ptr<orderfiles::OrderFilesServer> server;
    QString base;
    net::HttpClient client;
};

} // namespace

TEST_F(OrderFiles, ListsTheCentresWaitingFiles) {
    EXPECT_TRUE(base.startsWith("http://127.0.0.1:")) << base.toStdString();
    auto r = post("listaarquivos", {{"loja", "veldra"}, {"filtro", "*.xml"}});
    EXPECT_EQ(r.status, 200);
    // The names come sorted, 0007 before 0012, although SetUp wrote them the other way round. Each
    // line carries the centre, a backslash and the name, and ends in CRLF; notas.txt fails the
    // filter.
    EXPECT_EQ(r.body, "veldra\\PED00072013060108000000000200000100.xml\r\n"
                      "veldra\\PED00122013051514300500000100012345.xml\r\n");
    // A centre without waiting files, and one without a folder, answer an empty body; the folder's
    // name is taken as sent.
    for (const char* centre : {"ostrel", "nenhuma", "VELDRA"}) {
        r = post("listaarquivos", {{"loja", centre}, {"filtro", "*.xml"}});
        EXPECT_EQ(r.status, 200) << centre;
        EXPECT_TRUE(r.body.isEmpty()) << centre;
    }
}

TEST_F(OrderFiles, ReadsAnItemsFile) {
    // The request uses backslashes, as the listing does, and the service maps them to the folders
    // on disk.
    auto r = post("lerxml", {{"arq", "veldra\\mai-2013\\0012\\PED00122013041014300500000100012345.ixml"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "<xml>itens</xml>");
    r = post("lerxml", {{"arq", "veldra\\mai-2013\\0012\\nada.ixml"}});
    // A well-formed path that names no file gives 404, which keeps it apart from the 400 of a
    // refused path.
    EXPECT_EQ(r.status, 404);
}

TEST_F(OrderFiles, PathsOutsideTheFolderAreRefused) {
    // The second path climbs twice from veldra, first to root and then to the folder above, where
    // segredo.ixml really exists. The others try forward slashes, an absolute path, a drive
    // letter, an empty part between two backslashes, the link, and no path at all.
    const char* paths[] = {"..\\segredo.ixml",  "veldra\\..\\..\\segredo.ixml",
                           "../segredo.ixml",   "/etc/passwd",
                           "C:\\segredo.ixml",  "veldra\\\\x.ixml",
                           "veldra\\link.ixml", ""};
    for (const char* p : paths) {
        auto r = post("lerxml", {{"arq", p}});
        EXPECT_EQ(r.status, 400) << p;
        EXPECT_FALSE(r.body.contains("secret")) << p;
    }
    // A centre must be a single folder name. "veldra/.." would end up at root, still inside the
    // service's folder, and is refused all the same, whereas an unknown but plain name just lists
    // nothing.
    for (const char* centre : {"..", "veldra/..", "a\\b"}) {
        auto r = post("listaarquivos", {{"loja", centre}, {"filtro", "*.xml"}});
        EXPECT_EQ(r.status, 400) << centre;
    }
    // The filter is held to the same rule, or a pattern could list another folder.
    auto r = post("listaarquivos", {{"loja", "veldra"}, {"filtro", "../*"}});
    EXPECT_EQ(r.status, 400);
}

TEST_F(OrderFiles, OnlyFormPostsOfKnownOperations) {
    EXPECT_EQ(post("apagar", {{"arq", "x"}}).status, 404);
    EXPECT_EQ(client.post(base + "/lerxml", "<x/>", "text/xml").status, 405);
    // Bodies are capped well below what a form of two fields needs.
    EXPECT_EQ(post("lerxml", {{"arq", QByteArray(200000, 'a')}}).status, 413);
}

namespace {

// The figures agree: 3 x 31.15 + 1 x 30.00 = 123.45. The escaped ampersand and the accented name
// test decoding, and the second item leaves out cor, which must read back as null.
const char* const kOrder =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<pedido coddh='201305151430050012VE' cliente='501' vendedor='12' data='2013-05-15'"
    " tipo='VENDA' tipo_cliente='PJ' pgto='30 DIAS' total='123.45' obs='Entregar &amp; cobrar'>\n"
    "  <item sequencia='1' codigo='1000001' nome='PNEU ARO 26' fabricante='LEVORIN' tipo='PNEU'"
    " cor='PT' tipo_pagamento='1' quantidade='3' valor_unitario='31.15' valor_original='32.00'/>\n"
    "  <item sequencia='2' codigo='1000002' nome='CÂMARA' tipo_pagamento='1' quantidade='1'"
    " valor_unitario='30.00'/>\n"
    "</pedido>\n";

} // namespace

TEST_F(OrderFiles, ImportLandsInTheCentresDatabaseAndFilesTheOrderAway) {
    const QString listed = "veldra\\PED00122013051514300500000100012345.xml";
    write(root + "/veldra/PED00122013051514300500000100012345.xml", kOrder);
    auto r = post("importarxml", {{"arquivoxml", listed.toUtf8()}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_TRUE(r.body.contains("201305151430050012VE")) << r.body.toStdString();

    // The first column, pedido, is the key that finds the same order in pedidos_mestre and its
    // lines in pedidos_produtos below.
    const QVariantList palm =
        row("select pedido, arquivo_xml, codigo_vendedor, codigo_cliente, total, status, obs "
            "from pedidos_palm where coddh = '201305151430050012VE'");
    ASSERT_EQ(palm.size(), 7);
    // The path is kept as it was sent, backslashes included, and not as the place the file is
    // moved to.
    EXPECT_EQ(palm[1].toString(), listed);
    EXPECT_EQ(palm[2].toInt(), 12);
    EXPECT_EQ(palm[3].toInt(), 501);
    EXPECT_DOUBLE_EQ(palm[4].toDouble(), 123.45);
    EXPECT_EQ(palm[6].toString(), "Entregar & cobrar");
    const QVariantList master =
        row(QStringLiteral("select coddh, total, cod_vendedor from pedidos_mestre where pedido = %1")
                .arg(palm[0].toInt()));
    ASSERT_EQ(master.size(), 3);
    EXPECT_EQ(master[0].toString(), "201305151430050012VE");
    const QVariantList lines =
        row(QStringLiteral("select count(*), sum(quantidade), min(nome) from pedidos_produtos "
                           "where cod_pedido = %1")
                .arg(palm[0].toInt()));
    // Two lines with quantities 3 + 1 = 4. CÂMARA sorts before PNEU, so min(nome) also shows that
    // the accent survived.
    EXPECT_EQ(lines[0].toInt(), 2);
    EXPECT_EQ(lines[1].toInt(), 4);
    EXPECT_EQ(lines[2].toString(), QString::fromUtf8("CÂMARA"));

    // The order left the waiting list for its month and seller folders, items file beside it.
    EXPECT_FALSE(QFile::exists(root + "/veldra/PED00122013051514300500000100012345.xml"));
    EXPECT_TRUE(QFile::exists(root + "/veldra/mai-2013/0012/PED00122013051514300500000100012345.xml"));
    // The other seller's order is still waiting, so the test looks for this name instead of
    // expecting an empty body.
    EXPECT_TRUE(post("listaarquivos", {{"loja", "veldra"}, {"filtro", "*.xml"}}).body.indexOf("PED0012") < 0);

    // Read back the way the office reads an imported order's items.
    r = post("lerxml", {{"arq", "veldra\\mai-2013\\0012\\PED00122013051514300500000100012345.ixml"}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    dataset::TClientDataSet items;
    dataset::RecordSetXmlReader::read(r.body, items);
    items.setFilter("coddh = '201305151430050012VE'");
    items.setFiltered(true);
    ASSERT_EQ(items.recordCount(), 2);
    EXPECT_EQ(items.fieldByName("SEG07.CODIGO")->asInteger(), 1000001);
    EXPECT_EQ(items.fieldByName("NOME")->asString(), "PNEU ARO 26");
    EXPECT_EQ(items.fieldByName("QUANTIDADE")->asInteger(), 3);
    EXPECT_DOUBLE_EQ(items.fieldByName("VALOR_UNITARIO")->asFloat(), 31.15);
    items.next();
    EXPECT_EQ(items.fieldByName("NOME")->asString(), QString::fromUtf8("CÂMARA"));
    EXPECT_TRUE(items.fieldByName("COR")->isNull());

    // The same order again, from a copy put back in the waiting folder, lands nowhere.
    write(root + "/veldra/PED00122013051514300500000100012345.xml", kOrder);
    // File and content are the same as the first time, so only what the first import left behind
    // can cause the refusal.
    r = post("importarxml", {{"arquivoxml", listed.toUtf8()}});
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(r.body.contains(QString::fromUtf8("já foi importado").toUtf8())) << r.body.toStdString();
    EXPECT_EQ(row("select count(*) from pedidos_palm")[0].toInt(), 1);
}

TEST_F(OrderFiles, RefusedImportsChangeNothing) {
    write(root + "/veldra/PED00122013051514300500000300000100.xml", "<pedido coddh='X' cliente='1'/>");
    write(root + "/veldra/PED00122013051514300500000400000100.xml",
          QByteArray(kOrder).replace("quantidade='3'", "quantidade='tres'"));
    // Letters stand where the year belongs while the content is a valid order, so the name alone
    // must stop it.
    write(root + "/veldra/PED0012ABCD051514300500000400000100.xml", kOrder);
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"", "Nenhum arquivo"},                                            // the import on an empty list
        {"veldra\\PED00122013051514300500000300000100.xml", "vendedor"},   // a header field missing
        {"veldra\\PED00122013051514300500000400000100.xml", "tres"},       // the database refuses a line
        {"veldra\\PED0012ABCD051514300500000400000100.xml", "posições"},   // no date in the name
        {"veldra\\PED00122013051514300500000900000100.xml", "encontrado"}, // not there
        {"..\\veldra.fdb", "fora da pasta"},
        {"ostrel\\PED00122013051514300500000100012345.xml", "loja"}, // a centre without a database
    };
    // All cases share one database, so the zero counts after the loop cover every one of them. For
    // ostrel the answer concerns the centre, although the file does not exist either.
    for (const auto& c : cases) {
        auto r = post("importarxml", {{"arquivoxml", c.path}});
        EXPECT_EQ(r.status, 400) << c.path;
        EXPECT_TRUE(r.body.contains(QByteArray(c.message))) << c.path << ": " << r.body.toStdString();
    }
    EXPECT_EQ(row("select count(*) from pedidos_palm")[0].toInt(), 0);
    // The order with quantidade='tres' has a complete header and one good item, so an empty table
    // here means that nothing of a half-done import is kept.
    EXPECT_EQ(row("select count(*) from pedidos_produtos")[0].toInt(), 0);
    // A refused order stays in the waiting folder, and no items file is left in the folder it
    // would have gone to.
    EXPECT_TRUE(QFile::exists(root + "/veldra/PED00122013051514300500000400000100.xml"));
    EXPECT_FALSE(QFile::exists(root + "/veldra/mai-2013/0012/PED00122013051514300500000400000100.ixml"));
}
