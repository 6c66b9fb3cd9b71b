// The module opened in multi-tier mode: every statement goes through the gateway, and the order
// list stays empty until the user asks for it.

#include "exportsdecl.h"
#include "host/gateway/gatewayserver.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "platform/ui/scriptedprompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/inbox/tformprincipal.h"
#include "src/plugin/entry/modulestartup.h"
#include "src/plugin/entry/modulestate.h"
#include "tests/support/envguard.h"
#include "tests/support/moduleenvironment.h"
#include "tests/support/smtpsink.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using varnelo::plugin::entry::ModuleState;

namespace {

// A centre and its support database on the test server, reached through the gateway on loopback,
// with the host's settings and cached tables in a folder of their own.
struct GatewaySite {
    // Starts the gateway before the settings file is written, because that file carries the
    // gateway's URL. It throws when the server, the gateway or the file fails, so the tests build
    // the site inside ASSERT_NO_THROW.
    GatewaySite() {
        varnelo::test::widgetApp();
        server = varnelo::schema::ServerTarget::fromEnvironment(); // needs the test server
        varnelo::schema::DemoOptions options;
        options.orders = 12;
        options.otherCentreOrders = 3;
        options.linesPerOrder = 2;
        options.centres = 2;
        // Eight characters of a fresh UUID keep the databases of repeated or parallel runs in
        // separate folders on the same server.
        const QString folder = server.dataFolder + "/entry-multitier-" +
                               QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        demo = varnelo::schema::createDemoSet(server, folder, options);

        varnelo::gateway::GatewayConfig config;
        // Port 0 lets the system pick a free port, so the real address is known only from
        // baseUrl() after start().
        config.port = 0;
        // The keys are the names a client uses in place of a path. "veldra" must match the
        // database given to callProc, and "suporte" the DBSuporte key in the settings below.
        config.databases.insert("veldra", demo.centres[0].database);
        config.databases.insert("suporte", demo.supportDatabase);
        // The log callback keeps `this`, so the site must stay at one address. It also needs
        // gatewayLog to outlive the gateway, which the order of the members ensures.
        gateway = std::make_unique<varnelo::gateway::GatewayServer>(
            config, [this](const std::string& line) { gatewayLog << QString::fromStdString(line); });
        gateway->start();

        QDir().mkpath(dir.filePath("drive_c/Zav/Bin"));
        QDir().mkpath(dir.filePath("host"));
        driveC.emplace("ZAV_DRIVE_C", dir.filePath("drive_c"));
        hostDir.emplace("ZAV_HOST_DIR", dir.filePath("host"));
        QFile ini(dir.filePath("drive_c/Zav/Bin/Zav.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("settings file not written");
        // WebServerActive and URLBase are what put the module in multi-tier mode here. The line
        // ends are CRLF and the text is Latin-1.
        ini.write(
            QStringLiteral("[General]\r\nStoreDefault=VELDRA\r\nDBSuporte=suporte\r\nWebServerActive=1\r\n"
                           "URLBase=%1\r\n")
                .arg(QString::fromStdString(gateway->baseUrl()))
                .toLatin1());
        ini.close();
        varnelo::firebird::Attachment db; // the host reads its own tables directly
        db.attach(demo.centres[0].database, demo.user, demo.password);
        // The folder has to be TempData below the one named by ZAV_HOST_DIR, because that is where
        // the module looks for its cached tables.
        varnelo::zavhost::CachedTableWriter(dir.filePath("host/TempData")).writeAll(db);
        db.detach();
    }
    ~GatewaySite() {
        // Stopped by hand because the destructor's body runs before the members are destroyed.
        // Otherwise the gateway would still be serving the databases while they are dropped.
        gateway->stop();
        for (const auto& c : demo.centres)
            varnelo::schema::dropDatabaseIfExists(c.database, demo.user, demo.password);
        varnelo::schema::dropDatabaseIfExists(demo.supportDatabase, demo.user, demo.password);
    }

    // The module opened the way the host opens it, inside `host`.
    varnelo::inbox::TFormPrincipal* open(QWidget& host) {
        host.resize(1400, 900);
        host.show();
        // The database is passed by its gateway name, not as a path; 77 is just a token for the
        // host's call-back.
        varnelo::test::callProc(QStringLiteral("Caixa de Entrada"), &host, 77, QStringLiteral("veldra"),
                                demo.user, demo.password);
        // The window is read from the module's state after the call. The cast gives null if no
        // window is stored or if it is of another class, so callers assert on the result.
        return qobject_cast<varnelo::inbox::TFormPrincipal*>(ModuleState::instance().MainWindowHandle.data());
    }

    varnelo::schema::ServerTarget server;
    varnelo::schema::DemoSet demo;
    // Declared before the gateway, so that it is destroyed after it and a late log line still has
    // a list to go to.
    QStringList gatewayLog;
    std::unique_ptr<varnelo::gateway::GatewayServer> gateway;
    QTemporaryDir dir;
    // Both guards come after `dir` and are therefore destroyed first, while the folders they point
    // to still exist.
    std::optional<EnvGuard> driveC;
    std::optional<EnvGuard> hostDir;
};

// Each entry becomes "title=field name", for example "Nome do Cliente=NOME_RAZAO", so one
// comparison checks both the shown text and the data behind it.
QStringList chooserEntries(const QComboBox& box) {
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i) + "=" + box.itemData(i).toString();
    return entries;
}

} // namespace

TEST(MultiTierStartup, OpensThroughTheGatewayWithAnEmptyOrderList) {
    // Declared outside the macro so that it outlives it, and before the other locals so that it is
    // destroyed last, after the host widget and the direct connection.
    std::unique_ptr<GatewaySite> site;
    ASSERT_NO_THROW(site = std::make_unique<GatewaySite>());
    const varnelo::schema::DemoSet& demo = site->demo;
    const QTemporaryDir& dir = site->dir;
    // A reference, not a copy: the gateway goes on adding lines while the module opens, and the
    // loop below has to see them.
    const QStringList& gatewayLog = site->gatewayLog;
    // The demo's scheduled reports go to a real SMTP server on loopback.
    SmtpSink sink(QStringLiteral("relatorios"), QStringLiteral("demo-smtp"));
    ASSERT_GT(sink.port(), 0);
    // This connection goes straight to the server, so it checks what the module really committed,
    // independently of the gateway.
    varnelo::firebird::Attachment reports;
    reports.attach(demo.centres[0].database, demo.user, demo.password);
    // Runs one statement in a transaction of its own, so that repeated calls can see what was
    // committed in between. A statement without columns, such as the update below, is only
    // executed; otherwise the first column of each row is returned.
    const auto reportStates = [&reports](const QString& sql) {
        QStringList out;
        varnelo::firebird::Transaction tr(reports);
        tr.start();
        varnelo::firebird::Statement st(tr, sql);
        if (st.columnCount() == 0) {
            st.execute();
        } else {
            st.openCursor();
            while (st.fetch())
                out << st.value(0).toString();
            st.closeCursor();
        }
        tr.commit();
        return out;
    };
    // Has to happen before the module opens, since the reports are mailed to whatever port their
    // rows hold.
    reportStates(QStringLiteral("update consulta_enviar_email set porta = %1").arg(sink.port()));
    const QString marked =
        QStringLiteral("select id from consulta_enviar_email where ultimo_envio = current_date order by id");
    // No report may carry today's date yet, or the wait further down would end at once and prove
    // nothing.
    ASSERT_TRUE(reportStates(marked).isEmpty());

    varnelo::ui::ScriptedPrompts prompts;
    varnelo::ui::ScopedPrompts scoped(prompts);
    QWidget host;
    QStringList trace;
    varnelo::plugin::entry::ModuleStartup::setStepObserver([&](int, const QString& name) { trace << name; });
    auto* form = site->open(host);
    // The observer refers to the local `trace`, so it is removed as soon as the start-up is over.
    varnelo::plugin::entry::ModuleStartup::setStepObserver({});
    ASSERT_TRUE(form);
    // A step's name is recorded even when the step fails, so the checks on the boxes and on
    // visibility below are needed as well.
    EXPECT_EQ(trace.last(), QStringLiteral("Show")) << trace.join(", ").toStdString();
    EXPECT_TRUE(prompts.shown().empty())
        << prompts.informations().join("; ").toStdString() << prompts.errors().join("; ").toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->AIBZav().multiTier());
    EXPECT_TRUE(form->DBSuporte().multiTier());
    EXPECT_FALSE(form->Qry_Pedidos().active()); // nothing listed until "Consultar"
    auto* sellers = form->findChild<QComboBox*>("CRepresentante");
    EXPECT_GT(sellers->count(), 1); // read through the gateway
    EXPECT_TRUE(QFile::exists(dir.filePath("host/TempData/seg09.data")));
    bool sawProcedure = false, sawSellers = false; // both databases were reached through the gateway
    for (const QString& line : gatewayLog) {
        sawProcedure |= line.contains("veldra") && line.contains("/sql");
        sawSellers |= line.contains("suporte");
        // The password travels to the gateway with the module's requests but must not show up in
        // its log.
        EXPECT_FALSE(line.contains(demo.password)) << line.toStdString();
    }
    EXPECT_TRUE(sawProcedure) << gatewayLog.join("\n").toStdString();
    EXPECT_TRUE(sawSellers) << gatewayLog.join("\n").toStdString();

    // The due reports of group 1 are read and marked through the gateway, without a box or wait window.
    QElapsedTimer clock;
    clock.start();
    // The mailing runs from the event loop after the window is shown, so events must be processed
    // here. The wait ends at the first marked report or after 30 seconds.
    while (reportStates(marked).isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Reports 1 and 2 are the due ones of group 1. Report 3 was sent two days earlier and report 4
    // belongs to group 2.
    EXPECT_EQ(reportStates(marked), (QStringList{"1", "2"}));
    EXPECT_FALSE(sink.messages().isEmpty());
    EXPECT_TRUE(prompts.shown().empty())
        << prompts.informations().join("; ").toStdString() << prompts.errors().join("; ").toStdString();

    form->close();
}

// The quick search's field chooser is filled before anything is listed, and after "Consultar" it
// offers the fields of the list with the grid's titles.
TEST(MultiTierStartup, FieldChooserIsFilledBeforeAndAfterTheFirstList) {
    std::unique_ptr<GatewaySite> site;
    ASSERT_NO_THROW(site = std::make_unique<GatewaySite>());
    varnelo::ui::ScriptedPrompts prompts;
    varnelo::ui::ScopedPrompts scoped(prompts);
    QWidget host;
    auto* form = site->open(host);
    ASSERT_TRUE(form);
    auto* chooser = form->findChild<QComboBox*>("CCampos");
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooserEntries(*chooser).contains("Nome do Cliente=NOME_RAZAO"))
        << chooserEntries(*chooser).join(", ").toStdString();
    // The field selected at the start. The test then picks another one, so that a list that reset
    // the choice would be noticed.
    EXPECT_EQ(form->quickSearchField(), QStringLiteral("PEDIDO"));

    // Looked up by the field name kept as item data, since the visible title is different text.
    chooser->setCurrentIndex(chooser->findData(QStringLiteral("DATA")));
    // The click is handled before mouseClick returns, so the query can be checked on the next line
    // without waiting.
    QTest::mouseClick(form->findChild<QPushButton*>("BtConsultar"), Qt::LeftButton);
    ASSERT_TRUE(form->Qry_Pedidos().active()) << prompts.errors().join("; ").toStdString();
    EXPECT_GT(form->Qry_Pedidos().recordCount(), 0);
    EXPECT_TRUE(chooserEntries(*chooser).contains("Nome do Cliente=NOME_RAZAO"))
        << chooserEntries(*chooser).join(", ").toStdString();
    EXPECT_EQ(form->quickSearchField(), QStringLiteral("DATA")); // the choice survives the list
    form->close();
}
