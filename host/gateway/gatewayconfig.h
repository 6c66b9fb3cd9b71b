#pragma once
// The gateway's settings file (ini):
//
//   [gateway]
//   bind = 127.0.0.1            ; address to listen on (IPv4 or IPv6); loopback unless set
//   port = 8080                 ; 0 picks a free one
//   prefix =                    ; path prefix added by a reverse proxy in front, e.g. /zav
//   webserver = izavwebserver.dll ; program name in the request path: <prefix>/<webserver>/sql
//   threads = 16                ; statements running at once; further requests wait their turn
//   max_connections = 256       ; connections at once, in total and from one client address
//   max_connections_per_client = 64
//   idle_timeout_s = 30         ; a connection on which nothing moves for this long is closed
//   request_timeout_s = 60      ; a request must arrive whole within this
//   max_header_count = 100
//   max_header_bytes = 16384
//   max_request_bytes = 1048576 ; largest request body
//   max_result_bytes = 16777216 ; largest answer, counted while fetching (data packet before compression)
//   max_rows = 1000000
//   statement_timeout_ms = 120000 ; a statement running longer is cancelled on the server
//   attachment_lifetime_s = 30  ; a pooled attachment is used for this long after its login at most
//   attachment_idle_s = 30      ; an idle pooled attachment is closed after this
//   user_check_ms = 1000        ; a pooled login's user is looked up on the server again after this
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
    int maxConnections = 256;
    int maxConnectionsPerClient = 64;
    int idleTimeoutSeconds = 30;
    int requestTimeoutSeconds = 60;
    int maxHeaderCount = 100;
    int maxHeaderBytes = 16 * 1024;
    qint64 maxRequestBytes = 1024 * 1024;
    qint64 maxResultBytes = qint64(16) * 1024 * 1024;
    qint64 maxRows = 1000000;
    int statementTimeoutMs = 120000;
    int attachmentLifetimeSeconds = 30;
    int attachmentIdleSeconds = 30;
    int userCheckMs = 1000;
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
