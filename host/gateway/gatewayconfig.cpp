/*
 * Loads the gateway's settings, checks them and answers lookups on them. load() starts from the
 * defaults in the struct and hands each one to the reader as the fallback, then runs validate()
 * before returning. validate() throws at the first bad value it meets, so one error is reported at
 * a time. connectionFor() and routeFor() then work on the loaded values without changing them.
 */
#include "host/gateway/gatewayconfig.h"

#include "platform/core/error.h"
#include "platform/win/inifile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace varnelo::gateway {

GatewayConfig GatewayConfig::load(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Arquivo de configuração não encontrado: %1").arg(path),
                    QStringLiteral("config"));
    const win::IniFile ini(path);
    GatewayConfig c;
    const QString g = QStringLiteral("gateway");
    c.bindAddress = ini.readString(g, QStringLiteral("bind"), c.bindAddress);
    c.port = ini.readInteger(g, QStringLiteral("port"), c.port);
    c.prefix = ini.readString(g, QStringLiteral("prefix"), c.prefix);
    c.webServer = ini.readString(g, QStringLiteral("webserver"), c.webServer);
    c.threads = ini.readInteger(g, QStringLiteral("threads"), c.threads);
    c.maxConnections = ini.readInteger(g, QStringLiteral("max_connections"), c.maxConnections);
    c.maxConnectionsPerClient =
        ini.readInteger(g, QStringLiteral("max_connections_per_client"), c.maxConnectionsPerClient);
    c.idleTimeoutSeconds = ini.readInteger(g, QStringLiteral("idle_timeout_s"), c.idleTimeoutSeconds);
    c.requestTimeoutSeconds =
        ini.readInteger(g, QStringLiteral("request_timeout_s"), c.requestTimeoutSeconds);
    c.maxHeaderCount = ini.readInteger(g, QStringLiteral("max_header_count"), c.maxHeaderCount);
    c.maxHeaderBytes = ini.readInteger(g, QStringLiteral("max_header_bytes"), c.maxHeaderBytes);
    c.attachmentLifetimeSeconds =
        ini.readInteger(g, QStringLiteral("attachment_lifetime_s"), c.attachmentLifetimeSeconds);
    c.attachmentIdleSeconds =
        ini.readInteger(g, QStringLiteral("attachment_idle_s"), c.attachmentIdleSeconds);
    c.userCheckMs = ini.readInteger(g, QStringLiteral("user_check_ms"), c.userCheckMs);
    // Read as text because the limit is 64 bits wide; text that is not a number becomes 0, which
    // validate() refuses.
    c.maxRequestBytes =
        ini.readString(g, QStringLiteral("max_request_bytes"), QString::number(c.maxRequestBytes))
            .toLongLong();
    c.maxResultBytes =
        ini.readString(g, QStringLiteral("max_result_bytes"), QString::number(c.maxResultBytes)).toLongLong();
    c.maxRows = ini.readString(g, QStringLiteral("max_rows"), QString::number(c.maxRows)).toLongLong();
    c.statementTimeoutMs = ini.readInteger(g, QStringLiteral("statement_timeout_ms"), c.statementTimeoutMs);
    const QString d = QStringLiteral("databases");
    // Lower-cased to match connectionFor(). Names that differ only in case share one entry, and
    // the last one read wins.
    for (const QString& name : ini.keys(d))
        c.databases.insert(name.toLower(), ini.readString(d, name, QString()));
    try {
        c.validate();
    } catch (const Error& e) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the path is left
        // alone.
        throw Error(QStringLiteral("%1: %2").arg(path, e.message()), QStringLiteral("config"));
    }
    return c;
}

// For example, db1:/srv/a.fdb passes, C:/a.fdb fails because the host part needs two characters,
// and /srv/a.fdb fails because the host part cannot contain a slash.
bool GatewayConfig::isServerConnectionString(const QString& connection) {
    // host:path or host/port:path (a one-letter "host" would be a drive letter), or inet URLs.
    static const QRegularExpression hostForm(QStringLiteral("^[A-Za-z0-9.\\-\\[\\]]{2,}(/[0-9]+)?:.+$"));
    static const QRegularExpression inetForm(QStringLiteral("^inet[46]?://[^/]+/.+$"));
    return hostForm.match(connection).hasMatch() || inetForm.match(connection).hasMatch();
}

void GatewayConfig::validate() const {
    if (port < 0 || port > 65535)
        throw Error(QStringLiteral("porta inválida: %1").arg(port), QStringLiteral("config"));
    // The upper bound equals the maximum of the statement semaphore in gatewayserver.cpp, so the
    // two must change together.
    if (threads < 1 || threads > 1024)
        throw Error(QStringLiteral("threads inválido: %1").arg(threads), QStringLiteral("config"));
    // userCheckMs may be 0, unlike the other limits here, and maxHeaderBytes has a floor of 1024.
    if (maxRequestBytes <= 0 || maxResultBytes <= 0 || maxRows <= 0 || statementTimeoutMs <= 0 ||
        maxConnections <= 0 || maxConnectionsPerClient <= 0 || idleTimeoutSeconds <= 0 ||
        requestTimeoutSeconds <= 0 || maxHeaderCount <= 0 || maxHeaderBytes < 1024 ||
        attachmentLifetimeSeconds <= 0 || attachmentIdleSeconds <= 0 || userCheckMs < 0)
        throw Error(QStringLiteral("limites devem ser positivos"), QStringLiteral("config"));
    // routeFor() inserts this name as a single path segment, so it may not contain a slash.
    if (webServer.isEmpty() || webServer.contains(u'/'))
        throw Error(QStringLiteral("webserver inválido: %1").arg(webServer), QStringLiteral("config"));
    if (databases.isEmpty())
        throw Error(QStringLiteral("nenhum banco de dados em [databases]"), QStringLiteral("config"));
    for (auto it = databases.begin(); it != databases.end(); ++it)
        if (!isServerConnectionString(it.value()))
            throw Error(QStringLiteral("o banco '%1' não é uma conexão por servidor (host:caminho): %2")
                            .arg(it.key(), it.value()),
                        QStringLiteral("config"));
}

// An unknown name yields an empty string rather than an error, so callers must test for it.
QString GatewayConfig::connectionFor(const QString& name) const {
    return databases.value(name.toLower());
}

// Drops trailing slashes from the prefix and adds a leading one if missing: "zav/" gives
// "/zav/izavwebserver.dll/sql", while "/" shrinks to nothing and gives "/izavwebserver.dll/sql".
QString GatewayConfig::routeFor(const QString& operation) const {
    QString p = prefix;
    while (p.endsWith(u'/'))
        p.chop(1);
    if (!p.isEmpty() && !p.startsWith(u'/'))
        p.prepend(u'/');
    return p + u'/' + webServer + u'/' + operation;
}

} // namespace varnelo::gateway
