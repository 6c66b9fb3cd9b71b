// The query layer with the module's own hooks: the real wait window and the module's prompts
// (scripted), on the offscreen platform.

#include "dbtestsupport.h"
#include "platform/ui/scriptedprompts.h"
#include "platform/ui/waitwindow.h"
#include "src/db/gatewayerror.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"

#include <QApplication>

using namespace varnelo;
using namespace varnelo::db;

namespace {

// Never destroyed: at exit Qt's per-thread font cache is already gone by the time a static
// application would be torn down, and whatever the fonts loaded is left unreachable.
QApplication& application() {
    static int argc = 1;
    static char name[] = "db_tests";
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
