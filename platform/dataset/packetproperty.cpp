/*
 * Decodes the stored bytes of one packet property into numbers, text or lists, and builds
 * properties in the same byte layout. The readers check the type word first, then the size word
 * against the actual byte count, and only then touch the bytes. Both directions share a
 * little-endian helper pair, so the result does not depend on the machine's byte order. A mismatch
 * raises PacketError naming the property, except in toVariant(), which falls back to base64.
 */
#include "platform/dataset/packetproperty.h"

#include "platform/dataset/ansicodec.h"
#include "platform/dataset/packeterror.h"

#include <cstring>

namespace varnelo::dataset {

namespace {

[[noreturn]] void bad(const PacketProperty& p, const char* what) {
    throw PacketError(QStringLiteral("Propriedade '%1' do pacote: %2")
                          .arg(QString::fromLatin1(p.name), QString::fromUtf8(what)));
}

// Builds the value from the highest byte down. For a signed value the bits above the width are
// then filled with ones: FE FF at width 2 gives 0xFFFE, bit 15 is set, and the result is -2. Width
// 8 skips that step because shifting a 64-bit value by 64 is undefined.
qint64 readLe(const char* p, int width, bool isSigned) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) {
        v = (v << 8) | std::uint8_t(p[i]);
    }
    if (isSigned && width < 8 && (v >> (width * 8 - 1)) & 1) {
        v |= ~std::uint64_t(0) << (width * 8);
    }
    return qint64(v);
}

void appendLe(QByteArray& out, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
        out.append(char((v >> (8 * i)) & 0xFF));
    }
}

} // namespace

qint64 PacketProperty::toInteger() const {
    std::uint16_t code = typeCode();
    if (isArray() || isVarying() || (code != Int && code != UInt && code != Bool)) {
        bad(*this, "não é um número inteiro");
    }
    if ((size != 1 && size != 2 && size != 4 && size != 8) || value.size() != size) {
        bad(*this, "tamanho inválido");
    }
    return readLe(value.constData(), size, code == Int);
}

QString PacketProperty::toText() const {
    std::uint16_t code = typeCode();
    if (!isVarying() || isArray() || (code != ZString && code != 10)) {
        bad(*this, "não é um texto");
    }
    if ((size != 1 && size != 2 && size != 4) || value.size() < size) {
        bad(*this, "tamanho inválido");
    }
    qint64 len = readLe(value.constData(), size, false);
    // The prefix must cover exactly the bytes that follow it, neither fewer nor more. This also
    // keeps the reads below inside the value.
    if (len != value.size() - size) {
        bad(*this, "comprimento inválido");
    }
    const char* p = value.constData() + size;
    if (code == 10) {
        // The prefix counts bytes, so it is halved to get UTF-16 units.
        qsizetype units = qsizetype(len / 2);
        QString s(reinterpret_cast<const QChar*>(p), units);
        while (!s.isEmpty() && s.back() == QChar(0)) {
            s.chop(1);
        }
        return s;
    }
    // All trailing NULs go, not just one terminator; a NUL in the middle of the text stays.
    while (len > 0 && p[len - 1] == 0) {
        --len;
    }
    return ansi::decode(p, std::size_t(len));
}

QList<qint64> PacketProperty::toIntegerArray() const {
    std::uint16_t code = typeCode();
    if (!isArray() || (code != Int && code != UInt)) {
        bad(*this, "não é uma lista de números");
    }
    if ((size != 1 && size != 2 && size != 4 && size != 8) || value.size() < 4) {
        bad(*this, "tamanho inválido");
    }
    // The element count always takes 4 bytes, whatever the element width. Three elements of size 2
    // therefore need 4 + 6 = 10 bytes in all.
    qint64 count = readLe(value.constData(), 4, false);
    if (count * size != value.size() - 4) {
        bad(*this, "comprimento inválido");
    }
    QList<qint64> out;
    out.reserve(qsizetype(count));
    for (qint64 i = 0; i < count; ++i) {
        out << readLe(value.constData() + 4 + i * size, size, code == Int);
    }
    return out;
}

QVariant PacketProperty::toVariant() const {
    try {
        std::uint16_t code = typeCode();
        if (isArray()) {
            QVariantList l;
            for (qint64 v : toIntegerArray()) {
                l << v;
            }
            return l;
        }
        if (isVarying()) {
            return toText();
        }
        if (code == Bool) {
            return toInteger() != 0;
        }
        if (code == Int || code == UInt) {
            return toInteger();
        }
        if (code == Float && size == 8 && value.size() == 8) {
            double d;
            std::memcpy(&d, value.constData(), 8);
            // A PacketError from any view above is swallowed on purpose: control drops to the
            // base64 return, so undecodable properties still yield a value.
            return d;
        }
    } catch (const PacketError&) {
    }
    return QString::fromLatin1(value.toBase64());
}

PacketProperty PacketProperty::uint16(const QByteArray& name, std::uint16_t v) {
    PacketProperty p{name, 2, UInt, {}};
    appendLe(p.value, v, 2);
    return p;
}

PacketProperty PacketProperty::int32(const QByteArray& name, std::int32_t v) {
    PacketProperty p{name, 4, Int, {}};
    appendLe(p.value, std::uint32_t(v), 4);
    return p;
}

PacketProperty PacketProperty::boolean(const QByteArray& name, bool v) {
    PacketProperty p{name, 2, Bool, {}};
    appendLe(p.value, v ? 1 : 0, 2);
    return p;
}

PacketProperty PacketProperty::zstring(const QByteArray& name, const QString& v) {
    QByteArray bytes;
    if (!ansi::encode(v, bytes)) {
        throw PacketError(QStringLiteral("Propriedade '%1': texto fora do código de página 1252")
                              .arg(QString::fromLatin1(name)));
    }
    // The 2-byte prefix also counts the terminator, so the longest text accepted is 65534 bytes.
    if (bytes.size() + 1 > 0xFFFF) {
        throw PacketError(
            QStringLiteral("Propriedade '%1': texto longo demais").arg(QString::fromLatin1(name)));
    }
    PacketProperty p{name, 2, std::uint16_t(ZString | Varying), {}};
    // The text "AB" is stored as 03 00 41 42 00: length 3, two characters, terminator.
    appendLe(p.value, std::uint64_t(bytes.size() + 1), 2);
    p.value.append(bytes);
    p.value.append('\0');
    return p;
}

PacketProperty PacketProperty::uint16Array(const QByteArray& name, const QList<qint64>& v) {
    PacketProperty p{name, 2, std::uint16_t(UInt | Array), {}};
    appendLe(p.value, std::uint64_t(v.size()), 4);
    for (qint64 x : v) {
        appendLe(p.value, std::uint64_t(x), 2);
    }
    return p;
}

} // namespace varnelo::dataset
