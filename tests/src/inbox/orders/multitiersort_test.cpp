// The query re-sort of a grid whose connection goes through the gateway: the rows are sorted where
// they are, by the fields at the clicked positions. Needs the private Firebird server.
#include "host/gateway/gatewayserver.h"
#include "platform/firebird/attachment.h"
#include "platform/ui/scriptedprompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/gridsorter.h"
#include "tests/src/db/dbtestsupport.h"

#include <gtest/gtest.h>

using namespace varnelo;

// Sorts by column B while the statement orders by A. The values run in opposite directions (1 z, 2
// y, 3 x), so the joined B values show which sort is in force.
TEST(MultiTierSort, IndexSortByTheFieldsAtThePositions) {
    dbtest::Server server = dbtest::Server::fromEnvironment();
    const QString database =
        server.createDatabase("inboxsort", {"create table t (a integer, b varchar(10))"});
    {
        firebird::Attachment att;
        att.attach(database, server.user, server.password);
        // Inserted as 2, 1, 3, so the stored order matches neither sort.
        for (const char* row : {"(2, 'y')", "(1, 'z')", "(3, 'x')"})
            att.executeImmediate(QString("insert into t (a, b) values ") + row);
        att.detach();
    }
    gateway::GatewayConfig config;
    // Port 0 lets the system pick a free port, so the address is known only after start() and the
    // settings are written after that.
    config.port = 0;
    config.databases.insert("veldra", database);
    gateway::GatewayServer gw(config, [](const std::string&) {});
    gw.start();
    dbtest::SettingsFile ini;
    ini.write(QStringLiteral("WebServerActive=1\r\nURLBase=%1").arg(QString::fromStdString(gw.baseUrl())));
    dbtest::RecordingHooks hooks;
    db::TInfoIBDatabase db;
    db.setHostSettings(ini.source());
    db.setUiHooks(&hooks);
    db.setDatabaseName("veldra");
    db.setLogin(server.user, server.password);
    db.open();
    // Without this check the test could pass over a direct connection and prove nothing about the
    // gateway.
    ASSERT_TRUE(db.multiTier());
    db::TInfoIBTransaction tr(&db);
    db::TInfoIBQuery q(&db, &tr);
    q.setSQL("select a, b from t order by a");
    q.OpenSQL();
    const auto bs = [&q] {
        QString out;
        for (q.first(); !q.eof(); q.next())
            out += q.fieldByName("B")->asString();
        return out;
    };
    ASSERT_EQ(bs(), "zyx"); // by A
    ui::ScriptedPrompts prompts;
    // B descending gives z, y, x, the same as A ascending; the ascending sort below is the one
    // that visibly moves the rows.
    inbox::GridSorter::querySort(q, "2 DESC", prompts);
    EXPECT_EQ(bs(), "zyx");
    EXPECT_EQ(q.SQL(), "select a, b from t order by a"); // the statement is not touched
    inbox::GridSorter::querySort(q, "2", prompts);
    EXPECT_EQ(bs(), "xyz");
    // There is no ninth field: the rows stay as they were and one message is shown.
    inbox::GridSorter::querySort(q, "9", prompts);
    EXPECT_EQ(bs(), "xyz");
    ASSERT_EQ(prompts.informations().size(), 1);
    EXPECT_TRUE(prompts.informations()[0].startsWith("Não é possível ordenar por essa coluna: "));
    // Stopped before the drop, because Firebird refuses to drop a database that is still in use by
    // others.
    gw.stop();
    server.dropDatabase(database);
}
