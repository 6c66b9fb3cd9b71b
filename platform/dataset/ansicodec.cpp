#include "platform/dataset/ansicodec.h"

#include <array>
#include <cstring>

namespace varnelo::dataset::ansi {

namespace {

// 0x80..0x9F of code page 1252; the five unassigned bytes map to the C1 control of the same value
// so that any byte string survives a round trip.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct Tables {
    std::array<std::uint8_t, 256> upper{};
    std::array<std::uint16_t, 256> primary{};   // base letter, case and accents removed
    std::array<std::uint16_t, 256> secondary{}; // upper-case letter with its accent
    std::array<std::uint8_t, 256> tertiary{};   // 0 lower, 1 upper

    Tables() {
        for (int i = 0; i < 256; ++i) {
            upper[i] = std::uint8_t(i);
            tertiary[i] = 0;
        }
        for (int c = 'a'; c <= 'z'; ++c) {
            upper[c] = std::uint8_t(c - 32);
        }
        for (int c = 0xE0; c <= 0xFE; ++c) {
            if (c != 0xF7) {
                upper[c] = std::uint8_t(c - 32);
            }
        }
        upper[0x9A] = 0x8A;
        upper[0x9C] = 0x8C;
        upper[0x9E] = 0x8E;
        upper[0xFF] = 0x9F;
        auto base = [](int u) -> int {
            if ((u >= 0xC0 && u <= 0xC5)) return 'A';
            if (u == 0xC7) return 'C';
            if (u >= 0xC8 && u <= 0xCB) return 'E';
            if (u >= 0xCC && u <= 0xCF) return 'I';
            if (u == 0xD1) return 'N';
            if ((u >= 0xD2 && u <= 0xD6) || u == 0xD8) return 'O';
            if (u >= 0xD9 && u <= 0xDC) return 'U';
            if (u == 0xDD || u == 0x9F) return 'Y';
            if (u == 0x8A) return 'S';
            if (u == 0x8E) return 'Z';
            return -1;
        };
        for (int i = 0; i < 256; ++i) {
            int u = upper[i];
            char16_t uc = u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : char16_t(u);
            int b = base(u);
            primary[i] = b >= 0 ? std::uint16_t(b) : std::uint16_t(uc);
            secondary[i] = std::uint16_t(uc);
            tertiary[i] = upper[i] == i && ((i >= 'A' && i <= 'Z') || i >= 0x80) ? 1 : 0;
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

QString decode(const char* bytes, std::size_t len) {
    QString s(qsizetype(len), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < len; ++i) {
        std::uint8_t b = in[i];
        out[i] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
    }
    return s;
}

int encodeChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) {
            return 0x80 + i;
        }
    }
    return -1;
}

bool encode(const QString& text, QByteArray& out) {
    out.resize(text.size());
    char* o = out.data();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = in[i];
        if (c < 0x80) {
            o[i] = char(c);
            continue;
        }
        int b = encodeChar(c);
        if (b < 0) {
            return false;
        }
        o[i] = char(b);
    }
    return true;
}

std::uint8_t upper(std::uint8_t b) { return tables().upper[b]; }

int collate(const char* a, std::size_t alen, const char* b, std::size_t blen, bool caseInsensitive) {
    const Tables& t = tables();
    const auto* x = reinterpret_cast<const std::uint8_t*>(a);
    const auto* y = reinterpret_cast<const std::uint8_t*>(b);
    std::size_t n = alen < blen ? alen : blen;
    int second = 0;
    int third = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t p = x[i];
        std::uint8_t q = y[i];
        if (p == q) {
            continue;
        }
        int d = int(t.primary[p]) - int(t.primary[q]);
        if (d != 0) {
            return d;
        }
        if (second == 0) {
            second = int(t.secondary[p]) - int(t.secondary[q]);
        }
        if (third == 0) {
            third = int(t.tertiary[p]) - int(t.tertiary[q]);
        }
    }
    if (alen != blen) {
        return alen < blen ? -1 : 1;
    }
    if (second != 0) {
        return second;
    }
    return caseInsensitive ? 0 : third;
}

bool equal(const char* a, std::size_t alen, const char* b, std::size_t blen, bool caseInsensitive) {
    if (alen != blen) {
        return false;
    }
    if (!caseInsensitive) {
        return alen == 0 || std::memcmp(a, b, alen) == 0;
    }
    return startsWith(a, alen, b, blen, true);
}

bool startsWith(const char* s, std::size_t slen, const char* prefix, std::size_t plen, bool caseInsensitive) {
    if (plen > slen) {
        return false;
    }
    if (!caseInsensitive) {
        return plen == 0 || std::memcmp(s, prefix, plen) == 0;
    }
    const Tables& t = tables();
    const auto* x = reinterpret_cast<const std::uint8_t*>(s);
    const auto* y = reinterpret_cast<const std::uint8_t*>(prefix);
    for (std::size_t i = 0; i < plen; ++i) {
        if (t.upper[x[i]] != t.upper[y[i]]) {
            return false;
        }
    }
    return true;
}

} // namespace varnelo::dataset::ansi
