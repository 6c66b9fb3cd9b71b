/*
 * Runs the built host as a separate process and judges it by exit code, console text and saved
 * images. The fixture creates one set of demo databases for its tests; each test writes the
 * settings file first and then calls runHost, which leaves the output in out and err. One test
 * names a working support database and the other a missing one, so together they cover a
 * successful and a failed start. The usage test needs no database and therefore stands outside the
 * fixture.
 */
#include "schema/schema.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Distinct colours in a band below the host's menu bar, where the module's window sits.
int coloursBelowMenu(const QImage& image) {
    // Samples every third pixel of every third row from 40 up to at most 299. The set keeps each
    // colour once, so a blank area counts as 1 however large it is.
    QSet<QRgb> colours;
    for (int y = 40; y < std::min(image.height(), 300); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

class HostProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir();
        varnelo::schema::DemoOptions o;
        o.orders = 15;
        o.otherCentreOrders = 4;
        o.linesPerOrder = 3;
        o.centres = 3;
        try {
            demo = new varnelo::schema::DemoSet(varnelo::schema::createDemoSet(dir->filePath("db"), o));
        } catch (const std::exception& e) {
            // Kept as text so that SetUp can fail each test with the reason, as demo stays null.
            setupError = e.what();
        }
    }
    static void TearDownTestSuite() {
        // The demo set goes before the directory, whose destructor removes the database files.
        delete demo;
        delete dir;
        demo = nullptr;
    }
    // A failing SetUpTestSuite alone would only show the tests as skipped.
    void SetUp() override { ASSERT_NE(demo, nullptr) << "demo databases not built: " << setupError; }

    // Writes below the same drive_c directory that runHost passes in ZAV_DRIVE_C, so call it
    // before runHost. The support database is the only value that differs between tests.
    void writeSettings(const QString& support) {
        QDir().mkpath(dir->filePath("drive_c/Zav/Bin"));
        QFile ini(dir->filePath("drive_c/Zav/Bin/Zav.ini"));
        // A failed ASSERT leaves only this helper; the calling test still continues.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[General]\r\nStoreDefault=VELDRA\r\nDBSuporte=%1\r\nWebServerActive=0\r\n")
                      .arg(support)
                      .toLatin1());
    }

    // Runs the host with a screenshot (and `extra` arguments); returns its exit code.
    int runHost(const QString& shot, const QStringList& extra = {}) {
        QProcess p;
        // Changes a copy of the environment, so the test process and later tests keep their own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZAV_DRIVE_C", dir->filePath("drive_c"));
        env.insert("ZAV_HOST_DIR", dir->filePath("bin"));
        // The password travels in this variable; the command line carries only the variable's
        // name, through --password-env.
        env.insert("ZAV_TEST_SENHA", demo->password);
        p.setProcessEnvironment(env);
        p.start(VARNELO_TEST_HOST,
                QStringList{"--plugin", VARNELO_TEST_PLUGIN, "--database", demo->centres[0].database,
                            "--user", demo->user, "--password-env", "ZAV_TEST_SENHA", "--token", "4242",
                            "--screenshot", shot} +
                    extra);
        EXPECT_TRUE(p.waitForFinished(120000));
        out = QString::fromUtf8(p.readAllStandardOutput());
        err = QString::fromUtf8(p.readAllStandardError());
        // A crash becomes -1, which cannot be mistaken for the exit codes 0 and 1 the tests
        // expect.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    static QTemporaryDir* dir;
    static varnelo::schema::DemoSet* demo;
    static inline std::string setupError;
    QString out;
    QString err;
};
QTemporaryDir* HostProgram::dir = nullptr;
varnelo::schema::DemoSet* HostProgram::demo = nullptr;

} // namespace

TEST_F(HostProgram, OpensTheModuleAndSavesAScreenshot) {
    writeSettings(demo->supportDatabase);
    const QString shot = dir->filePath("modulo.png");
    EXPECT_EQ(runHost(shot), 0) << out.toStdString() << err.toStdString();
    EXPECT_FALSE(out.contains("SetLibOpen")) << out.toStdString(); // trace lines only with --verbose
    EXPECT_TRUE(out.contains("Módulo aberto.")) << out.toStdString();
    EXPECT_FALSE(err.contains("Mensagem do módulo")) << err.toStdString();
    // The path starts at bin because runHost passes that directory as ZAV_HOST_DIR.
    for (const char* table : {"seg00.data", "seg05.data", "seg07.data", "seg09.data"})
        EXPECT_TRUE(QFile::exists(dir->filePath(QStringLiteral("bin/TempData/") + table))) << table;

    QImage image(shot);
    // A null image means the screenshot is missing or unreadable; stopping here keeps the size and
    // colour checks from reporting the same failure again.
    ASSERT_FALSE(image.isNull());
    // The host fills the screen (the offscreen one is 800 by 800, less the frame).
    EXPECT_GE(image.width(), 780);
    EXPECT_GE(image.height(), 600);
    EXPECT_GT(coloursBelowMenu(image), 20); // the module's filters and tabs, not an empty area
}

TEST_F(HostProgram, AStartUpErrorIsShownAndTheModuleStaysClosed) {
    // Only the support database is missing: runHost still passes a valid centre database, so the
    // failure comes from this setting.
    writeSettings(dir->filePath("db/nao-existe.fdb")); // the support connection fails
    const QString shot = dir->filePath("falha.png");
    // --verbose is needed for the SetLibOpen trace checked below; the other test expects no such
    // line without it.
    EXPECT_EQ(runHost(shot, {"--verbose"}), 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("SetLibOpen: 4242")) << out.toStdString(); // came before the failing step
    EXPECT_TRUE(out.contains("O módulo não abriu.")) << out.toStdString();
    EXPECT_TRUE(err.contains("Mensagem do módulo:")) << err.toStdString();
    EXPECT_TRUE(err.contains("nao-existe.fdb")) << err.toStdString();
    // The dialog's image takes its name from the screenshot: falha.png leads to
    // falha-dialog-1.png.
    EXPECT_TRUE(QFile::exists(dir->filePath("falha-dialog-1.png")));
    QImage image(shot); // the host's window with nothing in it
    ASSERT_FALSE(image.isNull());
    // The counterpart of the successful start, where the same band must hold more than 20 colours.
    EXPECT_LE(coloursBelowMenu(image), 2);
}

// Usage is printed and the program ends well, even where there is no display to connect to.
TEST(HostProgramUsage, HelpPrintsTheUsageWithoutADisplay) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, because an inherited "offscreen" would let the program start
        // without a display and hide a dependence on one.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(v);
        p.setProcessEnvironment(env);
        p.start(VARNELO_TEST_HOST, {option});
        // Fatal, since the exit status and code mean nothing while the process is still running.
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString();
        EXPECT_TRUE(out.startsWith("uso: zav")) << out.toStdString();
        EXPECT_TRUE(out.contains("--screenshot") && out.contains("--password-env")) << out.toStdString();
    }
}
