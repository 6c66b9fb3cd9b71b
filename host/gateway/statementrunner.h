#pragma once
// Runs one statement of a gateway request on a server attachment of the caller's user (taken
// from the pool, or opened anew) and commits it on its own. The server checks the user and
// password; attachments are forced through the remote provider, so no file is ever opened inside
// the gateway's process.
//
// A pooled attachment is first asked whether its user still exists and is active; when it is not
// (the user was dropped or made inactive) or the attachment is dead (the server restarted), it is
// dropped and the request goes to a new login, before the statement was ever sent. A statement
// that failed is never sent again.
//
// Errors: firebird::DatabaseError from the server (wrong password, SQL errors, cancelled after
// the time limit or because the client went away); varnelo::Error when the result exceeds the row
// or byte caps.

#include "host/gateway/statementresult.h"

#include <QByteArray>
#include <QString>

namespace varnelo::net {
class ClientLink;
}

namespace varnelo::gateway {

struct GatewayConfig;
class AttachmentPool;

class StatementRunner {
public:
    StatementRunner(const GatewayConfig& config, AttachmentPool& pool) : m_config(config), m_pool(pool) {}

    // Checks the login by attaching; false when the server refuses the user or password.
    // Other failures (server down) throw firebird::DatabaseError.
    bool login(const QString& connection, const QString& user, const QString& password) const;

    // `client` (may be null) cancels the statement on the server when the client goes away.
    StatementResult run(const QString& connection, const QString& user, const QString& password,
                        const QString& sql, bool compress, net::ClientLink* client = nullptr) const;

private:
    const GatewayConfig& m_config;
    AttachmentPool& m_pool;
};

// RFC 1950 stream of `data`; throws varnelo::Error when zlib fails.
QByteArray zlibCompress(const QByteArray& data);

} // namespace varnelo::gateway
