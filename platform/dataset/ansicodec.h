#pragma once
// Code page 1252 conversion and collation for the dataset's 8-bit text (internal to the dataset);
// the conversion itself is the text layer's.
// The dataset keeps 8-bit text as the bytes it arrives with; these routines turn them into QString
// and back and order them the way a Portuguese user expects (accents and case as tie-breakers).

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace varnelo::dataset::ansi {

QString decode(const char* bytes, std::size_t len);
inline QString decode(const QByteArray& b) {
    return decode(b.constData(), std::size_t(b.size()));
}
// False (and `out` unspecified) when a character has no code page 1252 byte.
bool encode(const QString& text, QByteArray& out);
// The byte of one character, or -1.
int encodeChar(char16_t c);

// Upper-case fold of one byte (letters with accents too).
std::uint8_t upper(std::uint8_t b);

// Three-level comparison: base letters, then accents, then case (lower before upper) unless
// caseInsensitive. Returns <0, 0, >0.
int collate(const char* a, std::size_t alen, const char* b, std::size_t blen, bool caseInsensitive);
// The collation key of a text: keys compared byte by byte (a key that ends first is smaller) order
// texts exactly as collate() does, and no key is the beginning of another. Writes at most
// sortKeyBound(len) bytes at `out` and returns how many.
std::size_t sortKey(const char* s, std::size_t len, bool caseInsensitive, std::uint8_t* out);
constexpr std::size_t sortKeyBound(std::size_t len) {
    return 2 * len + 2 + (len + 7) / 8;
}
// Equality: exact bytes, or equal after upper-case folding.
bool equal(const char* a, std::size_t alen, const char* b, std::size_t blen, bool caseInsensitive);
bool startsWith(const char* s, std::size_t slen, const char* prefix, std::size_t plen, bool caseInsensitive);

} // namespace varnelo::dataset::ansi
