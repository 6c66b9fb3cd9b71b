#pragma once
// Fetching a statement's rows into a TClientDataSet: the bulk path of direct mode. The message
// buffer is read directly into the dataset's record store (no QVariant per cell); WIN1252 text
// goes in as its stored bytes.
//
// Field mapping (name = the column's label; a repeated label gets "_1", "_2", ... appended; an
// empty one becomes "COLUMNn"; origin = "TABLE.FIELD" for table columns; required = NOT NULL):
//   SMALLINT/INTEGER/BIGINT      ftSmallint / ftInteger / ftLargeint
//   NUMERIC/DECIMAL(p,s), s > 0  ftBCD, precision 4 (SMALLINT storage), 9 (INTEGER) or 18 (BIGINT), scale s
//   FLOAT/DOUBLE PRECISION       ftFloat
//   DATE / TIME / TIMESTAMP      ftDate / ftTime / ftDateTime
//   CHAR(n) / VARCHAR(n)         ftFixedChar / ftString, size n; CHAR keeps the blanks the server
//                                pads it with (as stored); UTF8 columns: ftWideString, n characters;
//                                OCTETS columns: ftBytes / ftVarBytes
//   BLOB SUB_TYPE TEXT / other   ftMemo (ftWideMemo for UTF8) / ftBlob
//   BOOLEAN                      ftBoolean
//
// Errors: DatabaseError for server failures while fetching; varnelo::Error when the statement is
// not a select, has a column type the dataset cannot hold, or yields more rows than maxRows.
// On any error the dataset is left closed and its rows are dropped.

#include "platform/core/error.h"

#include <QtGlobal>

namespace varnelo::dataset {
class TClientDataSet;
}

namespace varnelo::firebird {

class Statement;

// Opens the statement's cursor (unless it is open already), replaces the dataset's fields and rows
// with the result, and closes the cursor. maxRows < 0 means no limit; maxBytes >= 0 stops the fetch
// (varnelo::Error) as soon as the dataset holds more than that many bytes. Returns the rows fetched.
qint64 fetchIntoDataSet(Statement& statement, dataset::TClientDataSet& dataSet, qint64 maxRows = -1,
                        qint64 maxBytes = -1);

} // namespace varnelo::firebird
