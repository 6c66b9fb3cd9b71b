#pragma once
// A statement that the SQL gateway did not carry out or whose answer could not be used: the
// gateway's error page, an answer that is no data packet, a compressed answer that does not
// inflate. Transport failures (unreachable, time-out) arrive as net::NetError instead, and
// direct-mode server errors as firebird::DatabaseError, both unchanged.

#include "platform/core/error.h"

namespace varnelo::db {

class GatewayError : public Error {
public:
    using Error::Error;
};

} // namespace varnelo::db
