#pragma once
// The HTTP SQL gateway: answers the form posts of the multi-tier mode.
//
//   POST <prefix>/<webserver>/login   fields db, u, p        -> "true" or "false"
//   POST <prefix>/<webserver>/sql     fields z, db, u, p, q  -> a data packet (zlib stream when
//        z=true) for a select, an empty body for any other statement (committed on its own), or
//        the error page titled "Zav.Net" with the message.
//
// Every other request, a malformed form, an unknown database, a body over the size cap or a
// failing statement gets the error page (status 200 for statement failures, which is what the
// clients read, 4xx for malformed requests); the server keeps serving. One line per request goes
// to the log: time, peer (and X-Forwarded-For), route, database, user, status, bytes and
// milliseconds, never a password or a statement's text.
//
// Ownership: owns its listening socket and worker threads. start()/stop() from one thread.
// Errors: bind() throws varnelo::Error when the address cannot be bound.

#include "host/gateway/gatewayconfig.h"

#include <functional>
#include <memory>
#include <string>

namespace varnelo::gateway {

class GatewayServer {
public:
    using Logger = std::function<void(const std::string& line)>;

    // Without a logger, lines go to stderr.
    explicit GatewayServer(GatewayConfig config, Logger logger = {});
    ~GatewayServer();
    GatewayServer(const GatewayServer&) = delete;
    GatewayServer& operator=(const GatewayServer&) = delete;

    // Binds the configured address and port (0: a free one) and returns the port.
    int bind();
    // Serves until stop(); bind() first.
    void run();
    // bind() (if not yet bound) and run() in a background thread; returns once serving.
    void start();
    // Stops serving, waits for running requests, joins the background thread.
    void stop();

    int port() const { return m_port; }
    const GatewayConfig& config() const { return m_config; }
    // "http://<bind>:<port>" + prefix, the URL a client puts in URLBase.
    std::string baseUrl() const;

private:
    struct Impl;
    GatewayConfig m_config;
    int m_port = 0;
    std::unique_ptr<Impl> m_impl;
};

} // namespace varnelo::gateway
