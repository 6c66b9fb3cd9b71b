#pragma once
// The data types a dataset column can hold: everything a Firebird result produces and every plain
// field type of the binary data packet.

#include <QString>

namespace varnelo::dataset {

// TFieldType: the column type of a TClientDataSet field (the client-dataset field type of the
// original platform). Storage and value layout per type are documented in tfield.h.
enum TFieldType {
    ftUnknown = 0,
    ftString,     // 8-bit text (code page 1252), up to size() bytes; Firebird VARCHAR
    ftFixedChar,  // 8-bit text of a fixed declared size (Firebird CHAR); stored as given
    ftWideString, // UTF-16 text, up to size() characters
    ftShortint,   // signed 8-bit integer
    ftByte,       // unsigned 8-bit integer
    ftSmallint,   // signed 16-bit integer
    ftWord,       // unsigned 16-bit integer
    ftInteger,    // signed 32-bit integer
    ftAutoInc,    // signed 32-bit auto-increment integer (read-only in a packet)
    ftLongWord,   // unsigned 32-bit integer
    ftLargeint,   // signed 64-bit integer
    ftBoolean,    // true / false
    ftFloat,      // IEEE double
    ftCurrency,   // IEEE double meant as money
    ftBCD,        // exact decimal: precision() digits, scale() of them after the point (up to 18)
    ftFMTBcd,     // the same as ftBCD, kept apart because packets keep the two types apart
    ftDate,       // calendar date
    ftTime,       // time of day, milliseconds
    ftDateTime,   // date and time of day, milliseconds (Firebird TIMESTAMP)
    ftBytes,      // binary, fixed size() bytes
    ftVarBytes,   // binary, up to size() bytes
    ftMemo,       // 8-bit text blob (code page 1252); Firebird BLOB SUB_TYPE TEXT
    ftWideMemo,   // UTF-16 text blob
    ftBlob,       // binary blob
    ftGraphic,    // binary blob holding a picture
};

// Lower-case name of a type ("string", "integer", "bcd", ...), used by tools and messages.
QString fieldTypeName(TFieldType type);
// The type with that name (as given by fieldTypeName), or ftUnknown.
TFieldType fieldTypeFromName(const QString& name);

// Value families: which accessors and which storage a type uses.
bool isTextType(TFieldType type);     // ftString, ftFixedChar, ftWideString, ftMemo, ftWideMemo
bool isWideType(TFieldType type);     // ftWideString, ftWideMemo (UTF-16 storage)
bool isBinaryType(TFieldType type);   // ftBytes, ftVarBytes, ftBlob, ftGraphic
bool isBlobType(TFieldType type);     // ftMemo, ftWideMemo, ftBlob, ftGraphic
bool isIntegerType(TFieldType type);  // ftShortint .. ftLargeint
bool isNumericType(TFieldType type);  // integers, floats, currency and BCD
bool isDecimalType(TFieldType type);  // ftBCD, ftFMTBcd
bool isDateTimeType(TFieldType type); // ftDate, ftTime, ftDateTime
// Values of these types live outside the fixed part of a record (variable length).
bool isVariableType(TFieldType type);

} // namespace varnelo::dataset
