/*
 * Runs single-value queries and creates tables shaped like a list of fields, each on a temporary
 * connection of its own. The three Query functions share firstValue and differ in how they convert
 * the field and in what they return when there is no value. For a new table, SQLTypeOfField picks
 * the column types, createTableStatement builds the text, and CreateTableFromFields runs and
 * commits it. Exceptions from a Query function reach its caller, while CreateTableFromFields turns
 * them into false while running the statement.
 */
#include "src/plugin/queryhelpers.h"

#include "src/db/temporaryconnection.h"

#include <QRegularExpression>

namespace varnelo::plugin {

namespace {

// Runs `sql` on a temporary connection and hands the first column of the first row to `read`.
template <class Read>
auto firstValue(const db::TInfoIBDatabase& connection, const QString& sql, const QueryParams& params,
                Read read) {
    // The field belongs to this connection's query, so `read` must return a converted value and
    // never the pointer, which is dead once the function returns.
    db::TemporaryConnection tmp(connection);
    db::TInfoIBQuery& query = tmp.query();
    tmp.transaction().setActive(false);
    tmp.transaction().setActive(true);
    query.setSQL(sql);
    // Bound after setSQL, since the parameter names come from the statement's text.
    for (const auto& [name, value] : params)
        query.ParamByName(name).setValue(value);
    query.OpenSQL();
    const dataset::TField* field = query.fieldCount() > 0 ? query.fields(0) : nullptr;
    // No column, no row and a NULL value all reach `read` as a null pointer, so a caller cannot
    // tell a stored 0 from an absent result.
    if (!field || query.isEmpty()) {
        return read(nullptr);
    }
    query.first();
    return read(field->isNull() ? nullptr : field);
}

bool isIdentifier(const QString& name) {
    // Names are put into the statement unquoted and cannot be bound as parameters, hence this
    // check: "PEDIDO_1" passes, "1PEDIDO" and "MEU PEDIDO" do not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

} // namespace

double QueryFloat(const db::TInfoIBDatabase& connection, const QString& sql, const QueryParams& params) {
    return firstValue(connection, sql, params,
                      [](const dataset::TField* f) { return f ? f->asFloat() : 0.0; });
}

int QueryInteger(const db::TInfoIBDatabase& connection, const QString& sql, const QueryParams& params) {
    return firstValue(connection, sql, params,
                      [](const dataset::TField* f) { return f ? int(f->asInteger()) : 0; });
}

QString QueryString(const db::TInfoIBDatabase& connection, const QString& sql, const QueryParams& params) {
    return firstValue(connection, sql, params,
                      [](const dataset::TField* f) { return f ? f->asString() : QString(); });
}

QString SQLTypeOfField(const dataset::TField& field) {
    using namespace dataset;
    switch (field.dataType()) {
    case ftShortint:
    case ftByte:
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLongWord:
    case ftLargeint:
        return QStringLiteral("INTEGER");
    case ftFloat:
    case ftCurrency:
        return QStringLiteral("DOUBLE PRECISION");
    case ftDate:
        return QStringLiteral("DATE");
    case ftTime:
        return QStringLiteral("TIME");
    case ftDateTime:
        return QStringLiteral("TIMESTAMP");
    case ftBlob:
    case ftMemo:
    case ftWideMemo:
    case ftGraphic:
        return QStringLiteral("BLOB");
    case ftBoolean:
        return QStringLiteral("VARCHAR (3)");
    case ftBCD:
    case ftFMTBcd:
        // The width is two characters more than the digits, which leaves room for a sign and a
        // decimal separator: precision 15 gives VARCHAR (17).
        return QStringLiteral("VARCHAR (%1)").arg(field.precision() + 2);
    default:
        return QStringLiteral("VARCHAR (%1)").arg(field.size());
    }
}

QString createTableStatement(const QString& tableName, const QList<const dataset::TField*>& fields) {
    // An empty string means refusal; one null field or unsuitable name below rejects the whole
    // statement rather than dropping that column.
    if (!isIdentifier(tableName) || fields.isEmpty())
        return {};
    QStringList lines;
    lines << QStringLiteral("CREATE TABLE ") + tableName.toUpper() << QStringLiteral("(");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!fields[i] || !isIdentifier(fields[i]->fieldName()))
            return {};
        QString line = fields[i]->fieldName() + QLatin1Char(' ') + SQLTypeOfField(*fields[i]);
        // No comma after the last column: table "tmp1" with an integer ID and a float TOTAL gives
        // the lines "CREATE TABLE TMP1", "(", "ID INTEGER,", "TOTAL DOUBLE PRECISION" and ")".
        if (i + 1 < fields.size())
            line += QLatin1Char(',');
        lines << line;
    }
    lines << QStringLiteral(")");
    return lines.join(QLatin1Char('\n'));
}

bool CreateTableFromFields(const db::TInfoIBDatabase& connection, const QString& tableName,
                           const QList<const dataset::TField*>& fields) {
    const QString sql = createTableStatement(tableName, fields);
    if (sql.isEmpty())
        return false;
    try {
        db::TemporaryConnection tmp(connection);
        tmp.transaction().setActive(false);
        tmp.transaction().StartWork();
        tmp.query().setSQL(sql);
        tmp.query().ExecSQL();
        // Reached only when ExecSQL did not throw; a failure in connecting, creating or committing
        // gives the same false, without the cause.
        tmp.transaction().CommitWork();
        return true;
    } catch (...) {
        return false;
    }
}

bool CreateTableFromFields(const db::TInfoIBDatabase& connection, const QString& tableName,
                           const dataset::TClientDataSet& resultSet) {
    // Borrowed pointers, used for names and types only: the new table gets the result set's
    // columns but none of its rows.
    QList<const dataset::TField*> fields;
    for (int i = 0; i < resultSet.fieldCount(); ++i)
        fields << resultSet.fields(i);
    return CreateTableFromFields(connection, tableName, fields);
}

} // namespace varnelo::plugin
