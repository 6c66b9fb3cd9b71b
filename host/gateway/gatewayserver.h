#pragma once
// The HTTP SQL gateway: answers the form posts of the multi-tier mode.
//
//   POST <prefix>/<webserver>/login   fields db, u, p        -> "true" or "false"
//   POST <prefix>/<webserver>/sql     fields z, db, u, p, q  -> a data packet (zlib stream when
//        z=true) for a select, an empty body for any other statement (committed on its own), or
//        the error page titled "Zav.Net" with the message.
//
// Fields are read from the form body only, never from the query string. Every other request, a
// malformed form, an unknown database, an oversized request or a failing statement gets the error
// page (status 200 for statement failures, which is what the clients read, 4xx for malformed
// requests); the server keeps serving. One line per request goes to the log: time, peer (and
// X-Forwarded-For), route, database, user, status, bytes and milliseconds, never a password or a
// statement's text.
//
// Ownership: owns the HTTP server and a thread that closes idle attachments. start()/stop() from
// one thread.
// Errors: start() throws varnelo::Error when the address cannot be bound.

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

    // Binds the configured address and port (0: a free one) and serves in the background;
    // returns the port.
    int start();
    // Stops serving, waits for running requests, closes the pooled attachments.
    void stop();

    int port() const;
    const GatewayConfig& config() const { return m_config; }
    // "http://<bind>:<port>" + prefix ("http://[::1]:8080" for IPv6), the URL a client puts in URLBase.
    std::string baseUrl() const;

private:
    struct Impl;
    GatewayConfig m_config;
    std::unique_ptr<Impl> m_impl;
};

} // namespace varnelo::gateway
