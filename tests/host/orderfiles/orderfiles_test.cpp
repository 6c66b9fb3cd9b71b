// The order-file service on loopback, over real HTTP and real files: the listing of a centre, an
// items file read back, and paths that would leave the service's folder refused.

#include "host/orderfiles/orderfilesserver.h"
#include "platform/net/httpclient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo;

namespace {

class OrderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath("pedidos");
        QDir().mkpath(root + "/veldra/mai-2013/0012");
        QDir().mkpath(root + "/ostrel");
        write(root + "/veldra/PED00122013051514300500000100012345.xml", "<pedido/>");
        write(root + "/veldra/PED00072013060108000000000200000100.xml", "<pedido/>");
        write(root + "/veldra/notas.txt", "x");
        write(root + "/veldra/mai-2013/0012/PED00122013041014300500000100012345.ixml", "<xml>itens</xml>");
        write(dir.filePath("segredo.ixml"), "secret");
        QFile::link(dir.filePath("segredo.ixml"), root + "/veldra/link.ixml");
        orderfiles::OrderFilesOptions o;
        o.root = root;
        server = std::make_unique<orderfiles::OrderFilesServer>(o);
        server->start();
        base = QString::fromStdString(server->baseUrl());
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << path.toStdString();
    }

    net::HttpResponse post(const char* op, const net::FormFields& fields) {
        return client.postForm(base + "/" + op, fields);
    }

    QTemporaryDir dir;
    QString root;
    std::unique_ptr<orderfiles::OrderFilesServer> server;
    QString base;
    net::HttpClient client;
};

} // namespace

TEST_F(OrderFiles, ListsTheCentresWaitingFiles) {
    EXPECT_TRUE(base.startsWith("http://127.0.0.1:")) << base.toStdString();
    auto r = post("listaarquivos", {{"loja", "VELDRA"}, {"filtro", "*.xml"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "veldra\\PED00072013060108000000000200000100.xml\r\n"
                      "veldra\\PED00122013051514300500000100012345.xml\r\n");
    // A centre without waiting files, and one without a folder, answer an empty body.
    for (const char* centre : {"ostrel", "nenhuma"}) {
        r = post("listaarquivos", {{"loja", centre}, {"filtro", "*.xml"}});
        EXPECT_EQ(r.status, 200) << centre;
        EXPECT_TRUE(r.body.isEmpty()) << centre;
    }
}

TEST_F(OrderFiles, ReadsAnItemsFile) {
    auto r = post("lerxml", {{"arq", "veldra\\mai-2013\\0012\\PED00122013041014300500000100012345.ixml"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "<xml>itens</xml>");
    r = post("lerxml", {{"arq", "veldra\\mai-2013\\0012\\nada.ixml"}});
    EXPECT_EQ(r.status, 404);
}

TEST_F(OrderFiles, PathsOutsideTheFolderAreRefused) {
    const char* paths[] = {"..\\segredo.ixml",  "veldra\\..\\..\\segredo.ixml",
                           "../segredo.ixml",   "/etc/passwd",
                           "C:\\segredo.ixml",  "veldra\\\\x.ixml",
                           "veldra\\link.ixml", ""};
    for (const char* p : paths) {
        auto r = post("lerxml", {{"arq", p}});
        EXPECT_EQ(r.status, 400) << p;
        EXPECT_FALSE(r.body.contains("secret")) << p;
    }
    for (const char* centre : {"..", "veldra/..", "a\\b"}) {
        auto r = post("listaarquivos", {{"loja", centre}, {"filtro", "*.xml"}});
        EXPECT_EQ(r.status, 400) << centre;
    }
    auto r = post("listaarquivos", {{"loja", "veldra"}, {"filtro", "../*"}});
    EXPECT_EQ(r.status, 400);
}

TEST_F(OrderFiles, OnlyFormPostsOfKnownOperations) {
    EXPECT_EQ(post("apagar", {{"arq", "x"}}).status, 404);
    EXPECT_EQ(client.post(base + "/lerxml", "<x/>", "text/xml").status, 405);
    // Bodies are capped well below what a form of two fields needs.
    EXPECT_EQ(post("lerxml", {{"arq", QByteArray(200000, 'a')}}).status, 413);
}
