/*
 * Converts between UTF-16 text and two single-byte code pages by table lookup. Bytes below 80 are
 * the same on both sides; for the rest, decoding indexes a 128-entry table and encoding uses an
 * inverse derived from that same table, so a change to a table changes both directions. A
 * character the page lacks goes through its canonical base letter before it ends as "?". The
 * inverses and the stored base letters are built on first use and only read afterwards.
 */
#include "platform/text/codepage.h"

#include <array>
#include <cstdint>

namespace varnelo::text {

namespace {

// The upper halves (bytes 80-FF). 1252's undefined bytes map to the C1 control of the same value.
constexpr std::array<char16_t, 128> kUpper1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Position is meaning: entry i belongs to byte 80 + i, so entry 0 is byte 80. A character must not
// appear twice, or the inverse would keep only its last byte.
constexpr std::array<char16_t, 128> kUpper437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// An id other than Dos437 falls to 1252; reverse() must choose the same way or the two directions
// would part.
const std::array<char16_t, 128>& upperHalf(CodePage::Id page) {
    return page == CodePage::Id::Dos437 ? kUpper437 : kUpper1252;
}

// Reverse lookup over the whole Basic Multilingual Plane, built once per page: the byte for each
// character of the upper half, 0 for none (byte 00 is U+0000 and never looked up here).
struct Reverse {
    // Indexed directly by UTF-16 unit, at a cost of 64 KiB a page, so a lookup is one read without
    // a search.
    std::array<std::uint8_t, 0x10000> byteOf{};

    explicit Reverse(const std::array<char16_t, 128>& upper) {
        for (int i = 0; i < 128; ++i)
            byteOf[upper[i]] = static_cast<std::uint8_t>(0x80 + i);
    }
};

const Reverse& reverse(CodePage::Id page) {
    // Both tables are built on the first call, whichever page it asks for. Initialisation of
    // function statics is thread-safe, so no lock is needed.
    static const Reverse r1252(kUpper1252);
    static const Reverse r437(kUpper437);
    return page == CodePage::Id::Dos437 ? r437 : r1252;
}

// -1 when the page has no byte for the character.
int byteFor(const Reverse& r, char32_t c) {
    // ASCII must be answered before the table, which holds only upper-half characters and would
    // report "A" as missing.
    if (c < 0x80)
        return static_cast<int>(c);
    // Keeps the index inside the table, which ends at U+FFFF.
    if (c > 0xFFFF)
        return -1;
    const int b = r.byteOf[c];
    return b == 0 ? -1 : b;
}

int byteFor(CodePage::Id page, char32_t c) {
    return byteFor(reverse(page), c);
}

// The base letter of a character with accents (canonical decomposition), or 0.
char16_t baseLetterOf(char32_t c) {
    if (c > 0xFFFF)
        return 0;
    const QChar qc(static_cast<char16_t>(c));
    // Only canonical decompositions count. Superscript one (U+00B9) has a compatibility one, so in
    // 437 it becomes "?" and not a plain "1", which would change the meaning.
    if (qc.decompositionTag() != QChar::Canonical)
        return 0;
    const QString parts = qc.decomposition();
    return parts.isEmpty() ? 0 : parts.front().unicode();
}

// Base letters of U+00C0..U+00FF, the accented letters met in practice, worked out once.
struct Latin1Bases {
    // Letters without a canonical decomposition, such as U+00C6, leave 0 here, which fallbackFor()
    // turns into "?".
    std::array<char16_t, 64> base{};
    Latin1Bases() {
        for (int i = 0; i < 64; ++i)
            base[i] = baseLetterOf(0xC0 + i);
    }
};

// Best replacement for a character the page lacks: its base letter, or "?".
char fallbackFor(CodePage::Id page, char32_t c) {
    static const Latin1Bases latin1Bases;
    // "ã" is U+00E3, so entry 35 of the stored bases, which holds "a".
    const char16_t base = (c >= 0xC0 && c <= 0xFF) ? latin1Bases.base[c - 0xC0] : baseLetterOf(c);
    if (base != 0) {
        const int b = byteFor(page, base);
        if (b >= 0 && b < 0x80)
            return static_cast<char>(b);
    }
    return '?';
}

} // namespace

QString CodePage::decode(Id page, QByteArrayView bytes) {
    const auto& upper = upperHalf(page);
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (const char ch : bytes) {
        // Plain char may be signed; without the cast a byte such as E3 could be negative, pass as
        // below 80 and miss the table.
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = b < 0x80 ? char16_t(b) : upper[b - 0x80];
    }
    return out;
}

QByteArray CodePage::encode(Id page, QStringView text, qsizetype* inexact) {
    const Reverse& r = reverse(page);
    const qsizetype n = text.size();
    // One byte per UTF-16 unit is the upper bound; surrogate pairs need less, and truncate() cuts
    // the rest.
    QByteArray out(n, Qt::Uninitialized);
    char* dst = out.data();
    qsizetype misses = 0;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            *dst++ = static_cast<char>(c);
            continue;
        }
        // A lone surrogate is not joined with its neighbour; it goes on as one unit, finds no byte
        // and becomes a single "?".
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const int b = byteFor(r, c);
        if (b >= 0) {
            *dst++ = static_cast<char>(b);
        } else {
            *dst++ = fallbackFor(page, c);
            // A base letter counts as a miss too: "ã" into 437 writes "a" and adds one.
            ++misses;
        }
    }
    out.truncate(dst - out.data());
    if (inexact)
        *inexact = misses;
    return out;
}

// Exact bytes only: false for "ã" in 437, although encode() would write "a" for it.
bool CodePage::canEncode(Id page, char32_t character) {
    return byteFor(page, character) >= 0;
}

} // namespace varnelo::text
