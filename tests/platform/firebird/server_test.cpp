// Against the private test server named by VARNELO_FB_*: what only a real server checks.

#include "fbtestdatabase.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

using namespace varnelo::firebird;
using varnelo::firebird::test::ServerSettings;

namespace {

// Gives each test a database of its own on the server, created in SetUp and dropped in TearDown.
// The failure recorded for missing settings is not fatal, so GoogleTest still runs the test body;
// that is why the tests begin by asserting ok.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ok = varnelo::firebird::test::serverSettings(server);
        if (!ok)
            return;
        // The random identifier keeps database names apart when several runs share the folder.
        file = QDir(server.dataDir)
                   .filePath(QStringLiteral("fbtest-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128)));
        // Firebird's host:path form, for example localhost/3051:/folder/file.fdb, sends the
        // connection through the server instead of opening the file directly.
        name = server.host + QLatin1Char(':') + file;
        Attachment a;
        a.create(name, server.user, server.password, 8192, QStringLiteral("WIN1252"));
        a.executeImmediate(QStringLiteral("create table t (s varchar(10))"));
    }
    void TearDown() override {
        if (!ok)
            return;
        // Dropping needs a connection, so this attaches again; the attachments made by the tests
        // are locals and are already gone. An error becomes a test failure here instead of
        // escaping from TearDown.
        try {
            Attachment a;
            a.attach(name, server.user, server.password);
            a.dropDatabase();
        } catch (const varnelo::Error& e) {
            ADD_FAILURE() << "drop: " << e.message().toStdString();
        }
    }
    bool ok = false;
    ServerSettings server;
    QString file;
    QString name;
};

TEST_F(ServerTest, WrongPasswordIsRefusedWithAClearMessage) {
    ASSERT_TRUE(ok);
    Attachment a;
    try {
        a.attach(name, server.user, server.password + QStringLiteral("x"));
        FAIL() << "attached with a wrong password";
    } catch (const DatabaseError& e) {
        // 28000 is the standard SQLSTATE for an invalid authorization.
        EXPECT_EQ(e.sqlState(), QStringLiteral("28000"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Your user name and password are not defined")))
            << e.message().toStdString();
        // The right password is part of the wrong one sent, so a message quoting what was sent
        // would be caught here.
        EXPECT_FALSE(e.message().contains(server.password)) << "the password leaked into the message";
    }
    EXPECT_FALSE(a.isConnected());
}

TEST_F(ServerTest, ServerConnectionGoesOverTcpAndKeepsWin1252Bytes) {
    ASSERT_TRUE(ok);
    Attachment a;
    a.attach(name, server.user, server.password);
    Transaction t(a);
    t.start();
    // The server's monitoring table tells how this very connection arrived. Only the prefix is
    // compared, because the value also names the IP version, as in TCPv4 or TCPv6.
    Statement proto(
        t,
        QStringLiteral(
            "select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection"));
    proto.openCursor();
    ASSERT_TRUE(proto.fetch());
    EXPECT_TRUE(proto.value(0).toString().startsWith(QStringLiteral("TCP")))
        << proto.value(0).toString().toStdString();
    Statement ins(t, QStringLiteral("insert into t values (:s)"));
    ins.setParameter(QStringLiteral("s"), QString::fromUtf8("NÃO €"));
    ins.execute();
    // The cast to octets returns the stored bytes without character conversion, so the two columns
    // check the decoded text and the WIN1252 encoding separately: Ã must be C3 and the euro sign
    // 80.
    Statement sel(t, QStringLiteral("select s, cast(s as varchar(10) character set octets) from t"));
    sel.openCursor();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value(0).toString(), QString::fromUtf8("NÃO €"));
    EXPECT_EQ(sel.value(1).toByteArray(), QByteArray("N\xC3O \x80"));
    t.commit();
}

TEST_F(ServerTest, UnknownUserIsRefusedToo) {
    ASSERT_TRUE(ok);
    Attachment a;
    EXPECT_THROW(a.attach(name, QStringLiteral("NOBODY_HERE"), QStringLiteral("secret")), DatabaseError);
}

} // namespace
