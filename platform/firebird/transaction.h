#pragma once
// A transaction on one Attachment. Several Transaction objects on one attachment are fully
// independent (each its own server transaction), which is the model the connection classes
// build on. The same object can be started again after it has been committed or rolled back.
//
// Ownership: the object owns its server transaction; it shares the attachment's state, so it is
// safe to destroy it after the attachment. A transaction still active when destroyed is rolled
// back (errors of that rollback are swallowed). Moveable, not copyable.
//
// Errors: DatabaseError for server failures; varnelo::Error for misuse (starting an active
// transaction, committing an inactive one, no connection).

#include "platform/firebird/transactionoptions.h"

#include <QString>
#include <memory>

namespace varnelo::firebird {

class Attachment;

namespace detail {
struct TransactionState;
}

class Transaction {
public:
    explicit Transaction(Attachment& attachment);
    ~Transaction();
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start(const TransactionOptions& options = {});
    void commit();
    // Commits and keeps the same transaction (and its snapshot) running.
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const;

    // Runs one statement without parameters or result inside this (active) transaction.
    void executeImmediate(const QString& sql);

    const std::shared_ptr<detail::TransactionState>& state() const { return m_state; }

private:
    std::shared_ptr<detail::TransactionState> m_state;
};

} // namespace varnelo::firebird
