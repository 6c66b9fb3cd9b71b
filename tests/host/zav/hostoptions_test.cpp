/*
 * Feeds HostOptions::parse argument lists and a settings file written to a temporary directory,
 * then checks the fields it fills in. parse returns an optional that is empty on success and holds
 * a value on refusal. The first test reads the same file twice, alone and with options on top; the
 * second passes lines that must be refused.
 */
#include "host/zav/hostoptions.h"
#include "tests/support/envguard.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnelo::zavhost::HostOptions;

TEST(HostOptions, CommandLineOverridesTheSettingsFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("zav-host.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Module]\nDatabase=/dados/veldra.fdb\nUser=OPERADOR\nPasswordEnv=ZAV_TEST_SENHA_INI\nToken=9\n"
            "Caption=Entrada\n");
    f.close();
    // The file and the command line name an environment variable, not the password itself. The two
    // variables hold different values, so the password shows which source won.
    EnvGuard fromIni("ZAV_TEST_SENHA_INI", QStringLiteral("do-arquivo"));
    EnvGuard fromCommandLine("ZAV_TEST_SENHA_CLI", QStringLiteral("da-linha"));

    HostOptions fromFile;
    ASSERT_EQ(HostOptions::parse({"--settings", ini}, fromFile), std::nullopt);
    EXPECT_EQ(fromFile.database, "/dados/veldra.fdb");
    EXPECT_EQ(fromFile.user, "OPERADOR");
    EXPECT_EQ(fromFile.password, "do-arquivo");
    EXPECT_EQ(fromFile.token, 9u);
    EXPECT_EQ(fromFile.caption, "Entrada");
    EXPECT_FALSE(fromFile.openAtStart);

    HostOptions both;
    ASSERT_EQ(HostOptions::parse({"--settings", ini, "--database", "/outro.fdb", "--password-env",
                                  "ZAV_TEST_SENHA_CLI", "--token", "4242", "--screenshot", "a.png"},
                                 both),
              std::nullopt);
    EXPECT_EQ(both.database, "/outro.fdb");
    // No --user was given, so the file's value stays: options override one by one, not as a set.
    EXPECT_EQ(both.user, "OPERADOR");
    EXPECT_EQ(both.password, "da-linha");
    EXPECT_EQ(both.token, 4242u);
    EXPECT_EQ(both.screenshotPath, "a.png");
    EXPECT_TRUE(both.openAtStart); // a screenshot needs the module open
}

TEST(HostOptions, BadCommandLinesAreRefused) {
    struct Case {
        const char* name;
        QStringList args;
    };
    const Case cases[] = {
        {"unknown option", {"--senha", "x"}},
        {"password in the clear", {"--password", "segredo"}},
        {"missing value", {"--database"}},
        {"token not a number", {"--token", "abc"}},
    };
    // The case's arguments come last, so in "missing value" --database ends the list with nothing
    // after it.
    for (const Case& c : cases) {
        HostOptions o;
        o.settingsFile.clear();
        EXPECT_NE(HostOptions::parse(QStringList{"--settings", "/nao/existe.ini"} + c.args, o), std::nullopt)
            << c.name;
    }
}
