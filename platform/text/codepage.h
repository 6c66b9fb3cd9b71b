#pragma once
// The two single-byte code pages of the outside world: Windows 1252 (database text, host files,
// cached tables) and DOS 437 (the PC character set of dot-matrix printers, box drawing).
//
// Decoding never fails: every byte has exactly one character. The five bytes 1252 leaves undefined
// (81 8D 8F 90 9D) decode to the control characters U+0081.. of the same value, so any byte string
// survives decode + encode unchanged. Bytes 00-7F are ASCII in both pages.
//
// Encoding policy for a character the page lacks: its base letter when the character is a letter
// with accents whose base letter the page has ("ã" becomes "a" in 437), otherwise the replacement
// byte "?" (0x3F). A character outside the Basic Multilingual Plane (a surrogate pair) is one
// character and gives one byte. The count of characters that did not encode exactly is reported on
// request, so a caller that must not lose text can refuse.
//
// Stateless; all functions are thread-safe and allocate only their result.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace varnelo::text {

class CodePage {
public:
    enum class Id {
        Windows1252, // Western European Windows text
        Dos437,      // original IBM PC set: accented letters, box drawing, Greek and maths symbols
    };

    static QString decode(Id page, QByteArrayView bytes);
    // `inexact`, when given, receives the number of characters replaced by a base letter or "?".
    static QByteArray encode(Id page, QStringView text, qsizetype* inexact = nullptr);

    // True when the page has a byte for exactly this character.
    static bool canEncode(Id page, char32_t character);

    static QString fromWindows1252(QByteArrayView bytes) { return decode(Id::Windows1252, bytes); }
    static QByteArray toWindows1252(QStringView text, qsizetype* inexact = nullptr) {
        return encode(Id::Windows1252, text, inexact);
    }
    static QString fromDos437(QByteArrayView bytes) { return decode(Id::Dos437, bytes); }
    static QByteArray toDos437(QStringView text, qsizetype* inexact = nullptr) {
        return encode(Id::Dos437, text, inexact);
    }
};

} // namespace varnelo::text
