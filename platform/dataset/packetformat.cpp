/*
 * Converts decimal and floating-point values between their packet bytes and the program's integers
 * and doubles, and decides which size and type words may carry a given field type. The functions
 * share no state and take no buffer lengths, so the caller must supply 18 bytes for a BCD value
 * and 10 for an extended float. The decoder of BCD reports bad input by returning false, while the
 * float conversions have no failure result.
 */
#include "platform/dataset/packetformat.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace varnelo::dataset::packet {

// With precision 5, 2 places and digits 12345, a scale of 4 gives 1234500 and a scale of 2 gives
// 12345; a scale of 1 fails, because the last digit, 5, would be lost. On failure `out` is left
// untouched.
bool decodeBcd(const unsigned char* p, int scale, std::int64_t& out) {
    int precision = p[0];
    bool negative = (p[1] & 0x80) != 0;
    int places = p[1] & 0x3F;
    // 32 digits fill the 16 bytes after the two header bytes, so this limit keeps the digit loop
    // inside the buffer.
    if (precision > 32 || places > precision + 0 || scale < 0 || scale > 18) {
        return false;
    }
    // Digits from the most significant; keep those up to `scale` decimals, check the rest are 0.
    unsigned __int128 acc = 0;
    int intDigits = precision - places;
    for (int i = 0; i < precision; ++i) {
        int d = (i % 2 == 0) ? (p[2 + i / 2] >> 4) : (p[2 + i / 2] & 0x0F);
        if (d > 9) {
            return false;
        }
        int decimalIndex = i - intDigits; // 0 = first decimal
        if (decimalIndex >= scale) {
            if (d != 0) {
                return false;
            }
            continue;
        }
        acc = acc * 10 + unsigned(d);
        // Checked after each digit, so the 128-bit product can't overflow. The lowest 64-bit
        // integer is refused too, as its magnitude is one above this limit; the negation at the
        // end therefore can't overflow.
        if (acc > (unsigned __int128)std::numeric_limits<std::int64_t>::max()) {
            return false;
        }
    }
    int kept = places < scale ? places : scale;
    for (int k = kept; k < scale; ++k) {
        acc *= 10;
        if (acc > (unsigned __int128)std::numeric_limits<std::int64_t>::max()) {
            return false;
        }
    }
    out = negative ? -std::int64_t(acc) : std::int64_t(acc);
    return true;
}

// -12345 with precision 6 and scale 2 becomes the bytes 06 82 01 23 45, then zeros. The precision
// must not exceed 32, the size of the digit array.
void encodeBcd(std::int64_t unscaled, int precision, int scale, unsigned char* out) {
    std::memset(out, 0, kBcdBytes);
    // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest 64-bit
    // integer, whose signed negation would overflow.
    unsigned long long mag = unscaled < 0 ? 0ULL - static_cast<unsigned long long>(unscaled)
                                          : static_cast<unsigned long long>(unscaled);
    int digits[32] = {};
    for (int i = precision - 1; i >= 0; --i) {
        digits[i] = int(mag % 10);
        mag /= 10;
    }
    out[0] = std::uint8_t(precision);
    out[1] = std::uint8_t((unscaled < 0 ? 0x80 : 0) | (scale & 0x3F));
    for (int i = 0; i < precision; ++i) {
        if (i % 2 == 0) {
            out[2 + i / 2] = std::uint8_t(digits[i] << 4);
        } else {
            out[2 + i / 2] = std::uint8_t(out[2 + i / 2] | digits[i]);
        }
    }
}

bool encodingFits(TFieldType t, std::uint16_t size, std::uint16_t type) {
    if (type & (kPseudo | kArray | 0xFE00)) {
        return false;
    }
    std::uint16_t code = type & kTypeMask;
    bool varying = type & kVarying;
    auto fixed = [&](std::uint16_t c, std::initializer_list<int> sizes) {
        if (varying || code != c) {
            return false;
        }
        for (int s : sizes) {
            if (s == size) {
                return true;
            }
        }
        return false;
    };
    // For a varying type the size word is the width of the length prefix, not the length of the
    // data.
    bool prefix124 = varying && (size == 1 || size == 2 || size == 4);
    switch (t) {
    case ftShortint:
        return fixed(cInt, {1});
    case ftByte:
        return fixed(cUInt, {1});
    case ftSmallint:
        return fixed(cInt, {2});
    case ftWord:
        return fixed(cUInt, {2});
    case ftInteger:
    case ftAutoInc:
        return fixed(cInt, {4});
    case ftLongWord:
        return fixed(cUInt, {4});
    case ftLargeint:
        return fixed(cInt, {8}) || fixed(cUInt, {8});
    case ftBoolean:
        return fixed(cBool, {1, 2, 4});
    case ftFloat:
    case ftCurrency:
        return fixed(cFloat, {8, 10});
    case ftBCD:
        return !varying && code == cBcd;
    case ftFMTBcd:
        return !varying && code == cFmtBcd;
    case ftDate:
        return fixed(cDate, {4});
    case ftTime:
        return fixed(cTime, {4});
    case ftDateTime:
        return fixed(cTimestamp, {8}) || fixed(cDateTime, {16});
    case ftString:
        return code == cZString && prefix124;
    case ftFixedChar:
        return code == cZString && (prefix124 || (!varying && size > 0));
    case ftWideString:
        return code == cUnicode && prefix124;
    case ftBytes:
        return code == cBytes && !varying && size > 0;
    case ftVarBytes:
        return code == cBytes && varying && (size == 1 || size == 2);
    case ftMemo:
    case ftWideMemo:
    case ftBlob:
    case ftGraphic:
        return code == cBytes && varying && size == 4;
    case ftUnknown:
        return false;
    }
    return false;
}

// Bytes are little-endian: 8 of mantissa with an explicit integer bit, then exponent and sign. For
// 1.0 the mantissa is 2^63 and the exponent 16383, so ldexp scales 2^63 by 2^-63.
double extendedToDouble(const unsigned char* p) {
    std::uint64_t mant = 0;
    for (int i = 7; i >= 0; --i) {
        mant = (mant << 8) | p[i];
    }
    int exp = ((p[9] & 0x7F) << 8) | p[8];
    bool neg = (p[9] & 0x80) != 0;
    double v;
    if (exp == 0 && mant == 0) {
        v = 0;
    } else if (exp == 0x7FFF) {
        // The shift drops the integer bit; any fraction bit left means NaN, none means infinity.
        v = (mant << 1) ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    } else {
        v = std::ldexp(double(mant), exp - 16383 - 63);
    }
    return neg ? -v : v;
}

void doubleToExtended(double v, unsigned char* out) {
    std::memset(out, 0, 10);
    bool neg = std::signbit(v);
    double a = std::fabs(v);
    int exp = 0;
    std::uint64_t mant = 0;
    if (std::isnan(v)) {
        exp = 0x7FFF;
        mant = 0xC000000000000000ULL;
    } else if (std::isinf(v)) {
        exp = 0x7FFF;
        mant = 0x8000000000000000ULL;
    } else if (a != 0) {
        int e;
        double m = std::frexp(a, &e); // a = m * 2^e, m in [0.5, 1)
        // m is at least 0.5 and below 1, so the product lies in [2^63, 2^64): it fits and has the
        // integer bit set, and the double's 53 bits are kept exactly.
        mant = std::uint64_t(std::ldexp(m, 64));
        exp = e - 1 + 16383;
    }
    for (int i = 0; i < 8; ++i) {
        out[i] = std::uint8_t(mant >> (8 * i));
    }
    out[8] = std::uint8_t(exp & 0xFF);
    out[9] = std::uint8_t(((exp >> 8) & 0x7F) | (neg ? 0x80 : 0));
}

} // namespace varnelo::dataset::packet
