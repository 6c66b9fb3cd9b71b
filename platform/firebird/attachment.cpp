/*
 * Opens, tracks and closes a Firebird connection. Attaching or creating builds a parameter block,
 * passes it to the client library's dispatcher and stores the resulting handle in a shared
 * AttachmentState, where a null handle means not connected. Transactions and statements are
 * registered in that state as weak references. Closing releases the statements, rolls back the
 * transactions and only then detaches, so no child outlives the server handle it depends on.
 */
#include "platform/firebird/attachment.h"

#include "platform/firebird/detail/states.h"
#include "platform/firebird/transaction.h"

#include <QFile>
#include <algorithm>

namespace varnelo::firebird {

using detail::AttachmentState;
using detail::Status;

namespace {

// Removes entries whose object is already gone. Running it before each registration keeps the
// lists from growing with dead entries on a long-lived connection.
template <typename T> void prune(std::vector<std::weak_ptr<T>>& list) {
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const std::weak_ptr<T>& w) { return w.expired(); }),
        list.end());
}

// The parameter block of a connection: the user name and the password, plus what the caller
// asked for explicitly (and, for create, the database's own properties).
class ParameterBlock {
public:
    explicit ParameterBlock(const QString& operation) : m_operation(operation) {
        m_builder = detail::util()->getXpbBuilder(m_status.get(), Firebird::IXpbBuilder::DPB, nullptr, 0);
        m_status.check(m_operation);
    }
    ~ParameterBlock() {
        if (m_builder)
            m_builder->dispose();
    }
    ParameterBlock(const ParameterBlock&) = delete;
    ParameterBlock& operator=(const ParameterBlock&) = delete;

    // The value is passed as a zero-terminated string, so it would end at an embedded null
    // character.
    void string(unsigned char tag, const QByteArray& value) {
        m_builder->insertString(m_status.get(), tag, value.constData());
        m_status.check(m_operation);
    }
    void integer(unsigned char tag, int value) {
        m_builder->insertInt(m_status.get(), tag, value);
        m_status.check(m_operation);
    }
    // All configuration lines travel in a single entry, separated by line breaks; embeddedOnly
    // puts its Providers line first. With nothing requested, no entry is added.
    void options(const AttachOptions& options) {
        QStringList lines = options.config;
        if (options.embeddedOnly)
            lines.prepend(QStringLiteral("Providers=Engine12"));
        if (!lines.isEmpty())
            string(isc_dpb_config, lines.join(QLatin1Char('\n')).toUtf8());
    }
    unsigned length() {
        const unsigned n = m_builder->getBufferLength(m_status.get());
        m_status.check(m_operation);
        return n;
    }
    // The bytes belong to the builder, so this block must outlive the call that uses them.
    const unsigned char* buffer() {
        const unsigned char* p = m_builder->getBuffer(m_status.get());
        m_status.check(m_operation);
        return p;
    }

private:
    QString m_operation;
    Status m_status;
    Firebird::IXpbBuilder* m_builder = nullptr;
};

enum class Open { Attach, Create };

// Attaches to or creates the database through the dispatcher and takes the new handle into `state`.
void open(detail::AttachmentState& state, Open how, const QString& databaseName, const QString& user,
          const QString& operation, ParameterBlock& dpb) {
    Status status;
    Firebird::IProvider* provider = detail::master()->getDispatcher();
    // The path uses the local file name encoding, unlike the user name and password, which are
    // sent as UTF-8.
    const QByteArray path = QFile::encodeName(databaseName);
    Firebird::IAttachment* handle =
        how == Open::Attach
            ? provider->attachDatabase(status.get(), path.constData(), dpb.length(), dpb.buffer())
            : provider->createDatabase(status.get(), path.constData(), dpb.length(), dpb.buffer());
    // Released before the check, because check() may throw and the provider reference would then
    // leak.
    provider->release();
    status.check(operation);
    // Reached only on success, so a failed attempt leaves the state without a handle and with its
    // former names.
    state.handle = handle;
    state.databaseName = databaseName;
    state.user = user;
}

} // namespace

namespace detail {

AttachmentState::~AttachmentState() {
    detachQuietly();
}

// Used from destructors, so a failed detach is swallowed instead of thrown. Repeating it is
// harmless, as the handle is null afterwards.
void AttachmentState::detachQuietly() noexcept {
    releaseChildren();
    if (!handle)
        return;
    Status status;
    handle->detach(status.get());
    if (status.failed())
        dropHandle(); // a successful detach releases the interface itself
    handle = nullptr;
}

void AttachmentState::requireConnected(const QString& operation) const {
    if (!handle)
        throw Error(QStringLiteral("Não há conexão com o banco de dados."), operation);
}

// Transactions and statements share this state, so strong references back to them would form a
// cycle and keep both sides alive.
void AttachmentState::track(const std::shared_ptr<TransactionState>& t) {
    prune(transactions);
    transactions.push_back(t);
}

void AttachmentState::track(const std::shared_ptr<StatementState>& s) {
    prune(statements);
    statements.push_back(s);
}

// Statements go before the transactions. lock() skips objects already destroyed and keeps a live
// one in existence during its call.
void AttachmentState::releaseChildren() noexcept {
    for (auto& weak : statements)
        if (auto s = weak.lock())
            s->release();
    statements.clear();
    for (auto& weak : transactions)
        if (auto t = weak.lock())
            t->rollbackQuietly();
    transactions.clear();
}

// Gives up the client's reference without detaching, for a handle whose detach has failed.
void AttachmentState::dropHandle() noexcept {
    if (handle) {
        handle->release();
        handle = nullptr;
    }
}

} // namespace detail

Attachment::Attachment() : m_state(std::make_shared<AttachmentState>()) {}

// Detaches explicitly, since surviving transactions or statements may keep the state alive after
// this object. The state is null once the attachment has been moved from.
Attachment::~Attachment() {
    if (m_state)
        m_state->detachQuietly();
}

Attachment::Attachment(Attachment&&) noexcept = default;

Attachment& Attachment::operator=(Attachment&& other) noexcept {
    if (this != &other) {
        // The temporary takes over the present connection and closes it at the end of this block,
        // discarding any detach error. Self-assignment must be excluded, or it would close the
        // connection it is meant to keep.
        Attachment old(std::move(*this));
        m_state = std::move(other.m_state);
    }
    return *this;
}

void Attachment::attach(const QString& databaseName, const QString& user, const QString& password,
                        const AttachOptions& options) {
    // A moved-from attachment has no state; giving it a new one makes it usable again.
    if (!m_state)
        m_state = std::make_shared<AttachmentState>();
    // If closing the old connection throws, the new one is not attempted.
    detach();
    const QString operation = QStringLiteral("attach %1").arg(databaseName);
    ParameterBlock dpb(operation);
    dpb.string(isc_dpb_user_name, user.toUtf8());
    dpb.string(isc_dpb_password, password.toUtf8());
    dpb.options(options);

    open(*m_state, Open::Attach, databaseName, user, operation, dpb);
}

void Attachment::create(const QString& databaseName, const QString& user, const QString& password,
                        int pageSize, const QString& charset, const AttachOptions& options) {
    if (!m_state)
        m_state = std::make_shared<AttachmentState>();
    detach();
    const QString operation = QStringLiteral("create %1").arg(databaseName);
    ParameterBlock dpb(operation);
    dpb.string(isc_dpb_user_name, user.toUtf8());
    dpb.string(isc_dpb_password, password.toUtf8());
    dpb.integer(isc_dpb_page_size, pageSize);
    dpb.integer(isc_dpb_sql_dialect, 3);
    // An empty charset sends no entry, leaving the choice to the server.
    if (!charset.isEmpty())
        dpb.string(isc_dpb_set_db_charset, charset.toUtf8());
    dpb.options(options);

    open(*m_state, Open::Create, databaseName, user, operation, dpb);
}

// Unlike detachQuietly(), this reports a failed detach. The handle is gone by the time the error
// is thrown, so isConnected() is false and a second call does nothing.
void Attachment::detach() {
    if (!m_state || !m_state->handle)
        return;
    m_state->releaseChildren();
    Status status;
    m_state->handle->detach(status.get());
    if (status.failed()) {
        // A broken connection cannot be detached; it is gone either way.
        m_state->dropHandle();
        status.raise(QStringLiteral("detach %1").arg(m_state->databaseName));
    }
    // A successful detach releases the interface itself.
    m_state->handle = nullptr;
}

void Attachment::dropDatabase() {
    const QString operation = QStringLiteral("drop database");
    // Without a state there is no object to ask, so the same error is thrown here directly.
    if (!m_state)
        throw Error(QStringLiteral("Não há conexão com o banco de dados."), operation);
    m_state->requireConnected(operation);
    m_state->releaseChildren();
    Status status;
    m_state->handle->dropDatabase(status.get());
    // On failure the handle is kept and the attachment stays connected, but its statements have
    // been released and its transactions rolled back.
    if (status.failed())
        status.raise(operation);
    m_state->handle = nullptr;
}

void Attachment::cancelOperation() {
    Firebird::IAttachment* handle = m_state ? m_state->handle : nullptr;
    if (!handle)
        return;
    Status status;
    handle->cancelOperation(status.get(), fb_cancel_raise);
    // Nothing running is not a failure worth reporting.
    status.clear();
}

bool Attachment::isConnected() const {
    return m_state && m_state->connected();
}

QString Attachment::databaseName() const {
    // Detaching does not clear the name, so this still gives the last database opened; userName()
    // behaves likewise.
    return m_state ? m_state->databaseName : QString();
}

QString Attachment::userName() const {
    return m_state ? m_state->user : QString();
}

// If the statement throws, commit() is skipped and the local transaction ends with this scope.
void Attachment::executeImmediate(const QString& sql) {
    Transaction transaction(*this);
    transaction.start();
    transaction.executeImmediate(sql);
    transaction.commit();
}

} // namespace varnelo::firebird
