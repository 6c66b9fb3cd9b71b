// The host's window with the built plug-in, in this process: the menu entry a person picks opens
// the module inside the window.

#include "host/zav/hostwindow.h"
#include "platform/win/hoststring.h"
#include "tests/support/moduleenvironment.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The host's call-back, exported from this program as the host program does.
VARNELO_MODULE_EXPORT void VARNELO_HOST_CALL SetLibOpen(std::uint32_t token) {
    varnelo::zavhost::HostWindow::libOpened(token);
}

TEST(HostWindow, PickingTheMenuEntryOpensTheModuleInsideTheWindow) {
    varnelo::test::widgetApp();
    varnelo::test::ModuleEnvironment env;
    QFile::remove(env.tempData() + "/seg07.data"); // the host writes its tables itself

    varnelo::zavhost::HostOptions options;
    options.pluginPath = QStringLiteral(VARNELO_TEST_PLUGIN);
    options.database = env.mainDatabase();
    options.user = env.demo().user;
    options.password = env.demo().password;
    options.token = 31337;
    options.screenshotPath = env.path("unused.png"); // module boxes are logged and closed, never waited on
    varnelo::zavhost::HostWindow window(options);
    window.show();
    ASSERT_TRUE(window.loadPlugin()) << window.error().toStdString();

    QMenu* category = window.menuBar()->findChild<QMenu*>("MenuCategoria");
    ASSERT_TRUE(category);
    EXPECT_EQ(category->title(), QStringLiteral("Força de Vendas"));
    QAction* entry = window.findChild<QAction*>("ActionModulo");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QStringLiteral("Caixa de Entrada"));
    EXPECT_EQ(window.moduleWindow(), nullptr);

    entry->trigger();
    EXPECT_TRUE(window.moduleMessages().isEmpty()) << window.moduleMessages().join("; ").toStdString();
    QWidget* module = window.moduleWindow();
    ASSERT_TRUE(module);
    EXPECT_TRUE(module->isVisible());
    EXPECT_EQ(module->parentWidget(), window.moduleArea());
    EXPECT_EQ(module->geometry(), window.moduleArea()->rect());
    EXPECT_EQ(varnelo::zavhost::HostWindow::lastToken(), 31337u);
    EXPECT_TRUE(QFile::exists(env.tempData() + "/seg07.data"));

    // The window follows the host's window when it is resized.
    window.resize(window.width() + 100, window.height() + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(module->geometry(), window.moduleArea()->rect());
}

// The host fills the screen's available area, maximised; a database it cannot open is named in
// Portuguese, with the server's own text after it.
TEST(HostWindow, OpensMaximisedAndNamesADatabaseItCannotOpen) {
    varnelo::test::widgetApp();
    QTemporaryDir dir;
    varnelo::zavhost::HostOptions options;
    options.pluginPath = QStringLiteral(VARNELO_TEST_PLUGIN);
    options.database = dir.filePath("nao/existe.fdb");
    options.password = QStringLiteral("x");
    options.screenshotPath = dir.filePath("unused.png"); // no message box waits for a person
    varnelo::zavhost::HostWindow window(options);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());

    EXPECT_FALSE(window.openModule());
    const QString error = window.error();
    EXPECT_TRUE(error.startsWith("Não foi possível abrir o banco de dados \"" + options.database + "\": "))
        << error.toStdString();
    EXPECT_TRUE(error.contains("I/O error")) << error.toStdString(); // the server's text follows
}
