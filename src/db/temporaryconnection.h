#pragma once
// A private connection for routines that must not disturb a window's components: a copy of a
// given connection (same DatabaseName and Params, LoginPrompt false), connected at once so it
// follows the mode LoadRegProps finds, with its own transaction and query. Everything is
// disconnected and released when the object goes away.
//
//   TemporaryConnection tmp(AIBZav);
//   tmp.query().setSQL("select ..."); tmp.query().OpenSQL();
//
// Errors: connecting may throw what TInfoIBDatabase::setConnected throws; the destructor never
// throws.

#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"

#include <memory>

namespace varnelo::db {

class TemporaryConnection {
public:
    explicit TemporaryConnection(const TInfoIBDatabase& source);
    ~TemporaryConnection();
    TemporaryConnection(const TemporaryConnection&) = delete;
    TemporaryConnection& operator=(const TemporaryConnection&) = delete;

    TInfoIBDatabase& database() { return *m_database; }
    TInfoIBTransaction& transaction() { return *m_transaction; }
    TInfoIBQuery& query() { return *m_query; }

private:
    std::unique_ptr<TInfoIBDatabase> m_database;
    std::unique_ptr<TInfoIBTransaction> m_transaction;
    std::unique_ptr<TInfoIBQuery> m_query;
};

} // namespace varnelo::db
