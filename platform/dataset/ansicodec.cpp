#include "platform/dataset/ansicodec.h"

#include "platform/text/codepage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace varnelo::dataset::ansi {

namespace {

struct Tables {
    std::array<std::uint8_t, 256> upper{};
    std::array<std::uint16_t, 256> primary{};   // base letter, case and accents removed
    std::array<std::uint16_t, 256> secondary{}; // upper-case letter with its accent
    std::array<std::uint8_t, 256> tertiary{};   // 0 lower, 1 upper
    // For the collation keys: the primary weight as its rank among all primary weights (1..),
    // and the secondary weight as its rank among the bytes of the same primary weight (0..).
    std::array<std::uint8_t, 256> primaryRank{};
    std::array<std::uint8_t, 256> secondaryRank{};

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
            if ((u >= 0xC0 && u <= 0xC5))
                return 'A';
            if (u == 0xC7)
                return 'C';
            if (u >= 0xC8 && u <= 0xCB)
                return 'E';
            if (u >= 0xCC && u <= 0xCF)
                return 'I';
            if (u == 0xD1)
                return 'N';
            if ((u >= 0xD2 && u <= 0xD6) || u == 0xD8)
                return 'O';
            if (u >= 0xD9 && u <= 0xDC)
                return 'U';
            if (u == 0xDD || u == 0x9F)
                return 'Y';
            if (u == 0x8A)
                return 'S';
            if (u == 0x8E)
                return 'Z';
            return -1;
        };
        for (int i = 0; i < 256; ++i) {
            int u = upper[i];
            const char byte = char(u);
            const char16_t uc = text::CodePage::fromWindows1252(QByteArrayView(&byte, 1)).at(0).unicode();
            int b = base(u);
            primary[i] = b >= 0 ? std::uint16_t(b) : std::uint16_t(uc);
            secondary[i] = std::uint16_t(uc);
            tertiary[i] = upper[i] == i && ((i >= 'A' && i <= 'Z') || i >= 0x80) ? 1 : 0;
        }
        // Folding case and accents leaves far fewer than 255 primary weights, so a rank fits a byte
        // and 0 stays free to end the primary part of a key.
        std::vector<std::uint16_t> weights(primary.begin(), primary.end());
        std::sort(weights.begin(), weights.end());
        weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
        Q_ASSERT(weights.size() <= 255);
        std::vector<std::uint32_t> pairs; // primary << 16 | secondary
        for (int i = 0; i < 256; ++i) {
            pairs.push_back(std::uint32_t(primary[i]) << 16 | secondary[i]);
        }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (int i = 0; i < 256; ++i) {
            primaryRank[i] = std::uint8_t(
                1 + (std::lower_bound(weights.begin(), weights.end(), primary[i]) - weights.begin()));
            const std::uint32_t pair = std::uint32_t(primary[i]) << 16 | secondary[i];
            const auto group = std::lower_bound(pairs.begin(), pairs.end(), std::uint32_t(primary[i]) << 16);
            secondaryRank[i] = std::uint8_t(std::lower_bound(pairs.begin(), pairs.end(), pair) - group);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

QString decode(const char* bytes, std::size_t len) {
    return text::CodePage::fromWindows1252(QByteArrayView(bytes, qsizetype(len)));
}

int encodeChar(char16_t c) {
    if (!text::CodePage::canEncode(text::CodePage::Id::Windows1252, c))
        return -1;
    return std::uint8_t(text::CodePage::toWindows1252(QStringView(&c, 1)).at(0));
}

bool encode(const QString& text, QByteArray& out) {
    qsizetype inexact = 0;
    out = text::CodePage::toWindows1252(text, &inexact);
    return inexact == 0;
}

std::uint8_t upper(std::uint8_t b) {
    return tables().upper[b];
}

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

// Three parts, each ordered as collate() orders that level: the primary ranks ended by 0; the
// secondary ranks plus one without their trailing zeros, ended by 0 (both texts have the same
// length once the primary parts are equal, so trailing zeros decide nothing); then one bit of case
// per byte. The key is prefix-free because the first two parts carry their own ends and the third
// has a length fixed by the first.
std::size_t sortKey(const char* s, std::size_t len, bool caseInsensitive, std::uint8_t* out) {
    const Tables& t = tables();
    const auto* x = reinterpret_cast<const std::uint8_t*>(s);
    std::uint8_t* o = out;
    for (std::size_t i = 0; i < len; ++i) {
        *o++ = t.primaryRank[x[i]];
    }
    *o++ = 0;
    std::size_t accents = len;
    while (accents > 0 && t.secondaryRank[x[accents - 1]] == 0) {
        --accents;
    }
    for (std::size_t i = 0; i < accents; ++i) {
        *o++ = std::uint8_t(t.secondaryRank[x[i]] + 1);
    }
    *o++ = 0;
    if (!caseInsensitive) {
        for (std::size_t i = 0; i < len; i += 8) {
            std::uint8_t bits = 0;
            for (std::size_t j = i; j < i + 8; ++j) {
                bits = std::uint8_t(bits << 1 | (j < len ? t.tertiary[x[j]] : 0));
            }
            *o++ = bits;
        }
    }
    return std::size_t(o - out);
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
