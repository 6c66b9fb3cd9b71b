/*
 * Builds the exception for a server failure: message, operation and SQL go to the base Error,
 * while the codes stay here for callers to test.
 */
#include "platform/firebird/databaseerror.h"

#include <algorithm>

namespace varnelo::firebird {

DatabaseError::DatabaseError(const QString& message, int sqlCode, std::vector<std::intptr_t> gdsCodes,
                             QString sqlState, QString operation, QString sql)
    : Error(message, std::move(operation), std::move(sql)), m_sqlCode(sqlCode),
      m_gdsCodes(std::move(gdsCodes)), m_sqlState(std::move(sqlState)) {}

bool DatabaseError::hasGdsCode(std::intptr_t code) const noexcept {
    // Searches every code, not just the primary one.
    return std::find(m_gdsCodes.begin(), m_gdsCodes.end(), code) != m_gdsCodes.end();
}

} // namespace varnelo::firebird
