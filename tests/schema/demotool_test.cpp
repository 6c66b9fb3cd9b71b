// The varnelo-demo command: it builds the set it is asked for and prints its databases, and it
// refuses a password on the command line and incomplete server options before touching anything.

#include "schematestdb.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace varnelo::schema::test {
namespace {

// The exit code starts at -1, which is neither the 0 nor the 2 the tests expect, so a run that
// gave no result fails its test.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun demo(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VARNELO_DEMO_EXE), args);
    ToolRun r;
    // The limit is 300000 ms, five minutes. waitForFinished also returns false when the executable
    // could not be started, so both cases return the untouched ToolRun with empty texts.
    if (!p.waitForFinished(300000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(DemoTool, CreatesTheSetAndPrintsItsDatabases) {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("set"));
    const ToolRun r = demo({QStringLiteral("create"), folder, QStringLiteral("--orders"),
                            QStringLiteral("30"), QStringLiteral("--other-orders"), QStringLiteral("21"),
                            QStringLiteral("--centres"), QStringLiteral("2"), QStringLiteral("--seed"),
                            QStringLiteral("9"), QStringLiteral("--date"), QStringLiteral("2026-12-23")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The paths expected in the output are the resolved ones, with symbolic links followed.
    // canonicalPath returns an empty string for a folder that does not exist, so it is taken after
    // the run has created it.
    const QString canonical = QDir(folder).canonicalPath();
    for (const QString& file :
         {QStringLiteral("support.fdb"), QStringLiteral("veldra.fdb"), QStringLiteral("arapiraca.fdb")})
        EXPECT_TRUE(r.out.contains(QDir(canonical).filePath(file))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("30 pedidos"))) << r.out.toStdString();
    firebird::Attachment db = attach(QDir(canonical).filePath(QStringLiteral("arapiraca.fdb")));
    // The count of --other-orders, 21, goes to this centre, while the 30 printed above is the
    // count of --orders.
    EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from pedidos_palm")).toInt(), 21);
}

TEST(DemoTool, RefusesBadArgumentsBeforeTouchingAnything) {
    const struct {
        const char* name;
        QStringList extra;
    } cases[] = {
        {"password on the command line",
         {QStringLiteral("--server"), QStringLiteral("localhost/3051"), QStringLiteral("--password"),
          QStringLiteral("x")}},
        {"server without a password source", {QStringLiteral("--server"), QStringLiteral("localhost/3051")}},
        {"password variable that is not set",
         {QStringLiteral("--server"), QStringLiteral("localhost/3051"), QStringLiteral("--password-env"),
          QStringLiteral("VARNELO_SCHEMA_TEST_UNSET_VARIABLE")}},
        {"user without a server", {QStringLiteral("--user"), QStringLiteral("SYSDBA")}},
        {"orders that are not a number", {QStringLiteral("--orders"), QStringLiteral("muitos")}},
        {"unknown option", {QStringLiteral("--drop-everything"), QStringLiteral("1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("set"));
        QStringList args{QStringLiteral("create"), folder};
        // The start of the command is the same for each case, so a case differs from the next by
        // its extra options alone.
        args += c.extra;
        const ToolRun r = demo(args);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        // The temporary root exists, but the folder named in the command must not. The test above
        // shows that a successful run creates it, so its absence shows that the refusal came
        // first.
        EXPECT_FALSE(QDir(folder).exists());
    }
}

} // namespace
} // namespace varnelo::schema::test
