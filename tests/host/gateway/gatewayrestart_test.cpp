// After the Firebird server restarts, the attachments the gateway had pooled are dead: each is
// found so before its statement is sent, dropped, and the request goes to a new login. Runs its own
// server (scripts/fbserver.sh), so the restart disturbs no other test.

#include "gatewayprogram.h"

#include <QProcess>
#include <QTcpServer>
#include <atomic>
#include <thread>
#include <vector>

using namespace varnelo;
using namespace gwtest;

namespace {

class GatewayRestart : public GatewayProgram {
protected:
    void SetUp() override {
        ASSERT_TRUE(fbDir.isValid());
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        fbPort = probe.serverPort();
        probe.close();
        fbPassword = QUuid::createUuid().toString(QUuid::Id128).left(16);
        ASSERT_EQ(server("start"), 0);
        host = QStringLiteral("localhost/%1").arg(fbPort);
        user = "SYSDBA";
        password = fbPassword;
        database = host + u':' + fbDir.path() + "/data/restart.fdb";
        createDatabase();
    }
    void TearDown() override {
        GatewayProgram::TearDown();
        server("stop");
    }
    int server(const char* command) {
        QProcess p;
        p.start("bash",
                {VARNELO_FBSERVER_SCRIPT, command, fbDir.path(), QString::number(fbPort), fbPassword});
        p.waitForFinished(60000);
        if (p.exitCode() != 0)
            ADD_FAILURE() << p.readAllStandardError().toStdString();
        return p.exitCode();
    }
    // `n` requests from 8 clients at once; returns how many were answered with rows.
    int burst(const QString& base, int n) {
        std::atomic<int> ok{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < 8; ++c)
            clients.emplace_back([&, c] {
                net::HttpClient client;
                for (int i = c; i < n; i += 8) {
                    const auto r = client.postForm(base + "/izavwebserver.dll/sql",
                                                   {{"z", "false"},
                                                    {"db", "veldra"},
                                                    {"u", user.toUtf8()},
                                                    {"p", password.toUtf8()},
                                                    {"q", "select s from t where id = 2"}});
                    if (r.status == 200 && r.body.contains("dois") && !r.body.contains(kTitle))
                        ++ok;
                    else
                        failures += QString::fromUtf8(r.body.left(300)) + "\n";
                }
            });
        for (auto& t : clients)
            t.join();
        return ok;
    }
    QTemporaryDir fbDir;
    int fbPort = 0;
    QString fbPassword;
    QString failures;
};

} // namespace

TEST_F(GatewayRestart, DeadPooledAttachmentsAreReplacedBeforeTheStatementRuns) {
    const QString base = start("attachment_lifetime_s = 600\nattachment_idle_s = 600");
    ASSERT_EQ(burst(base, 40), 40) << failures.toStdString();
    ASSERT_EQ(server("stop"), 0);
    ASSERT_EQ(server("start"), 0);
    EXPECT_EQ(burst(base, 40), 40) << failures.toStdString();
    // Writes too: each ran exactly once.
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(sql(base, "false", QStringLiteral("insert into t values (%1, 'x')").arg(i)).status, 200);
    ASSERT_EQ(server("stop"), 0);
    ASSERT_EQ(server("start"), 0);
    EXPECT_EQ(sql(base, "false", "insert into t values (30, 'y')").body, QByteArray());
    EXPECT_EQ(scalar("select count(*) from t").toInt(), 13);
}
