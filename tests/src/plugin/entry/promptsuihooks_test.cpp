// The query layer with the module's own hooks: the real wait window and the module's prompts
// (scripted), on the offscreen platform; and the start-up that installs them.

#include "platform/ui/scriptedprompts.h"
#include "platform/ui/waitwindow.h"
#include "src/db/gatewayerror.h"
#include "src/db/scopeduihooks.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/inbox/tformprincipal.h"
#include "src/plugin/entry/modulestartup.h"
#include "src/plugin/entry/promptsuihooks.h"
#include "tests/src/db/dbtestsupport.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace varnelo;
using namespace varnelo::db;
using varnelo::plugin::entry::PromptsUiHooks;

namespace {

// Never destroyed: at exit Qt's per-thread font cache is already gone by the time a static
// application would be torn down, and whatever the fonts loaded is left unreachable.
QApplication& application() {
    static int argc = 1;
    static char name[] = "test_plugin_entry";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool waitWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ui::WaitWindow*>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

TEST(ModuleHooks, WaitWindowDuringTheRequestAndClosedBeforeTheBox) {
    application();
    dbtest::LoopbackServer peer([&](varnelo::net::HttpRequest&) {
        return dbtest::reply(
            "<html><head><title>Zav.Net</title></head><body><p align=center><strong><font face=Arial "
            "color=#990000 size=6>Falhou</font></strong></p></body></html>",
            "text/html");
    });
    ui::ScriptedPrompts prompts;
    bool waitOpenAtBox = true;
    prompts.setOnShown([&](const ui::ScriptedPrompts::Shown&) { waitOpenAtBox = waitWindowVisible(); });
    ui::ScopedPrompts scoped(prompts);
    PromptsUiHooks hooks;
    ScopedUiHooks installed(hooks);

    dbtest::SettingsFile ini;
    ini.write(QStringLiteral("WebServerActive=1\r\nWebServerShowWait=1\r\nURLBase=%1").arg(peer.url()));
    TInfoIBDatabase db;
    db.setHostSettings(ini.source());
    db.setDatabaseName("veldra");
    db.open();
    TInfoIBQuery q(&db);
    q.setSQL("select * from x");
    const int before = ui::WaitWindow::shownCount();
    EXPECT_THROW(q.OpenSQL(), GatewayError);
    EXPECT_EQ(ui::WaitWindow::shownCount(), before + 1);
    EXPECT_EQ(prompts.errors(), QStringList({"Falhou"}));
    EXPECT_FALSE(waitOpenAtBox);
    EXPECT_FALSE(waitWindowVisible());
}

TEST(ModuleHooks, TheStartUpInstallsThemAndKeepsHooksACallerInstalled) {
    application();
    ui::ScriptedPrompts prompts;
    ui::ScopedPrompts scoped(prompts);
    QTemporaryDir dir;
    plugin::entry::StartupArgs args;
    args.databaseName = dir.filePath(QStringLiteral("nao/existe.fdb")); // the start-up stops at the connect
    UiHooks::setCurrent(nullptr);                                       // as in a module just loaded
    {
        dbtest::RecordingHooks own;
        ScopedUiHooks installed(own);
        std::unique_ptr<inbox::TFormPrincipal> form(plugin::entry::ModuleStartup::run(args, &prompts));
        EXPECT_EQ(UiHooks::installedHooks(), &own);
    }
    EXPECT_EQ(UiHooks::installedHooks(), nullptr);
    std::unique_ptr<inbox::TFormPrincipal> form(plugin::entry::ModuleStartup::run(args, &prompts));
    EXPECT_NE(dynamic_cast<PromptsUiHooks*>(UiHooks::installedHooks()), nullptr);
    EXPECT_EQ(&UiHooks::current(), UiHooks::installedHooks());
}
