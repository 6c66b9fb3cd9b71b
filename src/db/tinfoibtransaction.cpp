/*
 * Keeps at most one Firebird transaction for the bound database and makes its start, commit and
 * rollback do nothing in multi-tier mode. Starting goes through setActive, which connects the
 * database first and then calls start. The object registers itself with its database, which can
 * call databaseGone when it is destroyed.
 */
#include "src/db/tinfoibtransaction.h"

#include "platform/core/error.h"
#include "platform/firebird/transaction.h"
#include "src/db/tinfoibdatabase.h"

namespace varnelo::db {

TInfoIBTransaction::TInfoIBTransaction(TInfoIBDatabase* defaultDatabase) {
    setDefaultDatabase(defaultDatabase);
}

TInfoIBTransaction::~TInfoIBTransaction() {
    dropTransaction();
    if (m_database)
        m_database->unregisterTransaction(this);
}

void TInfoIBTransaction::setDefaultDatabase(TInfoIBDatabase* database) {
    if (database == m_database)
        return;
    // The running transaction belongs to the old connection, so it is rolled back before the
    // binding changes.
    dropTransaction();
    if (m_database)
        m_database->unregisterTransaction(this);
    m_database = database;
    if (m_database)
        m_database->registerTransaction(this);
}

bool TInfoIBTransaction::multiTier() const {
    return m_database && m_database->multiTier();
}

bool TInfoIBTransaction::Active() const {
    if (multiTier())
        return false;
    return m_transaction && m_transaction->isActive();
}

void TInfoIBTransaction::setActive(bool on) {
    // Without a database, switching off is harmless and ignored, while switching on cannot be
    // honoured and throws.
    if (!m_database) {
        if (on)
            throw Error(QStringLiteral("Transação sem banco de dados"), QStringLiteral("Active"));
        return;
    }
    if (multiTier())
        return;
    if (!m_database->Connected())
        m_database->setConnected(true);
    // Connecting reads the settings again and may have switched to multi-tier mode.
    if (multiTier())
        return;
    const bool running = m_transaction && m_transaction->isActive();
    if (on && !running)
        start();
    else if (!on && running)
        m_transaction->rollback();
}

void TInfoIBTransaction::StartWork() {
    setActive(true);
}

void TInfoIBTransaction::CommitWork() {
    if (multiTier())
        return;
    if (m_transaction && m_transaction->isActive())
        m_transaction->commit();
}

firebird::Transaction& TInfoIBTransaction::ensureStarted() {
    if (!m_database)
        throw Error(QStringLiteral("Transação sem banco de dados"), QStringLiteral("StartWork"));
    // setActive may connect and so change the mode, which is why the mode is tested after it. In
    // direct mode m_transaction is non-null from here on.
    setActive(true);
    if (multiTier())
        throw Error(QStringLiteral("Transação indisponível no modo multicamadas"),
                    QStringLiteral("StartWork"));
    return *m_transaction;
}

void TInfoIBTransaction::start() {
    auto t = std::make_unique<firebird::Transaction>(m_database->attachment());
    // Started before it is stored: if start throws, m_transaction keeps its earlier value.
    t->start(m_options);
    m_transaction = std::move(t);
}

void TInfoIBTransaction::dropTransaction() {
    if (!m_transaction)
        return;
    try {
        if (m_transaction->isActive())
            m_transaction->rollback();
    } catch (...) {
        // The attachment is going away; the server rolls back what it still holds.
    }
    m_transaction.reset();
}

void TInfoIBTransaction::databaseGone() {
    dropTransaction();
    // Clearing the pointer keeps the destructor from calling unregisterTransaction on a destroyed
    // database.
    m_database = nullptr;
}

} // namespace varnelo::db
