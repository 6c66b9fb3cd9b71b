#pragma once
// One connection to a Firebird database through the OO API (direct mode).
//
// The connection sends exactly the user name and the password; no character set is asked for,
// so text travels as the bytes stored in the database and this layer decodes and encodes it by
// each column's character set (code page 1252 for WIN1252/NONE/ASCII columns, UTF-8 for UTF8
// columns). Statements use SQL dialect 3.
//
// Ownership: an Attachment owns its server handle; Transaction and Statement objects made on it
// share its internal state, so destroying or moving the Attachment never leaves them dangling:
// after detach() they report "not connected" errors. detach() rolls back any transaction still
// active on the attachment. Moveable, not copyable. Not thread-safe: one thread at a time per
// attachment (except cancelOperation()); separate attachments may live on separate threads.
//
// Errors: every server failure is thrown as DatabaseError with the full server message; no
// exception of the client library ever leaves this layer.

#include "platform/firebird/attachoptions.h"

#include <QString>
#include <memory>

namespace varnelo::firebird {

namespace detail {
struct AttachmentState;
}

class Attachment {
public:
    Attachment();
    ~Attachment();
    Attachment(Attachment&&) noexcept;
    Attachment& operator=(Attachment&&) noexcept;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Connects to databaseName ("/path/db.fdb", "host/port:alias", ...). Throws DatabaseError
    // (unreachable server, unknown database, wrong password). Detaches first if connected.
    void attach(const QString& databaseName, const QString& user, const QString& password,
                const AttachOptions& options = {});

    // Creates a new database (dialect 3, the given page size and default character set) and
    // stays attached to it. For the schema tools; throws DatabaseError if it exists.
    void create(const QString& databaseName, const QString& user, const QString& password,
                int pageSize = 8192, const QString& charset = QStringLiteral("WIN1252"),
                const AttachOptions& options = {});

    // Rolls back active transactions, then disconnects. Does nothing when not connected.
    void detach();
    // Drops the attached database (all transactions must be finished) and disconnects.
    void dropDatabase();

    // Asks the server to stop the statement now running on this attachment; that call then fails
    // with a DatabaseError ("operation was cancelled"). The one call that may come from another
    // thread (a watchdog limiting statement time). Does nothing when not connected.
    void cancelOperation();

    bool isConnected() const;
    QString databaseName() const;
    QString userName() const;

    // Runs one statement without parameters or result (DDL, a script line) in a transaction of
    // its own, committed at once; rolled back and thrown as DatabaseError on failure.
    void executeImmediate(const QString& sql);

    // Internal state shared with the transactions and statements of this attachment.
    const std::shared_ptr<detail::AttachmentState>& state() const { return m_state; }

private:
    std::shared_ptr<detail::AttachmentState> m_state;
};

} // namespace varnelo::firebird
