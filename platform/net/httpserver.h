#pragma once
// A small HTTP/1.1 server for the programs that face a network, over GNU libmicrohttpd: each
// connection has its own thread, so a client that sends slowly, or a request whose handler waits
// on a database, never holds up another client. What a client may cost before any handler runs is
// bounded here:
//   connections in total and per client address: over either limit the connection is answered
//   503 and closed; a request line plus headers over maxHeaderBytes, or more than maxHeaderCount
//   headers: 431; a body over maxBodyBytes: 413 (counted as it arrives, chunked bodies too; a
//   chunked body that grows past the cap ends the connection, since nothing can be answered
//   before a body is read); bodies held at once by all connections over maxBodyBytesInFlight: 503;
//   no byte moving for idleTimeoutSeconds, or a request not complete within requestTimeoutSeconds
//   of its connection's start: the connection is closed.
// A form body (application/x-www-form-urlencoded) is parsed before the handler sees it (a bad one
// is answered 400); fields of the query string are never taken.
//
// One log line per request: time, peer (and X-Forwarded-For), method, path, status, bytes,
// milliseconds and the handler's note. Refusals by this layer are logged the same way.
//
// Ownership: owns the listening socket and every connection thread. start()/stop() from one thread;
// the handler runs on connection threads, several at once.
// Errors: start() throws varnelo::Error when the address cannot be bound.

#include "platform/net/clientlink.h"
#include "platform/net/httpform.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace varnelo::net {

struct HttpServerOptions {
    std::string bindAddress = "127.0.0.1"; // numeric IPv4 or IPv6 address
    int port = 0;                          // 0: a free one, see HttpServer::port()
    int maxConnections = 256;
    int maxConnectionsPerClient = 64;
    int idleTimeoutSeconds = 30;
    int requestTimeoutSeconds = 60;
    int maxHeaderCount = 100;
    int maxHeaderBytes = 16 * 1024;
    qint64 maxBodyBytes = 1024 * 1024;
    qint64 maxBodyBytesInFlight = qint64(64) * 1024 * 1024;
    int listenBacklog = 1024;
};

struct HttpRequest {
    std::string method;
    std::string path; // without the query string
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string peerAddress;
    QByteArray body;
    bool isForm = false; // Content-Type application/x-www-form-urlencoded
    HttpForm form;       // the body's fields when isForm
    ClientLink* client = nullptr;

    // The first header of that name (without regard to case); empty when absent.
    std::string header(const std::string& name) const;
};

struct HttpReply {
    int status = 200;
    std::string contentType = "text/plain";
    QByteArray body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string logNote; // appended to the request's log line
};

class HttpServer {
public:
    using Handler = std::function<HttpReply(HttpRequest& request)>;
    // How this layer's own refusals look (status and a short reason).
    using RefusalPage = std::function<HttpReply(int status, const QString& reason)>;
    using Logger = std::function<void(const std::string& line)>;

    HttpServer(HttpServerOptions options, Handler handler, RefusalPage refusal = {}, Logger logger = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and serves in the background; returns the bound port.
    int start();
    // Stops accepting, waits for running handlers and closes every connection.
    void stop();
    bool isRunning() const;

    int port() const { return m_port; }
    const HttpServerOptions& options() const { return m_options; }
    // "http://127.0.0.1:8080", "http://[::1]:8080" (a wildcard bind gives the loopback address).
    std::string baseUrl() const;

    struct Impl;

private:
    HttpServerOptions m_options;
    int m_port = 0;
    std::unique_ptr<Impl> m_impl;
};

} // namespace varnelo::net
