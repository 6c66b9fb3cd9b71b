#pragma once
// Internal: the state an Attachment shares with its transactions and statements. Handles live
// here so that the public objects can be moved and destroyed in any order: detaching rolls back
// the live transactions and frees the live statements before the connection goes.

#include "platform/core/error.h"
#include "platform/firebird/columninfo.h"
#include "platform/firebird/detail/fbapi.h"
#include "platform/firebird/namedparameters.h"
#include "platform/firebird/statementtype.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace varnelo::firebird::detail {

struct TransactionState;
struct StatementState;

struct AttachmentState {
    Firebird::IAttachment* handle = nullptr;
    QString databaseName;
    QString user;
    std::vector<std::weak_ptr<TransactionState>> transactions;
    std::vector<std::weak_ptr<StatementState>> statements;

    ~AttachmentState();
    bool connected() const { return handle != nullptr; }
    void requireConnected(const QString& operation) const;
    void track(const std::shared_ptr<TransactionState>& t);
    void track(const std::shared_ptr<StatementState>& s);
    // Ends every live transaction (rollback) and statement; errors are swallowed.
    void releaseChildren() noexcept;
    void detachQuietly() noexcept;
    // Releases the handle after a detach or drop (or a lost connection).
    void dropHandle() noexcept;
};

struct TransactionState {
    std::shared_ptr<AttachmentState> attachment;
    Firebird::ITransaction* handle = nullptr;
    std::uint64_t generation = 0; // counts starts, so a cursor knows its transaction ended

    ~TransactionState();
    bool active() const { return handle != nullptr; }
    void rollbackQuietly() noexcept;
    Firebird::ITransaction* require(const QString& operation) const;
};

// One value slot of the input message as it is sent (its type may differ from the declared one:
// the server converts, e.g. text to a date).
struct WireShape {
    unsigned type = 0; // without the nullable bit
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    bool operator==(const WireShape&) const = default;
};

// A message buffer aligned for every SQL type.
class MessageBuffer {
public:
    void resize(unsigned bytes) { m_data.assign((bytes + 7) / 8, 0); }
    unsigned char* data() { return reinterpret_cast<unsigned char*>(m_data.data()); }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(m_data.data()); }

private:
    std::vector<std::uint64_t> m_data;
};

struct StatementState {
    std::shared_ptr<TransactionState> transaction;
    std::shared_ptr<AttachmentState> attachment;
    Firebird::IStatement* handle = nullptr;
    QString sql;
    QString preparedSql;
    StatementType type = StatementType::Unknown;
    NamedParameters parameters;

    // Input: the declared parameters, the values bound, and the message as last sent.
    Firebird::IMessageMetadata* inDeclared = nullptr;
    std::vector<ColumnInfo> inInfo;
    std::vector<QVariant> values;
    Firebird::IMessageMetadata* inWire = nullptr;
    std::vector<WireShape> wireShapes;
    std::vector<unsigned> inOffsets;
    std::vector<unsigned> inNullOffsets;
    MessageBuffer inBuffer;

    // Output: metadata, offsets and the current row.
    Firebird::IMessageMetadata* outMeta = nullptr;
    std::vector<ColumnInfo> outInfo;
    std::vector<unsigned> outOffsets;
    std::vector<unsigned> outNullOffsets;
    MessageBuffer outBuffer;
    bool hasRow = false;

    Firebird::IResultSet* cursor = nullptr;
    std::uint64_t cursorGeneration = 0;
    std::uint64_t affected = 0;

    ~StatementState();
    // Frees the server statement and all metadata; safe to call twice.
    void release() noexcept;
    void closeCursorQuietly() noexcept;
    void requirePrepared(const QString& operation) const;
    Firebird::ITransaction* requireTransaction(const QString& operation) const;

    // Fills inWire/inBuffer from values (creating BLOBs in tra when needed).
    void buildInput(Firebird::ITransaction* tra);
    // Current-row accessors.
    bool isNull(int column) const;
    QVariant value(int column, Firebird::ITransaction* tra) const;
    QByteArray readBlob(int column, Firebird::ITransaction* tra) const;
};

// Reads a column's description from message metadata.
std::vector<ColumnInfo> describe(Firebird::IMessageMetadata* meta);

} // namespace varnelo::firebird::detail
