/*
 * Checks how the gateway settings are loaded by writing small INI files to temporary directories
 * and reading them back. The tests cover default values, route building, inputs that must be
 * refused and the recognition of connection strings that name a server.
 */
#include "host/gateway/gatewayconfig.h"
#include "platform/core/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo;
using namespace varnelo::gateway;

namespace {

QString writeConfig(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath("gateway.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    // The file closes as f goes out of scope, which flushes the text before the caller loads the
    // path.
    return path;
}

} // namespace

TEST(GatewayConfig, DefaultsAreSafe) {
    QTemporaryDir dir;
    const auto c =
        GatewayConfig::load(writeConfig(dir, "[databases]\nveldra = localhost/3051:/srv/veldra.fdb\n"));
    EXPECT_EQ(c.bindAddress, "127.0.0.1");
    EXPECT_EQ(c.routeFor("sql"), "/izavwebserver.dll/sql");
    // The name was written in lower case, so lookup ignores case; an unknown name yields an empty
    // string.
    EXPECT_EQ(c.connectionFor("VELDRA"), "localhost/3051:/srv/veldra.fdb");
    EXPECT_EQ(c.connectionFor("other"), "");
    EXPECT_GT(c.maxRequestBytes, 0);
    EXPECT_GT(c.statementTimeoutMs, 0);
}

TEST(GatewayConfig, PrefixForAReverseProxy) {
    QTemporaryDir dir;
    const auto c = GatewayConfig::load(
        writeConfig(dir, "[gateway]\nprefix = zav/\nwebserver = gw.exe\n[databases]\na = srv:/x.fdb\n"));
    // The prefix "zav/" gains a leading slash, and its trailing one is not doubled.
    EXPECT_EQ(c.routeFor("login"), "/zav/gw.exe/login");
}

TEST(GatewayConfig, RefusesWhatWouldBypassTheServer) {
    struct Row {
        const char* name;
        QByteArray text;
    };
    // The port and program name rows use a valid server database, so only the named setting can
    // cause the refusal. 70000 lies above the highest TCP port, 65535.
    const Row rows[] = {
        {"plain path opens the file in process", "[databases]\na = /srv/x.fdb\n"},
        {"drive letter path", "[databases]\na = C:\\Zav\\x.fdb\n"},
        {"no databases", "[gateway]\nport = 1\n"},
        {"bad port", "[gateway]\nport = 70000\n[databases]\na = srv:/x.fdb\n"},
        {"slash in program name", "[gateway]\nwebserver = a/b\n[databases]\na = srv:/x.fdb\n"},
    };
    for (const Row& r : rows) {
        QTemporaryDir dir;
        EXPECT_THROW(GatewayConfig::load(writeConfig(dir, r.text)), Error) << r.name;
    }
    EXPECT_THROW(GatewayConfig::load("/nonexistent/gateway.ini"), Error);
}

TEST(GatewayConfig, ServerConnectionStrings) {
    EXPECT_TRUE(GatewayConfig::isServerConnectionString("localhost:/srv/a.fdb"));
    EXPECT_TRUE(GatewayConfig::isServerConnectionString("localhost/3051:alias"));
    EXPECT_TRUE(GatewayConfig::isServerConnectionString("inet://127.0.0.1:3051/alias"));
    EXPECT_FALSE(GatewayConfig::isServerConnectionString("/srv/a.fdb"));
    // Has a colon like "localhost:/srv/a.fdb", but a single letter before it is a drive, not a
    // host.
    EXPECT_FALSE(GatewayConfig::isServerConnectionString("c:/a.fdb"));
    EXPECT_FALSE(GatewayConfig::isServerConnectionString("alias"));
}
