#include "src/plugin/hostsettings.h"
#include "tests/support/envguard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo::plugin;

namespace {

class HostSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir drive;
    EnvGuard driveC{"ZAV_DRIVE_C", drive.path()};
    EnvGuard supportDefault{"ZAV_DBSUPORTE_DEFAULT", std::nullopt};

    void writeSettings(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(drive.path() + "/Zav/Bin"));
        QFile f(drive.path() + "/Zav/Bin/Zav.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST_F(HostSettingsTest, TheFileIsZavIniUnderDriveC) {
    EXPECT_EQ(hostSettingsPath(), drive.path() + "/Zav/Bin/Zav.ini");
}

TEST_F(HostSettingsTest, DefaultsWithoutTheFile) {
    EXPECT_EQ(DefaultStoreName(), "VELDRA");
    EXPECT_EQ(SupportDatabaseName(), QString::fromUtf16(kDefaultSupportDatabase));
    // the built-in default has the form server ":" path
    const QString def = QString::fromUtf16(kDefaultSupportDatabase);
    EXPECT_GT(def.indexOf(':'), 0);
    EXPECT_TRUE(def.mid(def.indexOf(':') + 1).startsWith('/'));
    EXPECT_FALSE(QFile::exists(hostSettingsPath()));
}

TEST_F(HostSettingsTest, SupportDatabaseDefaultIsASetting) {
    EnvGuard configured("ZAV_DBSUPORTE_DEFAULT", QString("127.0.0.1/3055:suporte"));
    EXPECT_EQ(SupportDatabaseName(), "127.0.0.1/3055:suporte");
    writeSettings("[General]\r\nDBSuporte=servidor:/dados/suporte.fdb\r\n");
    EXPECT_EQ(SupportDatabaseName(), "servidor:/dados/suporte.fdb");
}

TEST_F(HostSettingsTest, DefaultsWithoutTheSectionOrKeys) {
    writeSettings("[Imp_Matricial]\r\nPorta=1\r\n");
    EXPECT_EQ(DefaultStoreName(), "VELDRA");
    EXPECT_EQ(SupportDatabaseName(), QString::fromUtf16(kDefaultSupportDatabase));
    writeSettings("[General]\r\nURLBase=http://127.0.0.1\r\n");
    EXPECT_EQ(DefaultStoreName(), "VELDRA");
}

TEST_F(HostSettingsTest, ValuesAreReadAnewEachTime) {
    writeSettings("[GENERAL]\r\nstoredefault=CD NORTE\r\ndbsuporte=localhost:/z/sup.fdb\r\n");
    EXPECT_EQ(DefaultStoreName(), "CD NORTE");
    EXPECT_EQ(SupportDatabaseName(), "localhost:/z/sup.fdb");
    writeSettings("[General]\r\nStoreDefault=CD S\xc3O PAULO\r\n");
    EXPECT_EQ(DefaultStoreName(), QString::fromUtf8("CD SÃO PAULO"));
}
