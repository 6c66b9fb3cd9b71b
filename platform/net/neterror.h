#pragma once
// A failed network exchange: the peer could not be reached, it did not answer in time, the answer
// was too large or the transfer broke off. The message is meant for the user and never carries a
// password.

#include "platform/core/error.h"

namespace varnelo::net {

class NetError : public Error {
public:
    enum class Kind {
        Unreachable, // name not resolved, connection refused, proxy refused
        TimedOut,    // no answer (or no progress) within the configured time
        TooLarge,    // the answer exceeded the configured size cap
        Transfer,    // the exchange broke off or the answer was malformed at the HTTP level
        Status,      // the peer answered with a non-success HTTP status
        Refused,     // the peer refused a login, sender or recipient, or the request was not valid
    };

    NetError(Kind kind, const QString& message, QString operation = {}, int statusCode = 0)
        : Error(message, std::move(operation)), m_kind(kind), m_statusCode(statusCode) {}

    Kind kind() const noexcept { return m_kind; }
    // The HTTP status for Kind::Status, otherwise 0.
    int statusCode() const noexcept { return m_statusCode; }

private:
    Kind m_kind;
    int m_statusCode;
};

} // namespace varnelo::net
