#pragma once
// One-value queries and building a table from a result set's fields.
//
// The one-value queries open a temporary connection cloned from `connection` (so they never
// disturb the caller's transaction), run `sql` through OpenSQL, read the first column of the
// first row and release everything. Values typed by the user travel as `params`: name (without the
// colon) and value of each ":NAME" of `sql`, bound, never written into the text by this code.
// Database errors propagate (firebird::DatabaseError in direct mode, the gateway's errors in
// multi-tier mode); a name the statement does not have throws varnelo::Error.

#include "platform/dataset/tclientdataset.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace varnelo::db {
class TInfoIBDatabase;
}

namespace varnelo::plugin {

using QueryParams = QList<QPair<QString, QVariant>>;

// 0 when the value is null or there is no row.
double QueryFloat(const db::TInfoIBDatabase& connection, const QString& sql, const QueryParams& params = {});
// 0 when the value is null or there is no row; a value beyond 32 bits throws the dataset's error.
int QueryInteger(const db::TInfoIBDatabase& connection, const QString& sql, const QueryParams& params = {});
// Empty when the value is null or there is no row; otherwise the field's text (TField::asString).
QString QueryString(const db::TInfoIBDatabase& connection, const QString& sql,
                    const QueryParams& params = {});

// The column type for a CREATE TABLE statement: "INTEGER" for the integer types, "DOUBLE
// PRECISION" for float and currency, "DATE", "TIME", "TIMESTAMP", "BLOB" for the blob types,
// "VARCHAR (3)" for booleans and "VARCHAR (<size>)" for the rest. A decimal (BCD) field has no
// byte size, so it gets room for its digits, a sign and the decimal point: "VARCHAR (<precision + 2>)".
QString SQLTypeOfField(const dataset::TField& field);

// The statement CreateTableFromFields runs: "CREATE TABLE <NAME>", "(", one line per field
// "<name> <type>" with "," on all but the last, ")". Empty when the table name or a field name is
// not a plain identifier (letters, digits, "_" and "$", starting with a letter), or there are no fields.
QString createTableStatement(const QString& tableName, const QList<const dataset::TField*>& fields);

// Creates the table through a temporary connection and its own committed transaction. True when it
// was created; false on any error (an existing table, a name that is no identifier, a lost
// connection), which is not shown and changes nothing.
bool CreateTableFromFields(const db::TInfoIBDatabase& connection, const QString& tableName,
                           const QList<const dataset::TField*>& fields);
bool CreateTableFromFields(const db::TInfoIBDatabase& connection, const QString& tableName,
                           const dataset::TClientDataSet& resultSet);

} // namespace varnelo::plugin
