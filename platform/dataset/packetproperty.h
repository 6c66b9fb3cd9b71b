#pragma once
// One named property of a binary data packet (of a field or of the whole dataset), kept exactly as
// it travels so that a packet can be rewritten byte for byte. A plain value; no ownership issues.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace varnelo::dataset {

struct PacketProperty {
    // Type-word bits and codes a property can carry.
    static constexpr std::uint16_t TypeMask = 0x003F;
    static constexpr std::uint16_t Varying = 0x0040;
    static constexpr std::uint16_t Array = 0x0080;
    static constexpr std::uint16_t IncludeInDelta = 0x8000;
    static constexpr std::uint16_t Int = 1;
    static constexpr std::uint16_t UInt = 2;
    static constexpr std::uint16_t Bool = 3;
    static constexpr std::uint16_t Float = 4;
    static constexpr std::uint16_t ZString = 9;
    static constexpr std::uint16_t Bytes = 11;

    QByteArray name;        // as stored (ASCII, upper case by convention)
    std::uint16_t size = 0; // size word: value width, prefix width or element width
    std::uint16_t type = 0; // type word including its flag bits
    QByteArray value;       // the value bytes exactly as stored (with prefix or element count)

    std::uint16_t typeCode() const { return type & TypeMask; }
    bool isArray() const { return (type & Array) != 0; }
    bool isVarying() const { return (type & Varying) != 0; }

    // Decoded views; each throws PacketError when the stored bytes do not fit the view.
    qint64 toInteger() const;             // INT / UINT / BOOL of width 1, 2, 4 or 8
    QString toText() const;               // ZSTRING (code page 1252, terminator dropped) or UNICODE
    QList<qint64> toIntegerArray() const; // ARRAY of INT / UINT elements
    // A JSON-friendly value: number, text, bool, list of numbers, or base64 text for anything else.
    QVariant toVariant() const;

    // Builders in the encodings real writers use.
    static PacketProperty uint16(const QByteArray& name, std::uint16_t v); // UINT size 2
    static PacketProperty int32(const QByteArray& name, std::int32_t v);   // INT size 4
    static PacketProperty boolean(const QByteArray& name, bool v);         // BOOL size 2
    // ZSTRING, 2-byte length counting a terminating NUL; throws PacketError if not code page 1252.
    static PacketProperty zstring(const QByteArray& name, const QString& v);
    static PacketProperty uint16Array(const QByteArray& name, const QList<qint64>& v); // UINT+ARRAY size 2

    bool operator==(const PacketProperty&) const = default;
};

} // namespace varnelo::dataset
