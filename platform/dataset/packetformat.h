#pragma once
// Constants and value codecs of the binary data-packet format shared by its reader and writer
// (internal to the dataset).

#include "platform/dataset/tfieldtype.h"

#include <QString>
#include <cstdint>

namespace varnelo::dataset::packet {

constexpr std::uint32_t kMagic = 0xBDE01996u;
constexpr std::uint32_t kOldMagic = 0x0000ABCDu;
constexpr std::uint32_t kHeaderSize = 24;
constexpr std::uint16_t kMaxVersion = 3;

// Type word.
constexpr std::uint16_t kTypeMask = 0x003F;
constexpr std::uint16_t kVarying = 0x0040;
constexpr std::uint16_t kArray = 0x0080;
constexpr std::uint16_t kPseudo = 0x0100;

enum Code : std::uint16_t {
    cUnknown = 0,
    cInt = 1,
    cUInt = 2,
    cBool = 3,
    cFloat = 4,
    cBcd = 5,
    cDate = 6,
    cTime = 7,
    cTimestamp = 8,
    cZString = 9,
    cUnicode = 10,
    cBytes = 11,
    cAdt = 12,
    cArray = 13,
    cNested = 14,
    cRef = 15,
    cBigDecimal = 16,
    cDateTime = 17,
    cFmtBcd = 18,
    cSingle = 27,
    cDateTimeOffset = 36,
};

// Record status bits.
constexpr std::uint8_t kStatusOrg = 0x01;
constexpr std::uint8_t kStatusDeleted = 0x02;
constexpr std::uint8_t kStatusNew = 0x04;
constexpr std::uint8_t kStatusModified = 0x08;
constexpr std::uint8_t kStatusUnused = 0x20;

constexpr int kBcdBytes = 18;

// A BCD value (precision byte, sign/places byte, 16 bytes of digits) as an integer scaled to
// `scale`; false when it is malformed, overflows 64 bits or has non-zero digits beyond the scale.
bool decodeBcd(const unsigned char* p, int scale, std::int64_t& out);
// Writes 18 bytes: `precision` digits, `scale` of them decimals.
void encodeBcd(std::int64_t unscaled, int precision, int scale, unsigned char* out);

// 80-bit extended float <-> double.
double extendedToDouble(const unsigned char* p);
void doubleToExtended(double v, unsigned char* out);

// Whether a descriptor with these size and type words can carry a field of that type.
bool encodingFits(TFieldType t, std::uint16_t size, std::uint16_t type);

// The size word of a BCD field of that precision, as the provider writes it.
inline std::uint16_t bcdSizeWord(int precision) {
    int half = (precision + 1) / 2;
    if (half % 2) {
        ++half;
    }
    return std::uint16_t(2 + half);
}

} // namespace varnelo::dataset::packet
