#pragma once
// The description of one output column or input parameter of a prepared statement, as the
// server's message metadata gives it.

#include <QString>

namespace varnelo::firebird {

struct ColumnInfo {
    QString name;     // the column's label (alias); for parameters empty
    QString field;    // the underlying field name, empty for expressions
    QString relation; // the table or view (or procedure) it comes from, empty for expressions
    QString owner;
    unsigned sqlType = 0; // SQL_TEXT, SQL_VARYING, SQL_LONG, ... without the nullable bit
    int subType = 0;      // BLOB sub-type (1 = text), or 1/2 for NUMERIC/DECIMAL stored as integers
    int scale = 0;        // negative for NUMERIC/DECIMAL (-2 for NUMERIC(15,2))
    unsigned length = 0;  // bytes in the message buffer (for text: declared bytes)
    unsigned charSet = 0; // character set id (0 NONE, 1 OCTETS, 2 ASCII, 3 UNICODE_FSS, 4 UTF8, 53 WIN1252)
    bool nullable = true;

    // "TABLE.FIELD", or empty when the column is an expression.
    QString origin() const {
        return relation.isEmpty() || field.isEmpty() ? QString() : relation + QLatin1Char('.') + field;
    }
    // Characters of a text column (bytes divided by the character set's maximum bytes per char).
    unsigned charLength() const;
    bool isText() const;
    bool isTextBlob() const;
};

} // namespace varnelo::firebird
