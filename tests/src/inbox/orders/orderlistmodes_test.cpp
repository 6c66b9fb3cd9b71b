// The order list's statement on a demo centre of the private server, opened directly and through
// the gateway on loopback: the filter dialog's columns, and a selection file holding characters of
// code page 1252.
#include "host/gateway/gatewayserver.h"
#include "platform/core/error.h"
#include "platform/ui/scriptedprompts.h"
#include "schema/schema.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/orderlistquery.h"
#include "src/inbox/queryfilter.h"
#include "src/inbox/selectionlist.h"
#include "tests/src/db/dbtestsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

using namespace varnelo;
using inbox::OrderFilters;
using inbox::OrderListQuery;
using inbox::QueryFilter;

namespace {

// A fixed day on which both the demo data and the filters are based, so the results do not depend
// on when the tests run.
const QDate kReference(2026, 12, 23);

// One demo centre on the server and a gateway in front of it, for the whole program.
struct Centre {
    // The order of the steps matters: the demo set yields the database path for the gateway's
    // configuration, and the gateway has to be running before its base URL is written to the
    // settings.
    Centre() : server(schema::ServerTarget::fromEnvironment()) {
        // The random part of the folder name keeps test programs running at the same time out of
        // each other's data.
        folder = server.dataFolder + QStringLiteral("/inbox-modes-") +
                 QUuid::createUuid().toString(QUuid::Id128).left(12);
        schema::DemoOptions o;
        // A fixed seed, like the fixed date, is there to give the same orders on each run.
        o.seed = 4242;
        o.referenceDate = kReference;
        o.orders = 120;
        o.otherCentreOrders = 5;
        o.linesPerOrder = 4;
        o.centres = 1;
        const schema::DemoSet set = schema::createDemoSet(server, folder, o);
        database = set.centres[0].database;
        firstOrder = set.centres[0].firstOrder;
        gateway::GatewayConfig config;
        // Port 0 lets the system choose a free port, so the clients must take the address from
        // baseUrl() after the start.
        config.port = 0;
        // Gateway connections ask for the name "veldra", and this entry maps it to the real
        // database.
        config.databases.insert("veldra", database);
        gw = std::make_unique<gateway::GatewayServer>(config, [](const std::string&) {});
        gw->start();
        settings.write(
            QStringLiteral("WebServerActive=1\r\nURLBase=%1").arg(QString::fromStdString(gw->baseUrl())));
    }
    ~Centre() {
        // The gateway serves the demo database, so it is stopped before the folder is deleted.
        gw->stop();
        QDir(folder).removeRecursively();
    }
    // A connection in the mode asked for.
    std::unique_ptr<db::TInfoIBDatabase> connect(bool multiTier) const {
        // In gateway mode the connection gets the settings source and the mapped name; in direct
        // mode it gets the database path itself. Login and open are the same for both.
        auto conn = std::make_unique<db::TInfoIBDatabase>();
        if (multiTier) {
            conn->setHostSettings(settings.source());
            conn->setDatabaseName("veldra");
        } else {
            conn->setUseRegProps(false);
            conn->setDatabaseName(database);
        }
        conn->setLogin(server.user, server.password);
        conn->open();
        // Confirms that the requested mode took effect; otherwise the gateway run could pass over
        // a direct connection unnoticed.
        EXPECT_EQ(conn->multiTier(), multiTier);
        return conn;
    }

    schema::ServerTarget server;
    QString folder;
    QString database;
    int firstOrder = 0;
    std::unique_ptr<gateway::GatewayServer> gw;
    dbtest::SettingsFile settings;
};

Centre& centre() {
    // Built at the first call and kept until the program ends, so creating the demo set is paid
    // for once. The tests share it, and what one commits stays visible to those that follow.
    static Centre c;
    return c;
}

// Covers 23 November to 23 December 2026, both days included, as BETWEEN takes in its two ends.
OrderFilters lastMonth() {
    OrderFilters f;
    f.data1 = kReference.addDays(-30);
    f.data2 = kReference;
    return f;
}

void open(db::TInfoIBQuery& q, const OrderListQuery::Statement& st) {
    // The same query object is reopened for each case, so it is closed before its text changes.
    // Parameters are set after setSQL() because their names come from the new text.
    q.close();
    q.setSQL(st.sql);
    for (const auto& [name, value] : st.params)
        q.ParamByName(name).setValue(value);
    q.OpenSQL();
}

class OrderListModes : public ::testing::TestWithParam<bool> {};

// Every column the filter dialog offers filters as the grid shows it: the note (a column of two
// joined tables' name), the computed sheets, load date and stock reservation, a client column.
TEST_P(OrderListModes, FilterDialogColumnsFilterAsShown) {
    dbtest::RecordingHooks hooks;
    auto conn = centre().connect(GetParam());
    conn->setUiHooks(&hooks);
    db::TInfoIBTransaction tr(conn.get());
    db::TInfoIBQuery q(conn.get(), &tr);
    // Load dates are filled in only when CARREGADO is asked for without "all statuses". The other
    // two statuses bring in further rows, giving the filters something to drop.
    OrderFilters withLoads = lastMonth();
    withLoads.allStatuses = false;
    withLoads.statuses = QStringList{"CARREGADO", "APTO", "EMBALADO"};
    // Each case pairs a condition for the server with a check of the same rule on the rows that
    // come back. The date is given day first, as text, unlike the month-first dates in the
    // statement.
    const struct {
        const char* field;
        QueryFilter::Condition condition;
        QString value;
        std::function<bool(const dataset::TField&)> holds;
    } cases[] = {
        {"OBS", QueryFilter::Contenha, "PELA MANH",
         [](const dataset::TField& f) { return f.asString().contains("PELA MANH"); }},
        {"QTD_FOLHAS", QueryFilter::Igual, "1", [](const dataset::TField& f) { return f.asInteger() == 1; }},
        {"DATA_ABERTURA", QueryFilter::MaiorOuIgual, kReference.addDays(-30).toString("dd/MM/yyyy"),
         [](const dataset::TField& f) { return !f.isNull() && f.asDate() >= kReference.addDays(-30); }},
        {"RESERVA_ESTOQUE", QueryFilter::Igual, "SIM",
         [](const dataset::TField& f) { return f.asString() == "SIM"; }},
        {"CIDADECLIENTE", QueryFilter::Contenha, "A",
         [](const dataset::TField& f) { return f.asString().contains('A'); }},
    };
    // Each case starts from a freshly opened list, so no filter carries over from the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        open(q, OrderListQuery::build(withLoads));
        const int all = q.recordCount();
        QueryFilter filter;
        ASSERT_TRUE(filter.apply(q, *q.fieldByName(c.field), c.condition, c.value));
        ASSERT_GT(q.recordCount(), 0);
        // The filter has to drop some rows too; one that matched the whole list would prove
        // nothing.
        EXPECT_LT(q.recordCount(), all);
        for (q.first(); !q.eof(); q.next())
            EXPECT_TRUE(c.holds(*q.fieldByName(c.field))) << q.fieldByName("PEDIDO")->asInteger();
        // Removing the filter must bring back the full count with no new call to open().
        filter.remove(q);
        EXPECT_EQ(q.recordCount(), all);
    }
}

// A filter the server cannot run says why, and the list comes back whole and unfiltered.
TEST_P(OrderListModes, FilterThatCannotRunSaysSo) {
    dbtest::RecordingHooks hooks;
    auto conn = centre().connect(GetParam());
    conn->setUiHooks(&hooks);
    db::TInfoIBTransaction tr(conn.get());
    db::TInfoIBQuery q(conn.get(), &tr);
    open(q, OrderListQuery::build(lastMonth()));
    const int all = q.recordCount();
    QueryFilter filter;
    try {
        filter.apply(q, *q.fieldByName("PEDIDO"), QueryFilter::Igual, "ABC");
        // Reached only if apply() returned normally; the wanted path is the catch below.
        ADD_FAILURE() << "a number filter on text ran";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível filtrar por \"PEDIDO\""))
            << e.message().toStdString();
    }
    // After the failure the filter must not count as active, and the query must be open again with
    // all its rows.
    EXPECT_FALSE(filter.filtered(q));
    EXPECT_EQ(q.recordCount(), all);
}

// A selection file written in code page 1252 with € and Š in an order's CODDH finds that order.
TEST_P(OrderListModes, SelectionFileInCodePage1252FindsItsOrder) {
    const int pedido = centre().firstOrder + 1;
    // Each mode writes its own CODDH. The centre is shared, so with one common value the second
    // run could pass on what the first had left there.
    const QString coddh =
        GetParam() ? QStringLiteral("GW€Š%1").arg(pedido) : QStringLiteral("DI€Š%1").arg(pedido);
    {
        // The value is written over a direct connection in both modes. The commit and the end of
        // this block come before the reading connection opens, so that one sees the new CODDH.
        auto conn = centre().connect(false);
        db::TInfoIBTransaction tr(conn.get());
        db::TInfoIBQuery u(conn.get(), &tr);
        u.setSQL("update pedidos_palm set coddh = :XCODDH where pedido = :XPEDIDO");
        u.ParamByName("XCODDH").setValue(coddh);
        u.ParamByName("XPEDIDO").setValue(pedido);
        u.ExecSQL();
        tr.CommitWork();
    }
    auto conn = centre().connect(GetParam());
    db::TInfoIBTransaction tr(conn.get());
    db::TInfoIBQuery q(conn.get(), &tr);
    q.setSQL("select codigo_cliente, data from pedidos_palm where pedido = :XPEDIDO");
    q.ParamByName("XPEDIDO").setValue(pedido);
    q.OpenSQL();
    // An entry is made of the CODDH, client, order number and date, so the client and date are
    // read back from the order itself.
    const QString line = inbox::SelectionList::entry(coddh, q.fieldByName("CODIGO_CLIENTE")->asLargeInt(),
                                                     pedido, q.fieldByName("DATA")->asDate());
    QTemporaryDir dir;
    const QString path = dir.filePath("CAIXAENTRADA.selist");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes = line.toUtf8();
        // In UTF-8 the € takes three bytes and the Š two; in code page 1252 each is a single byte,
        // 0x80 and 0x8A. The swap therefore shortens the line by three bytes.
        bytes.replace("€", "\x80").replace("Š", "\x8a");
        // A replacement that did not happen would leave the line longer than 60 bytes, so this
        // guards the test data itself.
        ASSERT_EQ(bytes.size(), 60);
        f.write(bytes + "\r\n");
    }
    ui::ScriptedPrompts prompts;
    prompts.answerNo();
    inbox::SelectionList selection;
    selection.setFilePath(path);
    selection.load(prompts);
    // The bytes from the file must decode to exactly the text that entry() made, including € and
    // Š.
    ASSERT_EQ(selection.entries(), QStringList{line});
    OrderFilters f = lastMonth();
    // The selection enters the statement as a ready condition. Of the whole month only the one
    // selected order may remain.
    f.selection = selection.condition();
    open(q, OrderListQuery::build(f));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("PEDIDO")->asInteger(), pedido);
    EXPECT_EQ(q.fieldByName("CODDH")->asString(), coddh);
}

// Runs each test above twice, false for the direct connection and true for the gateway, and puts
// the mode into the test's name.
INSTANTIATE_TEST_SUITE_P(Modes, OrderListModes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Gateway" : "Direct";
                         });

} // namespace
