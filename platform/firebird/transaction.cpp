/*
 * Runs Firebird transactions through the client interface, keeping the server handle in a shared
 * TransactionState. start() turns the options into a parameter block and stores the new handle;
 * the calls that act on the transaction obtain it through require(), which refuses a lost
 * connection or an inactive transaction. A plain commit or rollback clears the handle so that the
 * object can be started again, while the retaining variants leave it in place. A non-null handle
 * marks the state as started, and the state's destructor rolls back whatever is still open.
 */
#include "platform/firebird/transaction.h"

#include "platform/firebird/attachment.h"
#include "platform/firebird/detail/states.h"
#include "platform/firebird/detail/textcodec.h"

#include <vector>

namespace varnelo::firebird {

using detail::Status;
using detail::TransactionState;

namespace detail {

TransactionState::~TransactionState() {
    rollbackQuietly();
}

// Must not throw, because the destructor runs it. Without a handle it does nothing, so a second
// call has no effect.
void TransactionState::rollbackQuietly() noexcept {
    if (!handle)
        return;
    Status status;
    handle->rollback(status.get());
    if (status.failed())
        handle->release(); // a successful rollback releases the interface itself
    handle = nullptr;
}

// The returned pointer is borrowed: whoever releases it must also clear handle. The connection is
// checked first, so losing it is reported as such and not as an inactive transaction.
Firebird::ITransaction* TransactionState::require(const QString& operation) const {
    attachment->requireConnected(operation);
    if (!handle)
        throw Error(QStringLiteral("A transação não está ativa."), operation);
    return handle;
}

} // namespace detail

namespace {

std::vector<unsigned char> transactionParameters(const TransactionOptions& options) {
    std::vector<unsigned char> tpb{isc_tpb_version3};
    switch (options.isolation) {
    case Isolation::Snapshot:
        tpb.push_back(isc_tpb_concurrency);
        break;
    case Isolation::ReadCommitted:
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_rec_version);
        break;
    case Isolation::Consistency:
        tpb.push_back(isc_tpb_consistency);
        break;
    }
    tpb.push_back(options.readOnly ? isc_tpb_read : isc_tpb_write);
    tpb.push_back(options.wait ? isc_tpb_wait : isc_tpb_nowait);
    // The timeout item is sent only together with wait; 0 or less adds none, so the wait has no
    // limit of its own.
    if (options.wait && options.lockTimeout > 0) {
        tpb.push_back(isc_tpb_lock_timeout);
        // Length of the value, then the value itself, low byte first: 300 seconds is 0x12C and
        // goes out as 2C 01 00 00.
        tpb.push_back(4);
        const unsigned v = unsigned(options.lockTimeout);
        for (int i = 0; i < 4; ++i)
            tpb.push_back((unsigned char)(v >> (8 * i)));
    }
    return tpb;
}

// Used where m_state is null, as it is after the object has been moved from; a state without a
// handle is caught by require().
const QString kNotActive = QStringLiteral("A transação não está ativa.");

} // namespace

Transaction::Transaction(Attachment& attachment) : m_state(std::make_shared<TransactionState>()) {
    m_state->attachment = attachment.state();
    if (!m_state->attachment)
        throw Error(QStringLiteral("Não há conexão com o banco de dados."), QStringLiteral("transaction"));
}

Transaction::~Transaction() = default; // the state rolls back when the last holder lets go

Transaction::Transaction(Transaction&&) noexcept = default;
// Assignment drops the target's share of its former state, which rolls back there if that was the
// last share.
Transaction& Transaction::operator=(Transaction&&) noexcept = default;

void Transaction::start(const TransactionOptions& options) {
    const QString operation = QStringLiteral("start transaction");
    if (!m_state)
        throw Error(kNotActive, operation);
    m_state->attachment->requireConnected(operation);
    if (m_state->handle)
        throw Error(QStringLiteral("A transação já está ativa."), operation);
    const std::vector<unsigned char> tpb = transactionParameters(options);
    Status status;
    Firebird::ITransaction* handle =
        m_state->attachment->handle->startTransaction(status.get(), unsigned(tpb.size()), tpb.data());
    status.check(operation);
    // Stored only after check() has passed, so a failed start leaves the state inactive and its
    // generation unchanged.
    m_state->handle = handle;
    ++m_state->generation;
    m_state->attachment->track(m_state);
}

void Transaction::commit() {
    const QString operation = QStringLiteral("commit");
    if (!m_state)
        throw Error(kNotActive, operation);
    Firebird::ITransaction* handle = m_state->require(operation);
    Status status;
    handle->commit(status.get());
    status.check(operation); // on failure the transaction stays active and can be rolled back
    // A successful commit releases the interface itself, so the pointer is only dropped here.
    m_state->handle = nullptr;
}

void Transaction::commitRetaining() {
    const QString operation = QStringLiteral("commit retaining");
    if (!m_state)
        throw Error(kNotActive, operation);
    Status status;
    m_state->require(operation)->commitRetaining(status.get());
    status.check(operation);
}

void Transaction::rollback() {
    const QString operation = QStringLiteral("rollback");
    if (!m_state)
        throw Error(kNotActive, operation);
    Firebird::ITransaction* handle = m_state->require(operation);
    Status status;
    handle->rollback(status.get());
    if (status.failed()) {
        // Whatever the server said, this transaction is over for us.
        handle->release();
        m_state->handle = nullptr;
        status.raise(operation);
    }
    m_state->handle = nullptr;
}

void Transaction::rollbackRetaining() {
    const QString operation = QStringLiteral("rollback retaining");
    if (!m_state)
        throw Error(kNotActive, operation);
    Status status;
    m_state->require(operation)->rollbackRetaining(status.get());
    status.check(operation);
}

bool Transaction::isActive() const {
    // A lost connection counts as inactive even while the handle is still set.
    return m_state && m_state->handle && m_state->attachment->connected();
}

void Transaction::executeImmediate(const QString& sql) {
    const QString operation = QStringLiteral("execute");
    if (!m_state)
        throw Error(kNotActive, operation, sql);
    Firebird::ITransaction* handle = m_state->require(operation);
    const QByteArray text = detail::encodeSql(sql, operation);
    Status status;
    // The four null arguments stand for no input and no output message.
    Firebird::ITransaction* result =
        m_state->attachment->handle->execute(status.get(), handle, unsigned(text.size()), text.constData(),
                                             SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
    status.check(operation, sql);
    (void)result;
}

} // namespace varnelo::firebird
