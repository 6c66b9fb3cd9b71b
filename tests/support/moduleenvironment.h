#pragma once
// A complete place for the module to run in, for tests: a small demo set (embedded databases in a
// temporary folder), the host settings file under its own drive-C root, and the host's folder
// with the cached tables the host writes. The settings ZAV_DRIVE_C and ZAV_HOST_DIR point at them
// for the life of the object.

#include "host/zav/cachedtablewriter.h"
#include "platform/firebird/attachment.h"
#include "schema/schema.h"
#include "tests/support/envguard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace varnelo::test {

// Created once and never destroyed: tearing Qt down during static destruction at exit crashes.
inline QApplication& widgetApp() {
    static int argc = 1;
    static char name[] = "module-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class ModuleEnvironment {
public:
    ModuleEnvironment() {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        schema::DemoOptions options;
        options.orders = 20;
        options.otherCentreOrders = 5;
        options.linesPerOrder = 3;
        options.centres = 2;
        m_demo = schema::createDemoSet(path("db"), options);
        QDir().mkpath(driveC() + "/Zav/Bin");
        QDir().mkpath(hostDir());
        m_driveC.emplace("ZAV_DRIVE_C", driveC());
        m_hostDir.emplace("ZAV_HOST_DIR", hostDir());
        writeSettings(QStringLiteral("VELDRA"));
        writeCachedTables();
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString driveC() const { return path("drive_c"); }
    QString hostDir() const { return path("host"); }
    QString tempData() const { return hostDir() + "/TempData"; }
    const schema::DemoSet& demo() const { return m_demo; }
    QString mainDatabase() const { return m_demo.centres[0].database; }

    // Zav.ini with the default store and the support database, direct mode.
    void writeSettings(const QString& storeDefault, const QString& supportDatabase = {}) const {
        QFile ini(driveC() + "/Zav/Bin/Zav.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString support = supportDatabase.isEmpty() ? m_demo.supportDatabase : supportDatabase;
        ini.write(QStringLiteral("[General]\r\nStoreDefault=%1\r\nDBSuporte=%2\r\nWebServerActive=0\r\n")
                      .arg(storeDefault, support)
                      .toLatin1());
    }

    // What the host does before it opens the module.
    void writeCachedTables() const {
        firebird::Attachment db;
        db.attach(mainDatabase(), m_demo.user, m_demo.password);
        zavhost::CachedTableWriter(tempData()).writeAll(db);
        db.detach();
    }

private:
    QTemporaryDir m_dir;
    schema::DemoSet m_demo;
    std::optional<EnvGuard> m_driveC;
    std::optional<EnvGuard> m_hostDir;
};

// A test suite sharing one ModuleEnvironment. A failure to build it fails every test of the suite
// (a failing SetUpTestSuite alone would only show the tests as skipped).
class DemoFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        widgetApp(); // before any fixture's widgets
        try {
            env = new ModuleEnvironment();
        } catch (const std::exception& e) {
            setupError = e.what();
        }
    }
    static void TearDownTestSuite() {
        delete env;
        env = nullptr;
        setupError.clear();
    }
    void SetUp() override { ASSERT_NE(env, nullptr) << "demo databases not built: " << setupError; }

    static inline ModuleEnvironment* env = nullptr;
    static inline std::string setupError;
};

} // namespace varnelo::test
