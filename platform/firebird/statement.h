#pragma once
// A prepared SQL statement running in one Transaction: ":NAME" parameters (see NamedParameters),
// typed binding from QVariant, execution, procedure outputs and a forward-only cursor.
//
// Binding: setParameter(name, v) binds every occurrence of that name (case-insensitive);
// setParameter(position, v) binds the position-th "?" (0-based) of the rewritten text. A value
// is coerced to the parameter's declared type: integers and doubles to SMALLINT/INTEGER/BIGINT,
// NUMERIC/DECIMAL (scaled, rounded half away from zero), FLOAT/DOUBLE; QString to text (encoded
// in the column's character set: code page 1252, or UTF-8 for UTF8 columns) or parsed for
// numbers/dates given as text; QDate/QTime/QDateTime to DATE/TIME/TIMESTAMP; QByteArray to
// BLOB or text bytes unchanged; bool to BOOLEAN (or 1/0 for numbers). A null QVariant is NULL.
// A text too long for its column, a number out of range or a value that cannot be converted is
// a varnelo::Error naming the parameter. Unbound parameters are NULL.
//
// Results: value(col) gives QVariant (int for SMALLINT/INTEGER, qlonglong for BIGINT, double
// for FLOAT/DOUBLE and scaled NUMERIC/DECIMAL, QString for text and text BLOBs, QByteArray for
// OCTETS text and binary BLOBs, QDate/QTime/QDateTime, bool); CHAR values keep the trailing
// blanks the server pads them with. For bulk reads use fetchIntoDataSet (datasetfetch.h),
// which reads the message buffer directly.
//
// Ownership: the statement shares the attachment's and the transaction's internal state and is
// safe to destroy in any order; after the attachment is detached every call fails with a
// varnelo::Error. An open cursor ends when its transaction ends. Moveable, not copyable.
//
// Errors: DatabaseError with the full server message and the SQL text for server failures
// (prepare, execute, fetch); varnelo::Error for misuse and conversion failures.

#include "platform/firebird/columninfo.h"
#include "platform/firebird/statementtype.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace varnelo::firebird {

class Transaction;

namespace detail {
struct StatementState;
}

class Statement {
public:
    explicit Statement(Transaction& transaction);
    // Prepares at once; see prepare().
    Statement(Transaction& transaction, const QString& sql, bool namedParameters = true);
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Prepares sql in the (active) transaction. With namedParameters false the text goes to the
    // server unchanged (for PSQL bodies, whose ":var" are not parameters).
    void prepare(const QString& sql, bool namedParameters = true);
    bool isPrepared() const;
    const QString& sql() const;         // as given
    const QString& preparedSql() const; // as sent to the server
    StatementType type() const;

    // Input parameters.
    int parameterCount() const;                // positional "?" count
    const QStringList& parameterNames() const; // distinct names, in order of first occurrence
    const ColumnInfo& parameterInfo(int position) const;
    bool hasParameter(const QString& name) const;
    void setParameter(int position, const QVariant& value);
    void setParameter(const QString& name, const QVariant& value);
    void clearParameters(); // all NULL

    // Output columns (of a select, a RETURNING clause or a procedure's outputs).
    int columnCount() const;
    const std::vector<ColumnInfo>& columns() const;
    const ColumnInfo& column(int index) const;
    // Index of the column labelled name (case-insensitive), or -1.
    int columnIndex(const QString& name) const;

    // Runs a statement that does not open a cursor. For EXECUTE PROCEDURE and INSERT ...
    // RETURNING the output row is then readable through value(). A select is refused.
    void execute();
    // execute() and the output row as a list (empty for statements without outputs).
    QVariantList executeProcedure();
    // Rows inserted, updated or deleted by the last execute(); 0 if unknown.
    quint64 rowsAffected() const;

    // Cursor over a select or a selectable procedure.
    void openCursor();
    bool fetch(); // next row; false at the end (the cursor stays open until closeCursor())
    void closeCursor();
    bool isCursorOpen() const;

    // The current row (after fetch() or an execute() with outputs).
    bool isNull(int column) const;
    QVariant value(int column) const;
    QVariant value(const QString& columnName) const;

    // Internal state for fetchIntoDataSet and the bulk loaders.
    const std::shared_ptr<detail::StatementState>& state() const { return m_state; }

private:
    std::shared_ptr<detail::StatementState> m_state;
};

} // namespace varnelo::firebird
