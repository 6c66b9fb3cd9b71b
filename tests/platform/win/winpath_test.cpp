/*
 * Checks how Windows paths turn into local ones. Environment variables redirect the drive roots
 * and the host folder to temporary folders, and touch() lays down the files whose spelling the
 * lookup has to find. The tests compare whole strings, so separators and letter case matter.
 */
#include "platform/win/winpath.h"
#include "tests/support/envguard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnelo::win::WinPath;

namespace {

// The helper returns void because ASSERT_TRUE needs that; a failure leaves only the helper, not
// the calling test.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(WinPath, DriveCMapsUnderTheConfiguredRoot) {
    QTemporaryDir root;
    EnvGuard drive("ZAV_DRIVE_C", root.path());
    // Nothing exists under the root here, so the mapping cannot depend on the file being present.
    EXPECT_EQ(WinPath::toLocal("C:\\Zav\\Bin\\Zav.ini"), root.path() + "/Zav/Bin/Zav.ini");
    EXPECT_EQ(WinPath::toLocal("c:/Zav/Bin/Zav.ini"), root.path() + "/Zav/Bin/Zav.ini");
    EXPECT_EQ(WinPath::driveRoot('c'), root.path());
}

TEST(WinPath, DefaultDriveRootIsInTheHomeFolder) {
    EnvGuard drive("ZAV_DRIVE_C", std::nullopt);
    EnvGuard other("ZAV_DRIVE_D", std::nullopt);
    EXPECT_EQ(WinPath::driveRoot('C'), QDir::homePath() + "/.zav/drive_c");
    EXPECT_EQ(WinPath::driveRoot('d'), QDir::homePath() + "/.zav/drive_d");
}

TEST(WinPath, ExistingComponentsMatchWithoutRegardToCase) {
    QTemporaryDir root;
    EnvGuard drive("ZAV_DRIVE_C", root.path());
    touch(root.path() + "/Zav/Bin/Zav.ini");
    EXPECT_EQ(WinPath::toLocal("C:\\ZAV\\bin\\ZAV.INI"), root.path() + "/Zav/Bin/Zav.ini");
    // the part that does not exist keeps its spelling
    EXPECT_EQ(WinPath::toLocal("C:\\zav\\BIN\\Novo\\x.TXT"), root.path() + "/Zav/Bin/Novo/x.TXT");
}

// Needs a file system that tells case apart, as the two folders differ only in case.
TEST(WinPath, ExactSpellingWinsOverAnotherCase) {
    QTemporaryDir root;
    EnvGuard drive("ZAV_DRIVE_C", root.path());
    touch(root.path() + "/dados/a.txt");
    touch(root.path() + "/DADOS/a.txt");
    EXPECT_EQ(WinPath::toLocal("C:\\DADOS\\a.txt"), root.path() + "/DADOS/a.txt");
    EXPECT_EQ(WinPath::toLocal("C:\\dados\\a.txt"), root.path() + "/dados/a.txt");
}

TEST(WinPath, DotDotStopsAtTheDriveRoot) {
    QTemporaryDir root;
    EnvGuard drive("ZAV_DRIVE_C", root.path());
    // Surplus ".." parts are dropped at the root, so both vanish and etc/passwd stays below it.
    EXPECT_EQ(WinPath::toLocal("C:\\..\\..\\etc\\passwd"), root.path() + "/etc/passwd");
    EXPECT_EQ(WinPath::toLocal("C:\\Zav\\.\\Bin\\..\\Zav.ini"), root.path() + "/Zav/Zav.ini");
}

TEST(WinPath, HostFolderFollowsTheSetting) {
    QTemporaryDir host;
    EnvGuard dir("ZAV_HOST_DIR", host.path());
    EXPECT_EQ(WinPath::hostExecutableDir(), host.path());
    touch(host.path() + "/TempData/seg07.data");
    // The case-blind lookup applies here as well.
    EXPECT_EQ(WinPath::besideHost("tempdata\\SEG07.DATA"), host.path() + "/TempData/seg07.data");
    EXPECT_EQ(WinPath::besideHost("..\\ZavError.log"), host.path() + "/ZavError.log");
}

TEST(WinPath, HostFolderIsTheRunningProgramsFolderByDefault) {
    EnvGuard dir("ZAV_HOST_DIR", std::nullopt);
    // On Linux this link leads to the running executable, which gives an expected value
    // independent of WinPath.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    EXPECT_EQ(WinPath::hostExecutableDir(), QFileInfo(exe).absolutePath());
}
