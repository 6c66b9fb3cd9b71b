#include "src/db/temporaryconnection.h"

namespace varnelo::db {

TemporaryConnection::TemporaryConnection(const TInfoIBDatabase& source)
    : m_database(source.cloneConnection()) {
    m_database->setConnected(true);
    m_transaction = std::make_unique<TInfoIBTransaction>(m_database.get());
    m_query = std::make_unique<TInfoIBQuery>(m_database.get(), m_transaction.get());
}

TemporaryConnection::~TemporaryConnection() {
    m_query.reset();
    m_transaction.reset();
    try {
        m_database->setConnected(false);
    } catch (...) {
        // Releasing must not throw; the server drops the attachment with the connection.
    }
}

} // namespace varnelo::db
