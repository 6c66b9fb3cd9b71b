#pragma once
// What one gateway statement produced.

#include <QByteArray>

namespace varnelo::gateway {

struct StatementResult {
    bool rows = false; // a select: `body` holds the data packet (compressed when asked)
    QByteArray body;
};

} // namespace varnelo::gateway
