#pragma once
// A failure reported by the Firebird server or client library, carrying everything the server
// said: the full status text (every line, formatted the way the server formats it), the SQLCODE,
// the GDS error codes of the status vector and the SQLSTATE. Client-side misuse of this layer
// (an unknown parameter name, a value that cannot be converted to a parameter's type, a call on
// a closed statement) is reported as a plain varnelo::Error instead.

#include "platform/core/error.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace varnelo::firebird {

class DatabaseError : public Error {
public:
    DatabaseError(const QString& message, int sqlCode, std::vector<std::intptr_t> gdsCodes, QString sqlState,
                  QString operation = {}, QString sql = {});

    // SQLCODE as the client library derives it from the status vector (e.g. -204); 0 if none.
    int sqlCode() const noexcept { return m_sqlCode; }
    // The isc_arg_gds codes of the status vector, in order (e.g. 335544569 first for a SQL error).
    const std::vector<std::intptr_t>& gdsCodes() const noexcept { return m_gdsCodes; }
    // The first code, or 0.
    std::intptr_t primaryCode() const noexcept { return m_gdsCodes.empty() ? 0 : m_gdsCodes.front(); }
    bool hasGdsCode(std::intptr_t code) const noexcept;
    // Five-character SQLSTATE (e.g. "42S02", "28000"); empty if the server sent none.
    const QString& sqlState() const noexcept { return m_sqlState; }

private:
    int m_sqlCode;
    std::vector<std::intptr_t> m_gdsCodes;
    QString m_sqlState;
};

} // namespace varnelo::firebird
