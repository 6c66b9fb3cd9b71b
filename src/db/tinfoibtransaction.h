#pragma once
// TInfoIBTransaction: the transaction a query runs in, bound to one TInfoIBDatabase. In direct
// mode it is a Firebird transaction on the connection's attachment (several transactions of one
// connection are independent); in multi-tier mode it is never active, because the gateway
// commits each statement on its own.
//
// Ownership: owns its Firebird transaction; a transaction still running when this object is
// destroyed, rebound or its connection disconnected is rolled back. The database is borrowed and
// must outlive the binding (a destroyed database unbinds itself). UI thread only.
//
// Errors: server errors of start, commit and rollback as firebird::DatabaseError; connecting on
// setActive(true) may throw what TInfoIBDatabase::setConnected throws.

#include "platform/firebird/transactionoptions.h"

#include <memory>

namespace varnelo::firebird {
class Transaction;
}

namespace varnelo::db {

class TInfoIBDatabase;

class TInfoIBTransaction {
public:
    explicit TInfoIBTransaction(TInfoIBDatabase* defaultDatabase = nullptr);
    ~TInfoIBTransaction();
    TInfoIBTransaction(const TInfoIBTransaction&) = delete;
    TInfoIBTransaction& operator=(const TInfoIBTransaction&) = delete;

    TInfoIBDatabase* DefaultDatabase() const { return m_database; }
    // Rolls back a running transaction, then binds to the new connection.
    void setDefaultDatabase(TInfoIBDatabase* database);

    // False in multi-tier mode; otherwise whether a transaction is running.
    bool Active() const;
    // Multi-tier mode: nothing happens (the value becomes false). Direct mode: connects the
    // database when needed; true starts a transaction when none runs, false rolls back a running one.
    void setActive(bool on);

    // Direct mode: starts a transaction (a running one is kept). Multi-tier mode: nothing.
    void StartWork();
    // Direct mode: commits the running transaction (nothing when none runs). Multi-tier: nothing.
    void CommitWork();

    // Isolation and lock wait of the transactions this object starts; the server's defaults
    // (snapshot, wait) unless set.
    void setOptions(const firebird::TransactionOptions& options) { m_options = options; }
    const firebird::TransactionOptions& options() const { return m_options; }

    // True when the bound database is in multi-tier mode.
    bool multiTier() const;

    // The running Firebird transaction, started first when none runs (direct mode only; throws
    // varnelo::Error in multi-tier mode or without a database).
    firebird::Transaction& ensureStarted();

private:
    friend class TInfoIBDatabase;
    void databaseGone();    // the database is being destroyed
    void dropTransaction(); // rolls back quietly (the attachment goes away)
    void start();

    TInfoIBDatabase* m_database = nullptr;
    firebird::TransactionOptions m_options;
    std::unique_ptr<firebird::Transaction> m_transaction;
};

} // namespace varnelo::db
