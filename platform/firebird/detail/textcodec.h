#pragma once
// Internal: text of a column or parameter in its own character set. The attachment asks for no
// character set, so bytes travel exactly as stored: WIN1252 (and NONE, ASCII and the other
// single-byte sets) are code page 1252, UTF8 and UNICODE_FSS are UTF-8, OCTETS is binary.

#include <QByteArray>
#include <QString>

namespace varnelo::firebird::detail {

enum CharSetId : unsigned {
    CsNone = 0,
    CsOctets = 1,
    CsAscii = 2,
    CsUnicodeFss = 3,
    CsUtf8 = 4,
    CsWin1252 = 53,
};

inline unsigned charSetOf(unsigned charSetField) {
    return charSetField & 0xFFu;
}
inline bool isUtf8CharSet(unsigned cs) {
    return charSetOf(cs) == CsUtf8 || charSetOf(cs) == CsUnicodeFss;
}
inline bool isOctets(unsigned cs) {
    return charSetOf(cs) == CsOctets;
}
// Maximum bytes per character of a character set.
unsigned bytesPerChar(unsigned cs);

QString decodeText(const char* data, qsizetype length, unsigned cs);
// Returns false (and leaves out untouched) when a character has no byte in the character set.
bool encodeText(const QString& text, unsigned cs, QByteArray& out);

} // namespace varnelo::firebird::detail

namespace varnelo::firebird::detail {
// A statement's text as the server reads it under a connection without a character set: code
// page 1252, so that literals land in WIN1252 columns as the right bytes. A character 1252 lacks
// is a varnelo::Error rather than a silent "?".
QByteArray encodeSql(const QString& sql, const QString& operation);
} // namespace varnelo::firebird::detail
