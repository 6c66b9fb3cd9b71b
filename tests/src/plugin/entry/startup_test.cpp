/*
 * Opens the module through CallProc as a host would, against demo databases on a real server, and
 * checks the window, the connections and the order of the start-up steps. The fixture prepares
 * settings, cached tables and a host widget, then records each step through an observer, while
 * scripted prompts stand in for message boxes. Several tests break one input, such as a database
 * path, a settings key or a cached file, and check at which step the start-up stops and what the
 * user is told. The window is read back from the module's process-wide state, where each new call
 * replaces the previous one.
 */
#include "exportsdecl.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "platform/ui/checkgroup.h"
#include "platform/ui/scriptedprompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/inbox/selectionlist.h"
#include "src/inbox/tformprincipal.h"
#include "src/inbox/tinfocddbcombobox.h"
#include "src/plugin/entry/modulestartup.h"
#include "src/plugin/entry/modulestate.h"
#include "tests/support/envguard.h"
#include "tests/support/moduleenvironment.h"
#include "tests/support/smtpsink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <gtest/gtest.h>

using varnelo::inbox::TFormPrincipal;
using varnelo::plugin::entry::ModuleStartup;
using varnelo::plugin::entry::ModuleState;

namespace {
// Global because the call-back is a plain C function that receives nothing but the token. SetUp
// empties it for each test.
std::vector<std::uint32_t> g_tokens;
}

// The host's call-back, exported from this program like the host does.
extern "C" __attribute__((visibility("default"))) void SetLibOpen(std::uint32_t token) {
    // Appended rather than overwritten, so that a test can tell one call from several.
    g_tokens.push_back(token);
}

namespace {

// The full start-up in order; step n is at index n - 1. Tests of a failing start-up compare
// against a leading part of this list, so a new or moved step has to be entered here at its exact
// place.
const QStringList kSteps = {"CreateMainWindow", "StoreWindowHandle", "SetLibOpen",    "Caption",
                            "ConnectMain",      "ConnectSupport",    "UploadUrl",     "CachePaymentTypes",
                            "FirstPage",        "DateFilters",       "Centres",       "CheckStatuses",
                            "SearchKinds",      "PedidosSemItens",   "SellerFilters", "SelectionList",
                            "LoadOrders",       "GridTitles",        "FieldChooser",  "ColumnVisibility",
                            "ReportExports",    "EmailReports",      "Show"};

// Each test gets a new host widget, recorded steps and scripted prompts on top of the demo
// environment. The module's own state lives longer than a test, so open() must be called before
// the window handle means anything.
class Startup : public varnelo::test::DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the lines below would go on with an environment that may not be there.
        if (HasFatalFailure())
            return;
        // Settings and cached tables must be in place before open(), because the start-up reads
        // both.
        env->writeSettings(QStringLiteral("VELDRA"));
        env->writeCachedTables();
        g_tokens.clear();
        host = std::make_unique<QWidget>();
        // The size matters: the window is expected to fill the host's rectangle exactly.
        host->resize(1400, 900);
        host->show();
        // Step 1 marks a new start-up, so a test that opens the module twice keeps only the last
        // trace. The size check proves that numbers have no gaps: after two recorded names the
        // next step must be number 3.
        ModuleStartup::setStepObserver([this](int n, const QString& name) {
            if (n == 1)
                trace.clear(); // a new CallProc
            EXPECT_EQ(n, trace.size() + 1);
            trace << name;
        });
    }
    // The observer holds a pointer to this fixture and would outlive it if it were not removed.
    void TearDown() override { ModuleStartup::setStepObserver({}); }

    TFormPrincipal* open(const QString& database) {
        // The token fills all 32 bits, so a value cut short on its way to the call-back would be
        // noticed.
        varnelo::test::callProc(QStringLiteral("Caixa de Entrada - Teste"), host.get(), 0xC0FFEE01u, database,
                                env->demo().user, env->demo().password);
        // Also returns the window when the start-up stopped early, because the handle is stored in
        // the second step. A non-null result therefore does not mean success.
        return qobject_cast<TFormPrincipal*>(ModuleState::instance().MainWindowHandle.data());
    }

    // The window is a child of this widget and is destroyed with it, which happens before the base
    // fixture's members go.
    std::unique_ptr<QWidget> host;
    varnelo::ui::ScriptedPrompts prompts;
    // Declared after `prompts`, which it refers to, so that it is destroyed first.
    varnelo::ui::ScopedPrompts scoped{prompts};
    QStringList trace;
};

} // namespace

TEST_F(Startup, OpensTheModuleOnTheDemoDatabases) {
    TFormPrincipal* form = open(env->mainDatabase());
    ASSERT_TRUE(form);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.informations().join("; ").toStdString();
    // Compared both with the steps as they ran and with the published names, so neither can change
    // without the other.
    EXPECT_EQ(trace, kSteps);
    EXPECT_EQ(ModuleStartup::stepNames(), kSteps);

    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->parentWidget(), host.get());
    EXPECT_EQ(form->geometry(), host->rect());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Caixa de Entrada - Teste"));
    EXPECT_EQ(ModuleState::instance().HostToken, 0xC0FFEE01u);
    // Exactly one element: a second call with the same token would fail here too.
    EXPECT_EQ(g_tokens, std::vector<std::uint32_t>{0xC0FFEE01u}); // unchanged, once

    EXPECT_TRUE(form->AIBZav().Connected());
    EXPECT_EQ(form->AIBZav().DatabaseName(), env->mainDatabase());
    EXPECT_EQ(form->AIBZav().Params(),
              (QStringList{"user_name=" + env->demo().user, "password=" + env->demo().password}));
    EXPECT_TRUE(form->DBSuporte().Connected());
    EXPECT_EQ(form->DBSuporte().DatabaseName(), env->demo().supportDatabase);
    EXPECT_TRUE(QFile::exists(env->tempData() + "/seg09.data")); // payment types refreshed
    {
        // A connection of the test's own supplies the expected value, so the module's stored URL
        // is not checked against itself.
        varnelo::firebird::Attachment db;
        db.attach(env->mainDatabase(), env->demo().user, env->demo().password);
        varnelo::firebird::Transaction tr(db);
        tr.start();
        varnelo::firebird::Statement st(tr, "select url_xml_upload from configuracoes");
        st.openCursor();
        ASSERT_TRUE(st.fetch());
        // Without this check, two empty strings would compare equal below and hide a URL that was
        // never read.
        EXPECT_FALSE(st.value(0).toString().isEmpty());
        EXPECT_EQ(ModuleState::instance().UploadUrl, st.value(0).toString());
        st.closeCursor();
        tr.commit();
    }

    auto* pages = form->findChild<QTabWidget*>("PageControl1");
    EXPECT_TRUE(pages->isVisible());
    EXPECT_EQ(pages->currentIndex(), 0);
    const QDate today = QDate::currentDate(); // seg00 holds the server's current date
    // The filter covers the last 30 days up to today: on 30 June it starts on 31 May.
    EXPECT_EQ(form->findChild<QDateEdit*>("Data1")->date(), today.addDays(-30));
    EXPECT_EQ(form->findChild<QDateEdit*>("Data2")->date(), today);

    auto* centres = form->findChild<varnelo::inbox::TInfoCDDBComboBox*>("CCDs");
    EXPECT_EQ(centres->count(), env->demo().centres.size());
    // The entry named by StoreDefault in the settings, which SetUp wrote as VELDRA.
    EXPECT_EQ(centres->currentText(), QStringLiteral("VELDRA"));
    auto* status = form->findChild<varnelo::ui::CheckGroup*>("CStatus");
    EXPECT_EQ(status->checkedItems().size(), 11);
    // Direct mode: the order list is loaded at once, the seller filters are filled.
    EXPECT_TRUE(form->Qry_Pedidos().active());
    EXPECT_GT(form->Qry_Pedidos().recordCount(), 0);
    auto* sellers = form->findChild<QComboBox*>("CRepresentante");
    EXPECT_GT(sellers->count(), 1);
    EXPECT_EQ(sellers->itemText(0), QStringLiteral("TODOS"));
    EXPECT_GT(form->findChild<QComboBox*>("CCampos")->count(), 0); // the field chooser follows the query

    for (const char* grid : {"Grade1", "Grade4"}) // the common title style
        EXPECT_TRUE(form->findChild<QTableView*>(grid)->horizontalHeader()->styleSheet().contains("#567db0"))
            << grid;
    auto* kinds = form->findChild<QComboBox*>("CTipos");
    EXPECT_EQ(kinds->count(), 5);
    EXPECT_EQ(kinds->currentText(), QStringLiteral("TODOS"));
}

TEST_F(Startup, ADefaultStoreThatIsNotACentreSelectsTheFirst) {
    // Replaces the settings from SetUp; this works because they are read anew during open().
    env->writeSettings(QStringLiteral("NAO EXISTE"));
    TFormPrincipal* form = open(env->mainDatabase());
    ASSERT_TRUE(form);
    auto* centres = form->findChild<QComboBox*>("CCDs");
    EXPECT_EQ(centres->currentIndex(), 0);
    EXPECT_EQ(form->AIBZav().DatabaseName(), env->mainDatabase()); // the host's database stays
}

// The window exists and is stored before the connect is tried, so the form is not null but stays
// hidden. The user gets one information box whose text names the database file.
TEST_F(Startup, AFailingConnectStopsThereAndLeavesTheWindowHidden) {
    const QString missing = env->path("nao/existe.fdb");
    TFormPrincipal* form = open(missing);
    ASSERT_TRUE(form);
    // "ConnectMain" is at index 4, so the expected trace is the first five names. The failing step
    // is included because its name is reported even though it does not succeed.
    EXPECT_EQ(trace, kSteps.mid(0, kSteps.indexOf("ConnectMain") + 1));
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, varnelo::ui::ScriptedPrompts::Kind::Information);
    EXPECT_TRUE(prompts.shown()[0].text.contains("existe.fdb")) << prompts.shown()[0].text.toStdString();
    EXPECT_EQ(g_tokens.size(), 1u); // the call-back came before the failing step
}

TEST_F(Startup, ASelectionLeftFromAnEarlierSessionIsOfferedForClearingFirst) {
    struct Case {
        const char* name;
        bool clear;
        bool checked;
    };
    // The file is written again for each case, so the second does not depend on what the first
    // left behind.
    for (const Case& c : {Case{"kept", false, true}, Case{"cleared", true, false}}) {
        varnelo::inbox::SelectionList earlier;
        // The selection file lies in the host's folder under this fixed name, where the start-up
        // looks for it.
        earlier.setFilePath(env->hostDir() + "/CAIXAENTRADA.selist");
        earlier.toggle("TESTE0000000000001", 1001, 1000001, QDate(2026, 1, 5));
        earlier.save();
        // The prompts are shared by both cases; without clearing them the count of one box would
        // fail in the second.
        prompts.clear();
        // The answer must be set before open(), since the question is asked during the start-up.
        // "No" keeps the selection and leaves the box checked, "yes" empties it and unchecks it.
        c.clear ? prompts.answerYes() : prompts.answerNo();
        TFormPrincipal* form = open(env->mainDatabase());
        ASSERT_TRUE(form) << c.name;
        ASSERT_EQ(prompts.shown().size(), 1u) << c.name;
        EXPECT_EQ(prompts.shown()[0].kind, varnelo::ui::ScriptedPrompts::Kind::Confirm) << c.name;
        EXPECT_TRUE(form->isVisible()) << c.name;
        EXPECT_EQ(form->findChild<QCheckBox*>("CSelecao")->isChecked(), c.checked) << c.name;
    }
}

// The start-up message masks the password where it travels, not the characters it shares with
// the rest of the text: a database path holding the same word stays readable.
TEST_F(Startup, TheStartUpMessageKeepsThePathThatHoldsThePasswordsText) {
    const QString secret = QStringLiteral("centro");
    const QString missing = env->path("sem/" + secret + ".fdb");
    // Called directly because open() passes the demo password, while this test needs the one that
    // also appears in the path.
    varnelo::test::callProc(QStringLiteral("Caixa de Entrada"), host.get(), 1, missing, env->demo().user,
                            secret);
    ASSERT_EQ(prompts.informations().size(), 1);
    const QString shown = prompts.informations().first();
    EXPECT_TRUE(shown.contains("sem/centro.fdb")) << shown.toStdString();
    // A plain search and replace of the password would have turned "centro.fdb" into "****.fdb".
    EXPECT_FALSE(shown.contains("****")) << shown.toStdString();
}

// Without a settings file (or without its key) the support database is a default nobody chose;
// the message says which file and key would set it, and keeps the server's text.
TEST_F(Startup, AnUnsetSupportDatabaseNamesTheSettingsFileAndKey) {
    // Points the default at a file that does not exist, so the connect fails in both cases and the
    // message appears.
    EnvGuard fallback("ZAV_DBSUPORTE_DEFAULT", env->path("nao/suporte.fdb"));
    const QString ini = env->driveC() + "/Zav/Bin/Zav.ini";
    struct Case {
        const char* name;
        bool fileThere;
        const char* says;
    };
    for (const Case& c :
         {Case{"no file", false, "não foi encontrado"}, Case{"no key", true, "não tem a chave DBSuporte"}}) {
        SCOPED_TRACE(c.name);
        // Both cases start without the file. The second then writes one that has the section but
        // lacks the DBSuporte key.
        QFile::remove(ini);
        if (c.fileThere) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[General]\r\nStoreDefault=VELDRA\r\n");
        }
        prompts.clear();
        TFormPrincipal* form = open(env->mainDatabase());
        ASSERT_TRUE(form);
        // The main database has connected by now; only the support database stops the start-up.
        EXPECT_EQ(trace.last(), "ConnectSupport");
        ASSERT_EQ(prompts.informations().size(), 1);
        const QString shown = prompts.informations().first();
        // The message must give the path as the host knows it and the real path on this machine,
        // then the section, the key, the reason for this case and the server's text with the file
        // name.
        for (const QString& part : {QString("C:\\Zav\\Bin\\Zav.ini"), ini, QString("DBSuporte"),
                                    QString("[General]"), QString(c.says), QString("suporte.fdb")})
            EXPECT_TRUE(shown.contains(part)) << part.toStdString() << " in: " << shown.toStdString();
    }
    // The last case leaves a settings file without DBSuporte, so the usual one is put back.
    env->writeSettings(QStringLiteral("VELDRA"));
}

TEST_F(Startup, AMissingCentreTableStopsAtTheSelector) {
    // Asserted because remove() returns false when the file was not there, and then the test would
    // not be testing the loss of it.
    ASSERT_TRUE(QFile::remove(env->tempData() + "/seg07.data"));
    TFormPrincipal* form = open(env->mainDatabase());
    ASSERT_TRUE(form);
    EXPECT_EQ(trace.last(), QStringLiteral("Centres"));
    EXPECT_FALSE(trace.contains("CheckStatuses"));
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(prompts.informations().size(), 1);
    // "CheckStatuses" directly follows "Centres" in the step list, so an unchecked first status
    // shows that nothing ran after the failure.
    EXPECT_FALSE(form->findChild<varnelo::ui::CheckGroup*>("CStatus")->isChecked(0)); // later steps skipped
}

TEST_F(Startup, EachCallOpensANewWindowAndNewPositionActsOnTheNewest) {
    TFormPrincipal* first = open(env->mainDatabase());
    TFormPrincipal* second = open(env->mainDatabase());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The state holds a single window. The first one stays alive but can no longer be reached
    // through the module's state.
    EXPECT_EQ(ModuleState::instance().MainWindowHandle.data(), second);

    // Both are hidden first, so that the one shown afterwards can only have been shown by
    // NewPosition().
    second->hide();
    first->hide();
    NewPosition();
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(second->geometry(), host->rect());
}

// The object survives close(), which is why its connections can still be queried and the stored
// handle still points to it.
TEST_F(Startup, ClosingTheWindowDisconnectsAndHides) {
    TFormPrincipal* form = open(env->mainDatabase());
    ASSERT_TRUE(form && form->isVisible());
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->AIBZav().Connected());
    EXPECT_FALSE(form->DBSuporte().Connected());
    EXPECT_FALSE(form->DB1().Connected());
    EXPECT_EQ(ModuleState::instance().MainWindowHandle.data(), form); // hidden, not destroyed
}

TEST_F(Startup, TheDueReportsOfGroupOneAreMailedOnceTheWindowIsShown) {
    SmtpSink sink(QStringLiteral("relatorios"), QStringLiteral("demo-smtp"));
    ASSERT_GT(sink.port(), 0);
    varnelo::firebird::Attachment db;
    db.attach(env->mainDatabase(), env->demo().user, env->demo().password);
    // Commits in a transaction of its own, so that the module's separate connection sees the
    // change.
    const auto exec = [&db](const QString& sql) {
        varnelo::firebird::Transaction tr(db);
        tr.start();
        varnelo::firebird::Statement st(tr, sql);
        st.execute();
        tr.commit();
    };
    // "id:days since the last sending/group" of every demo report.
    const auto states = [&db] {
        QStringList out;
        varnelo::firebird::Transaction tr(db);
        tr.start();
        varnelo::firebird::Statement st(
            tr, "select id, current_date - ultimo_envio, flag from consulta_enviar_email order by id");
        st.openCursor();
        // "1:8/1" reads as report 1, last sent 8 days ago, group 1. A null date becomes "-", so a
        // report never sent differs from one sent today, which gives 0.
        while (st.fetch())
            out << QStringLiteral("%1:%2/%3")
                       .arg(st.value(0).toString(),
                            st.value(1).isNull() ? QStringLiteral("-") : st.value(1).toString(),
                            st.value(2).toString());
        st.closeCursor();
        tr.commit();
        return out;
    };
    // The demo rows are redirected to the local sink before the module opens and reads them.
    exec(QStringLiteral("update consulta_enviar_email set porta = %1").arg(sink.port()));
    const QStringList before = states();
    // Fixes the starting point: report 3 was sent only two days ago and report 4 is in group 2, so
    // just 1 and 2 are to be mailed.
    ASSERT_EQ(before, (QStringList{"1:8/1", "2:-/1", "3:2/1", "4:-/2"}));

    TFormPrincipal* form = open(env->mainDatabase());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    // The window is up before anything was read or mailed.
    EXPECT_TRUE(sink.messages().isEmpty());
    // Nothing has run from the event loop yet, so the reports must be untouched although the
    // window is already visible.
    EXPECT_EQ(states(), before);

    QElapsedTimer clock;
    clock.start();
    // Processing events is what lets the mailing run. Each pass reads the table again, and 30
    // seconds bound the wait.
    while (states() == before && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Reports 1 and 2 now show 0 days, while 3 and 4 must be exactly as before.
    EXPECT_EQ(states(), (QStringList{"1:0/1", "2:0/1", "3:2/1", "4:-/2"}));
    const auto got = sink.messages();
    // Searched by subject, so the test does not depend on the order in which the two reports are
    // mailed.
    const auto week = std::find_if(got.begin(), got.end(), [](const SmtpSink::Message& m) {
        return m.header("subject") == QStringLiteral("PEDIDOS DA SEMANA - VELDRA");
    });
    // Asserted, since the lines below dereference the iterator.
    ASSERT_NE(week, got.end());
    EXPECT_EQ(week->json["password"].toString(), QStringLiteral("demo-smtp"));
    EXPECT_TRUE(week->body().contains(QStringLiteral("colspan=4>PEDIDOS DA SEMANA - VELDRA - CD:VELDRA<")));
    EXPECT_TRUE(prompts.shown().empty());
}
