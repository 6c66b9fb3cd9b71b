#pragma once
// The gateway's settings file (ini):
//
//   [gateway]
//   bind = 127.0.0.1            ; address to listen on; loopback unless set
//   port = 8080                 ; 0 picks a free port
//   prefix =                    ; path prefix added by a reverse proxy in front, e.g. /zav
//   webserver = izavwebserver.dll ; program name in the request path: <prefix>/<webserver>/sql
//   threads = 16
//   max_request_bytes = 1048576
//   max_result_bytes = 268435456 ; largest answer (data packet before compression)
//   max_rows = 1000000
//   statement_timeout_ms = 120000 ; a statement running longer is cancelled on the server
//   [databases]
//   veldra = localhost/3050:/srv/zav/veldra.fdb ; name the client sends = server connection string
//
// Only databases named in [databases] are served, and only through a server connection string
// (host:path, host/port:path or inet://...), so the server checks every user and password; a plain
// file path would open the file in this process without any check and is refused.
//
// Errors: load() throws varnelo::Error naming the file and the bad entry.

#include <QMap>
#include <QString>

namespace varnelo::gateway {

struct GatewayConfig {
    QString bindAddress = QStringLiteral("127.0.0.1");
    int port = 8080;
    QString prefix;
    QString webServer = QStringLiteral("izavwebserver.dll");
    int threads = 16;
    qint64 maxRequestBytes = 1024 * 1024;
    qint64 maxResultBytes = qint64(256) * 1024 * 1024;
    qint64 maxRows = 1000000;
    int statementTimeoutMs = 120000;
    QMap<QString, QString> databases; // name (lower case) -> server connection string

    static GatewayConfig load(const QString& path);

    // Throws varnelo::Error when a connection string is not a server one or a value is out of range.
    void validate() const;
    // The connection string for a database name (without regard to case); empty when not served.
    QString connectionFor(const QString& name) const;
    // "<prefix>/<webserver>/" + operation, e.g. "/zav/izavwebserver.dll/sql".
    QString routeFor(const QString& operation) const;

    static bool isServerConnectionString(const QString& connection);
};

} // namespace varnelo::gateway
