#pragma once
// An HTTP peer for tests: the project's own HTTP server on an ephemeral loopback port, serving from
// construction to destruction. The handler answers every request.

#include "platform/net/httpserver.h"

#include <QString>
#include <string>
#include <utility>

namespace varnelo::test {

class LoopbackServer {
public:
    explicit LoopbackServer(net::HttpServer::Handler handler)
        : m_server({}, std::move(handler), {}, [](const std::string&) {}) {
        m_server.start();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_server.port(); }
    // "http://127.0.0.1:PORT" followed by `path`.
    QString url(const char* path = "") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QLatin1String(path));
    }

private:
    net::HttpServer m_server;
};

} // namespace varnelo::test
