/*
 * Loads a binary data packet into a TClientDataSet. Input walks the metadata in packet order:
 * header, field descriptors, then dataset properties, where a change log may be found. Each
 * descriptor becomes a field of the dataset and a Column that tells how its values lie in a row.
 * Once the dataset has laid out its records, RowReader continues from the same byte and copies
 * every stored row into the record arena. Finally superseded, deleted and unused versions are
 * dropped and the rest are put in their current order.
 */
#include "platform/dataset/datapacketreader.h"

#include "platform/dataset/ansicodec.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/filterexpression.h"
#include "platform/dataset/packeterror.h"
#include "platform/dataset/packetformat.h"
#include "platform/dataset/recordstore.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/valueconvert.h"

#include <QStringDecoder>
#include <unordered_map>

namespace varnelo::dataset {

using namespace packet;

namespace {

// A bounds-checked cursor over the packet. The position never passes the size, because seek() and
// need() test before any move; that is what keeps the subtraction in remaining() from wrapping.
// The `what` texts name the item being read and end up in the error message.
class Input {
public:
    Input(const char* data, std::size_t size) : m_p(reinterpret_cast<const std::uint8_t*>(data)), m_n(size) {}

    std::size_t pos() const { return m_pos; }
    std::size_t remaining() const { return m_n - m_pos; }
    // A target equal to the size is accepted: the cursor then stands at the end, and the next read
    // of at least one byte fails.
    void seek(std::size_t to, const char* what) {
        if (to > m_n) {
            fail(QStringLiteral("%1 aponta para além do fim (%2 de %3 bytes)")
                     .arg(QString::fromUtf8(what))
                     .arg(to)
                     .arg(m_n));
        }
        m_pos = to;
    }
    void need(std::size_t k, const char* what) const {
        // Compares with the bytes left instead of adding k to the position, a sum that could
        // overflow for a huge k.
        if (k > m_n - m_pos) {
            fail(QStringLiteral("pacote truncado: faltam bytes para %1").arg(QString::fromUtf8(what)));
        }
    }
    std::uint8_t u8(const char* what) {
        need(1, what);
        return m_p[m_pos++];
    }
    std::uint16_t u16(const char* what) {
        need(2, what);
        // Puts the low byte first whatever the host's byte order, and needs no alignment: bytes 34
        // 12 (hex) give 0x1234.
        std::uint16_t v = std::uint16_t(m_p[m_pos] | (m_p[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    std::uint32_t u32(const char* what) {
        need(4, what);
        std::uint32_t v = std::uint32_t(m_p[m_pos]) | (std::uint32_t(m_p[m_pos + 1]) << 8) |
                          (std::uint32_t(m_p[m_pos + 2]) << 16) | (std::uint32_t(m_p[m_pos + 3]) << 24);
        m_pos += 4;
        return v;
    }
    // Returns a pointer into the packet itself, not a copy, so it is valid only as long as the
    // packet's buffer.
    const char* bytes(std::size_t k, const char* what) {
        need(k, what);
        const char* p = reinterpret_cast<const char*>(m_p + m_pos);
        m_pos += k;
        return p;
    }
    [[noreturn]] void fail(const QString& what) const {
        throw PacketError(QStringLiteral("Pacote de dados inválido (byte %1): %2").arg(m_pos).arg(what));
    }

private:
    const std::uint8_t* m_p;
    std::size_t m_n;
    std::size_t m_pos = 0;
};

// Tries UTF-8 first and falls back to code page 1252 when the bytes are not valid UTF-8. The 1252
// bytes 61 E7 E3 6F (hex) fail because E7 must be followed by continuation bytes, and E3 is not
// one; the fallback reads them as "ação".
QString decodeName(const char* p, std::size_t len) {
    QByteArray b(p, qsizetype(len));
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work when converted to QString, so hasError() is meaningful only after
    // this line.
    QString s = utf8.decode(b);
    if (!utf8.hasError()) {
        return s;
    }
    return ansi::decode(p, len);
}

// Works in two passes: it first walks over the value to find its length, then goes back and copies
// it whole. The stored value therefore keeps its own count or length prefix: a varying value with
// a 2-byte prefix and 3 bytes of data is kept as 5 bytes.
PacketProperty readProperty(Input& in) {
    PacketProperty prop;
    std::uint8_t nameLen = in.u8("o nome de uma propriedade");
    prop.name = QByteArray(in.bytes(nameLen, "o nome de uma propriedade"), nameLen);
    prop.size = in.u16("uma propriedade");
    prop.type = in.u16("uma propriedade");
    // The delta flag says nothing about the layout, so it is masked for the tests below, while
    // prop.type keeps it.
    std::uint16_t t = std::uint16_t(prop.type & ~PacketProperty::IncludeInDelta);
    std::size_t start = in.pos();
    if (t & kArray) {
        std::uint32_t count = in.u32("uma propriedade");
        // An array is a 32-bit count followed by that many elements of prop.size bytes. The
        // product of 32 and 16 bits fits in 64, so the test against the remaining bytes cannot be
        // fooled by a wrapped total.
        std::uint64_t total = std::uint64_t(count) * prop.size;
        if (total > in.remaining()) {
            in.fail(
                QStringLiteral("propriedade '%1' maior que o pacote").arg(QString::fromLatin1(prop.name)));
        }
        in.bytes(std::size_t(total), "uma propriedade");
    } else if (t & kVarying) {
        std::uint64_t len = 0;
        if (prop.size == 1) {
            len = in.u8("uma propriedade");
        } else if (prop.size == 2) {
            len = in.u16("uma propriedade");
        } else if (prop.size == 4) {
            len = in.u32("uma propriedade");
        } else {
            in.fail(QStringLiteral("propriedade '%1' com prefixo de %2 bytes")
                        .arg(QString::fromLatin1(prop.name))
                        .arg(prop.size));
        }
        if (len > in.remaining()) {
            in.fail(
                QStringLiteral("propriedade '%1' maior que o pacote").arg(QString::fromLatin1(prop.name)));
        }
        in.bytes(std::size_t(len), "uma propriedade");
    } else {
        in.bytes(prop.size, "uma propriedade");
    }
    std::size_t end = in.pos();
    // Back to the first byte after the type word, so that the copy includes the prefix or count.
    in.seek(start, "propriedade");
    prop.value = QByteArray(in.bytes(end - start, "uma propriedade"), qsizetype(end - start));
    return prop;
}

// How a column's value is laid out in a row.
enum class Kind {
    Int1,
    Int2,
    Int4,
    Int8,
    UInt1,
    UInt2,
    UInt4,
    UInt8,
    Bool,
    Float8,
    Float10,
    Bcd,
    Date,
    Time,
    Timestamp,
    DateTime16,
    // For the Var and Wide kinds the digit is the width in bytes of the length prefix; the Wide
    // kinds hold UTF-16 and must have an even length.
    Var1,
    Var2,
    Var4,
    FixedZ,
    FixedBytes,
    Wide1,
    Wide2,
    Wide4,
};

// Joins the two layouts of a column: kind and width describe the bytes in the packet, slot the
// place in the stored record. They can differ: a Float10 takes 10 bytes in the packet and 8 in its
// slot.
struct Column {
    Kind kind;
    int width = 0; // fixed layouts: bytes in the row
    TFieldType type = ftUnknown;
    int scale = 0;
    std::int64_t limit = 0; // BCD: 10^precision, the first magnitude that does not fit
    // Filled by DataPacketReader::read() once all fields exist and the records are laid out; the
    // row readers depend on it.
    Slot slot;
};

struct FieldDesc {
    QString name;
    std::uint16_t size = 0;
    std::uint16_t type = 0;
    std::uint16_t attrs = 0;
    QList<PacketProperty> props;
};

QString propText(const PacketProperty& p) {
    return p.toText();
}

// Maps the descriptor's type code, size and SUBTYPE property to a field type and a Kind, adds the
// field to the dataset and fills all of the column but its slot. Combinations the row reader has
// no layout for are refused here, so readFixed() and readVariable() need not check them again.
TField* defineField(TClientDataSet& ds, const FieldDesc& d, Column& col, Input& in) {
    std::uint16_t code = d.type & kTypeMask;
    bool varying = d.type & kVarying;
    if (d.type & ~(kTypeMask | kVarying)) {
        in.fail(QStringLiteral(
                    "campo '%1': palavra de tipo 0x%2 não suportada (campos compostos como ADT, array e "
                    "tabela aninhada não são lidos)")
                    .arg(d.name)
                    .arg(d.type, 4, 16, QLatin1Char('0')));
    }
    QString subtype;
    // -1 stands for a property that is absent, so that a declared 0 can be told apart from it.
    qint64 width = -1;
    qint64 decimals = -1;
    QString origin;
    QString fullName;
    try {
        for (const PacketProperty& p : d.props) {
            if (p.name == "SUBTYPE") {
                subtype = propText(p);
            } else if (p.name == "WIDTH") {
                width = p.toInteger();
            } else if (p.name == "DECIMALS") {
                decimals = p.toInteger();
            } else if (p.name == "ORIGIN") {
                origin = propText(p);
            } else if (p.name == "FIELDNAME") {
                fullName = propText(p);
            }
        }
    } catch (const PacketError& e) {
        // An error while converting a property value is raised again with the field's name and the
        // byte position.
        in.fail(QStringLiteral("campo '%1': %2").arg(d.name, e.message()));
    }
    // Does not return, since in.fail() throws; the cases below rely on this and go on without a
    // break or a default value.
    auto unsupported = [&] {
        in.fail(QStringLiteral("campo '%1': tipo %2 com tamanho %3 não suportado")
                    .arg(d.name)
                    .arg(code)
                    .arg(d.size));
    };
    TFieldType type = ftUnknown;
    int size = 0;
    switch (code) {
    case cInt:
        if (varying)
            unsupported();
        switch (d.size) {
        case 1:
            type = ftShortint;
            col.kind = Kind::Int1;
            break;
        case 2:
            type = ftSmallint;
            col.kind = Kind::Int2;
            break;
        case 4:
            type =
                subtype.compare(QLatin1String("Autoinc"), Qt::CaseInsensitive) == 0 ? ftAutoInc : ftInteger;
            col.kind = Kind::Int4;
            break;
        case 8:
            type = ftLargeint;
            col.kind = Kind::Int8;
            break;
        default:
            unsupported();
        }
        col.width = d.size;
        break;
    case cUInt:
        if (varying)
            unsupported();
        switch (d.size) {
        case 1:
            type = ftByte;
            col.kind = Kind::UInt1;
            break;
        case 2:
            type = ftWord;
            col.kind = Kind::UInt2;
            break;
        case 4:
            type = ftLongWord;
            col.kind = Kind::UInt4;
            break;
        case 8:
            // Unsigned 64-bit values share the signed field type, so readFixed() refuses those
            // above INT64_MAX.
            type = ftLargeint;
            col.kind = Kind::UInt8;
            break;
        default:
            unsupported();
        }
        col.width = d.size;
        break;
    case cBool:
        if (varying || (d.size != 1 && d.size != 2 && d.size != 4))
            unsupported();
        type = ftBoolean;
        col.kind = Kind::Bool;
        col.width = d.size;
        break;
    case cFloat:
        if (varying || (d.size != 8 && d.size != 10))
            unsupported();
        type = subtype.compare(QLatin1String("Money"), Qt::CaseInsensitive) == 0 ? ftCurrency : ftFloat;
        col.kind = d.size == 8 ? Kind::Float8 : Kind::Float10;
        col.width = d.size;
        break;
    case cBcd:
    case cFmtBcd:
        if (varying)
            unsupported();
        type = code == cBcd ? ftBCD : ftFMTBcd;
        col.kind = Kind::Bcd;
        // The width comes from kBcdBytes; d.size has no part in it.
        col.width = kBcdBytes;
        break;
    case cDate:
        if (varying || d.size != 4)
            unsupported();
        type = ftDate;
        col.kind = Kind::Date;
        col.width = 4;
        break;
    case cTime:
        if (varying || d.size != 4)
            unsupported();
        type = ftTime;
        col.kind = Kind::Time;
        col.width = 4;
        break;
    case cTimestamp:
        if (varying || d.size != 8)
            unsupported();
        type = ftDateTime;
        col.kind = Kind::Timestamp;
        col.width = 8;
        break;
    case cDateTime:
        if (varying || d.size != 16)
            unsupported();
        type = ftDateTime;
        col.kind = Kind::DateTime16;
        col.width = 16;
        break;
    case cZString:
        if (varying) {
            if (d.size == 1)
                col.kind = Kind::Var1;
            else if (d.size == 2)
                col.kind = Kind::Var2;
            else if (d.size == 4)
                col.kind = Kind::Var4;
            else
                unsupported();
            // Without WIDTH the size falls back to 255 for a 1-byte prefix and to 65535 for the
            // wider ones.
            size = width >= 0 ? int(width) : (d.size == 1 ? 255 : 65535);
        } else {
            if (d.size == 0)
                unsupported();
            col.kind = Kind::FixedZ;
            col.width = d.size;
            size = d.size;
        }
        // Text of fixed width becomes ftFixedChar whatever its subtype; varying text does so only
        // when SUBTYPE says FixedChar.
        type = subtype.compare(QLatin1String("FixedChar"), Qt::CaseInsensitive) == 0 || !varying ? ftFixedChar
                                                                                                 : ftString;
        break;
    case cUnicode:
        if (!varying)
            unsupported();
        if (d.size == 1)
            col.kind = Kind::Wide1;
        else if (d.size == 2)
            col.kind = Kind::Wide2;
        else if (d.size == 4)
            col.kind = Kind::Wide4;
        else
            unsupported();
        type = ftWideString;
        // WIDTH is halved and rounded up, from bytes to UTF-16 units: 41 gives 21. Without it the
        // size is 0.
        size = width >= 0 ? int((width + 1) / 2) : 0;
        break;
    case cBytes:
        if (!varying) {
            if (d.size == 0)
                unsupported();
            type = ftBytes;
            col.kind = Kind::FixedBytes;
            col.width = d.size;
            size = d.size;
        } else if (d.size == 1 || d.size == 2) {
            type = ftVarBytes;
            col.kind = d.size == 1 ? Kind::Var1 : Kind::Var2;
            size = width >= 0 ? int(width) : (d.size == 1 ? 255 : 65535);
        } else if (d.size == 4) {
            // With a 4-byte prefix the subtype chooses the blob type, and an unknown or missing
            // one gives ftBlob. Wide text also changes the kind to Wide4, which brings the
            // even-length check in readVariable().
            col.kind = Kind::Var4;
            QString st = subtype.toLower();
            if (st == QLatin1String("text") || st == QLatin1String("formatted") ||
                st == QLatin1String("hmemo")) {
                type = ftMemo;
            } else if (st == QLatin1String("widetext")) {
                type = ftWideMemo;
                col.kind = Kind::Wide4;
            } else if (st == QLatin1String("graphics")) {
                type = ftGraphic;
            } else {
                type = ftBlob;
            }
            size = width >= 0 ? int(width) : 0;
        } else {
            unsupported();
        }
        break;
    default:
        in.fail(QStringLiteral("campo '%1': tipo de campo %2 não suportado").arg(d.name).arg(code));
    }
    // WIDTH is a 64-bit number, and narrowing it to int can make it negative: 2147483648 becomes
    // -2147483648.
    if (size < 0) {
        size = 0;
    }
    TField* f = nullptr;
    // A FIELDNAME property takes precedence over the descriptor's name, whose single length byte
    // limits it to 255 bytes.
    QString name = fullName.isEmpty() ? d.name : fullName;
    if (name.contains(QChar(0))) {
        in.fail(QStringLiteral("nome de campo com caractere nulo"));
    }
    try {
        if (isDecimalType(type)) {
            // Precision defaults to 18 and scale to 0. The value is kept as a scaled 64-bit
            // integer, and 18 digits is the most for which every value fits.
            int precision = width > 0 ? int(width) : 18;
            int scale = decimals >= 0 ? int(decimals) : 0;
            if (precision > 18 || scale > precision) {
                in.fail(QStringLiteral("campo '%1': precisão %2 e escala %3 não suportadas (até 18 dígitos)")
                            .arg(name)
                            .arg(precision)
                            .arg(scale));
            }
            f = ds.addBcdField(name, precision, scale, type);
            col.scale = scale;
            // For precision 5 and scale 2 the limit is 100000: 999.99, held as 99999, fits and
            // 1000.00 does not.
            col.limit = precision >= 18 ? INT64_MAX : convert::pow10(precision);
        } else {
            f = ds.addField(name, type, size);
        }
    } catch (const PacketError&) {
        // A refusal from this block already carries its byte position and goes on unchanged; an
        // error from the dataset gets the position added below.
        throw;
    } catch (const DataSetError& e) {
        in.fail(e.message());
    }
    f->setAttributes(d.attrs);
    f->setOrigin(origin);
    f->setPacketProperties(d.props);
    col.type = type;
    return f;
}

// Reads one field: name, three 16-bit words, a property count and the properties themselves. The
// count is compared with the bytes left before the loop, so an impossible one is refused at once.
FieldDesc readDescriptor(Input& in) {
    FieldDesc d;
    std::uint8_t len = in.u8("o nome de um campo");
    if (len == 0) {
        in.fail(QStringLiteral("campo sem nome"));
    }
    const char* name = in.bytes(len, "o nome de um campo");
    d.name = decodeName(name, len);
    d.size = in.u16("a descrição de um campo");
    d.type = in.u16("a descrição de um campo");
    d.attrs = in.u16("a descrição de um campo");
    std::uint16_t count = in.u16("a descrição de um campo");
    // Each property takes at least 5 bytes.
    if (std::size_t(count) * 5 > in.remaining()) {
        in.fail(QStringLiteral("campo '%1' com %2 propriedades, maior que o pacote").arg(d.name).arg(count));
    }
    for (int i = 0; i < count; ++i) {
        d.props << readProperty(in);
    }
    return d;
}

// Copies through memcpy because values in a row can start at any address. It takes the host's byte
// order, so it agrees with the packet's low-byte-first order on little-endian machines.
template <typename T> inline T le(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

struct Header {
    std::uint16_t columnCount = 0;
    std::uint32_t rowCount = 0;
    std::uint32_t props = 0;
    std::uint16_t dataOffset = 0;
};

// Checks the fixed header and leaves the cursor on the first field descriptor. Bit 0 of the
// property word must be set, since without metadata there are no columns to read rows with.
Header readHeader(Input& in, std::size_t size) {
    if (size < kHeaderSize) {
        in.fail(QStringLiteral("pacote com %1 bytes, menor que o cabeçalho").arg(size));
    }
    std::uint32_t magic = in.u32("o cabeçalho");
    if (magic != kMagic && magic != kOldMagic) {
        in.fail(QStringLiteral("assinatura desconhecida (não é um pacote de dados binário)"));
    }
    std::uint16_t major = in.u16("o cabeçalho");
    std::uint16_t minor = in.u16("o cabeçalho");
    if (major > kMaxVersion || minor > kMaxVersion) {
        in.fail(QStringLiteral("versão %1.%2 não suportada").arg(major).arg(minor));
    }
    Header h;
    std::uint32_t headerSize = in.u32("o cabeçalho");
    h.columnCount = in.u16("o cabeçalho");
    h.rowCount = in.u32("o cabeçalho");
    h.props = in.u32("o cabeçalho");
    h.dataOffset = in.u16("o cabeçalho");
    if (headerSize < kHeaderSize) {
        in.fail(QStringLiteral("tamanho de cabeçalho %1 inválido").arg(headerSize));
    }
    if (!(h.props & 1)) {
        in.fail(QStringLiteral("pacote sem metadados"));
    }
    if (h.props & 0x8000) {
        in.fail(QStringLiteral("pacote em XML não é suportado"));
    }
    // Jumps by the declared size, so a header longer than kHeaderSize is accepted and its extra
    // bytes are skipped.
    in.seek(headerSize, "o tamanho do cabeçalho");
    if (h.columnCount == 0) {
        in.fail(QStringLiteral("pacote sem campos"));
    }
    // A descriptor takes at least 10 bytes: a length byte, one byte of name and four 16-bit words.
    // Testing this here keeps read() from allocating columns the packet cannot hold.
    if (std::size_t(h.columnCount) * 10 > in.remaining()) {
        in.fail(QStringLiteral("%1 campos declarados não cabem no pacote").arg(h.columnCount));
    }
    return h;
}

// Pending changes: which row each modified row replaces, and where inserted rows stand.
struct ChangeLog {
    std::unordered_map<std::uint32_t, std::uint32_t> previousOf; // row number -> previous version
    std::unordered_map<std::uint32_t, std::size_t> insertedAt;   // row number -> position in the log
    bool present = false;
};

// The log is a flat list of triples: row number, previous row number, status. Rows count from 1,
// so a previous number of 0 is no link. A triple (5, 2, kStatusModified) records that row 5
// replaces row 2; statuses other than modified and new are passed over.
void readChangeLog(Input& in, const PacketProperty& p, ChangeLog& changes) {
    QList<qint64> log;
    try {
        log = p.toIntegerArray();
    } catch (const PacketError& e) {
        in.fail(e.message());
    }
    if (log.size() % 3) {
        in.fail(QStringLiteral("registro de alterações com tamanho inválido"));
    }
    // Set even for an empty log.
    changes.present = true;
    for (qsizetype k = 0; k + 2 < log.size(); k += 3) {
        if (log[k + 2] == kStatusModified && log[k + 1] > 0) {
            changes.previousOf[std::uint32_t(log[k])] = std::uint32_t(log[k + 1]);
        } else if (log[k + 2] == kStatusNew) {
            // The position is the index of the triple, so the one at k = 6 gives 2. emplace()
            // keeps the first entry of a repeated row, while the assignment above keeps the last.
            changes.insertedAt.emplace(std::uint32_t(log[k]), std::size_t(k / 3));
        }
    }
}

// Dataset properties; the change log is applied to the rows rather than kept, since the loaded
// dataset carries the current rows only.
QList<PacketProperty> readDatasetProperties(Input& in, ChangeLog& changes) {
    std::uint16_t count = in.u16("as propriedades do dataset");
    if (std::size_t(count) * 5 > in.remaining()) {
        in.fail(QStringLiteral("%1 propriedades declaradas não cabem no pacote").arg(count));
    }
    QList<PacketProperty> props;
    for (int i = 0; i < count; ++i) {
        PacketProperty p = readProperty(in);
        if (p.name == "CHANGE_LOG") {
            readChangeLog(in, p, changes);
            continue;
        }
        props << p;
    }
    return props;
}

// Width of the length prefix before a variable value; 0 for a fixed one.
inline int prefixWidth(Kind kind) {
    switch (kind) {
    case Kind::Var1:
    case Kind::Wide1:
        return 1;
    case Kind::Var2:
    case Kind::Wide2:
        return 2;
    case Kind::Var4:
    case Kind::Wide4:
        return 4;
    // FixedZ and FixedBytes also come here: they have no prefix in the packet, although their
    // slots hold an offset and a length.
    default:
        return 0;
    }
}

// Reads rows with its own cursor over the packet and appends them to the arena. A record starts
// with its null bitmap and fixed slots; variable values follow, and their slots hold a 4-byte
// offset from the record's start and a 4-byte length. Places in the arena are kept as offsets and
// turned into pointers again after each grow(), so they hold even if the buffer moves.
struct RowReader {
    const char* base;
    std::size_t end;
    std::size_t pos;
    RecordStore& st;
    const std::vector<Column>& cols;
    const ChangeLog& changes;

    [[noreturn]] void fail(const QString& what) const {
        throw PacketError(QStringLiteral("Pacote de dados inválido (byte %1): %2").arg(pos).arg(what));
    }

    // One row: status byte, null bitmap, then each value present; returns the status.
    std::uint8_t readRow(std::uint32_t r, std::size_t bitmapBytes);
    bool copyFromPrevious(std::uint32_t r, std::size_t c, std::size_t recStart);
    void readVariable(std::uint32_t r, std::size_t c, int prefix, std::size_t recStart);
    void readFixed(std::uint32_t r, std::size_t c, std::size_t recStart);
    void markNull(std::size_t recStart, std::size_t c) {
        // One bit per column, lowest bit first: column 10 is bit 2 of byte 1.
        auto& nb = reinterpret_cast<std::uint8_t&>(st.arena.data()[recStart + (c >> 3)]);
        nb = std::uint8_t(nb | (1u << (c & 7)));
    }
};

// A flag-2 slot: the value the replaced version holds, copied; false when it holds none.
bool RowReader::copyFromPrevious(std::uint32_t r, std::size_t c, std::size_t recStart) {
    const Column& col = cols[c];
    auto it = changes.previousOf.find(r + 1);
    // Row numbers count from 1, so this row is r + 1 and its predecessor may be at most r. Only
    // such a row has been stored already and can be read; a missing or later one makes the column
    // null.
    if (it == changes.previousOf.end() || it->second < 1 || it->second > r) {
        return false;
    }
    std::size_t prevRow = it->second - 1;
    std::size_t prevOff = st.offsets[prevRow];
    CellView pv{st.arena.data() + prevOff, st.arena.data() + prevOff};
    if (pv.isNull(int(c))) {
        return false;
    }
    if (col.slot.variable) {
        std::uint32_t len;
        const char* src = pv.bytes(col.slot, len);
        // Kept as an offset because the source lies in the same arena that grow() is about to
        // extend.
        std::size_t srcOff = std::size_t(src - st.arena.data());
        std::size_t at = st.arena.grow(len);
        if (len) {
            std::memcpy(st.arena.data() + at, st.arena.data() + srcOff, len);
        }
        // Relative to the new record, which thus owns its copy and does not depend on the replaced
        // version staying in the store.
        auto o = std::uint32_t(at - recStart);
        std::memcpy(st.arena.data() + recStart + col.slot.offset, &o, 4);
        std::memcpy(st.arena.data() + recStart + col.slot.offset + 4, &len, 4);
    } else {
        std::memcpy(st.arena.data() + recStart + col.slot.offset, st.arena.data() + prevOff + col.slot.offset,
                    std::size_t(col.slot.width));
    }
    return true;
}

// A value behind a length prefix of 1, 2 or 4 bytes, copied into the arena.
void RowReader::readVariable(std::uint32_t r, std::size_t c, int prefix, std::size_t recStart) {
    const Column& col = cols[c];
    std::uint64_t len = 0;
    if (end - pos < std::size_t(prefix)) {
        fail(QStringLiteral("linha %1, campo %2 truncado").arg(r + 1).arg(c + 1));
    }
    const auto* q = reinterpret_cast<const std::uint8_t*>(base + pos);
    len = prefix == 1 ? q[0]
                      : (prefix == 2 ? std::uint64_t(q[0] | (q[1] << 8))
                                     : std::uint64_t(le<std::uint32_t>(base + pos)));
    pos += std::size_t(prefix);
    // Has to come before the bounds check, which would take the flagged prefix for a length of 2
    // GB or more and refuse the row.
    if (prefix == 4 && (len & 0x80000000u)) {
        // Blob not included in the packet: no bytes follow; it reads as null.
        markNull(recStart, c);
        return;
    }
    if (len > end - pos) {
        fail(QStringLiteral("linha %1, campo %2: valor de %3 bytes além do fim do pacote")
                 .arg(r + 1)
                 .arg(c + 1)
                 .arg(len));
    }
    bool wide = col.kind == Kind::Wide1 || col.kind == Kind::Wide2 || col.kind == Kind::Wide4;
    if (wide && (len & 1)) {
        fail(QStringLiteral("linha %1, campo %2: texto UTF-16 com número ímpar de bytes")
                 .arg(r + 1)
                 .arg(c + 1));
    }
    std::size_t at = st.arena.grow(std::size_t(len));
    if (len) {
        std::memcpy(st.arena.data() + at, base + pos, std::size_t(len));
    }
    pos += std::size_t(len);
    // Computed after grow(), so that it points into the current buffer.
    char* slot = st.arena.data() + recStart + col.slot.offset;
    auto o = std::uint32_t(at - recStart);
    auto l = std::uint32_t(len);
    std::memcpy(slot, &o, 4);
    std::memcpy(slot + 4, &l, 4);
}

// A value of fixed width, converted to its slot.
void RowReader::readFixed(std::uint32_t r, std::size_t c, std::size_t recStart) {
    const Column& col = cols[c];
    char* slot = st.arena.data() + recStart + col.slot.offset;
    if (end - pos < std::size_t(col.width)) {
        fail(QStringLiteral("linha %1, campo %2 truncado").arg(r + 1).arg(c + 1));
    }
    const char* v = base + pos;
    pos += std::size_t(col.width);
    switch (col.kind) {
    case Kind::Int1:
    case Kind::UInt1:
        slot[0] = v[0];
        break;
    case Kind::Int2:
    case Kind::UInt2:
        std::memcpy(slot, v, 2);
        break;
    case Kind::Int4:
    case Kind::UInt4:
    case Kind::Date:
    case Kind::Time:
        std::memcpy(slot, v, 4);
        break;
    case Kind::Int8:
    case Kind::Float8:
    case Kind::Timestamp:
        std::memcpy(slot, v, 8);
        break;
    case Kind::UInt8: {
        auto x = le<std::uint64_t>(v);
        // The slot is read as signed, so a larger value would come out negative.
        if (x > std::uint64_t(INT64_MAX)) {
            fail(QStringLiteral("linha %1, campo %2: inteiro sem sinal grande demais").arg(r + 1).arg(c + 1));
        }
        std::memcpy(slot, &x, 8);
        break;
    }
    case Kind::Bool: {
        bool any = false;
        // Any non-zero byte makes it true, so a 2-byte value 00 01 counts as well as 01 00.
        for (int k = 0; k < col.width; ++k) {
            any = any || v[k] != 0;
        }
        slot[0] = any ? 1 : 0;
        break;
    }
    case Kind::Float10: {
        double d = extendedToDouble(reinterpret_cast<const unsigned char*>(v));
        std::memcpy(slot, &d, 8);
        break;
    }
    case Kind::Bcd: {
        std::int64_t u;
        // The decoded number is scaled by the field's decimals and must lie strictly between
        // -limit and limit. When decoding fails the || stops there, so u is not looked at.
        if (!decodeBcd(reinterpret_cast<const unsigned char*>(v), col.scale, u) || u >= col.limit ||
            u <= -col.limit) {
            fail(QStringLiteral(
                     "linha %1, campo %2: valor decimal inválido, com mais casas ou mais dígitos que o campo")
                     .arg(r + 1)
                     .arg(c + 1));
        }
        std::memcpy(slot, &u, 8);
        break;
    }
    case Kind::DateTime16: {
        auto year = le<std::int16_t>(v);
        auto month = le<std::uint16_t>(v + 2);
        auto day = le<std::uint16_t>(v + 4);
        auto hour = le<std::uint16_t>(v + 6);
        auto minute = le<std::uint16_t>(v + 8);
        auto second = le<std::uint16_t>(v + 10);
        auto fraction = le<std::uint32_t>(v + 12);
        QDate d(year, month, day);
        if (!d.isValid() || hour > 23 || minute > 59 || second > 59 || fraction > 999) {
            fail(QStringLiteral("linha %1, campo %2: data e hora inválida").arg(r + 1).arg(c + 1));
        }
        // Time becomes milliseconds of the day: 13:45:30 with fraction 250 gives ((13 * 60 + 45) *
        // 60 + 30) * 1000 + 250 = 49530250.
        double stamp = convert::stampFrom(
            convert::dayFromDate(d), std::int32_t(((hour * 60 + minute) * 60 + second) * 1000 + fraction));
        std::memcpy(slot, &stamp, 8);
        break;
    }
    case Kind::FixedZ:
    case Kind::FixedBytes: {
        std::size_t n = std::size_t(col.width);
        // Text ends at its first zero byte, or takes the full width when there is none: "ABC" in a
        // field of 10 is stored as 3 bytes. FixedBytes keeps its zeros, which are data there.
        if (col.kind == Kind::FixedZ) {
            const void* z = std::memchr(v, 0, n);
            if (z) {
                n = std::size_t(static_cast<const char*>(z) - v);
            }
        }
        std::size_t at = st.arena.grow(n);
        std::memcpy(st.arena.data() + at, v, n);
        // Taken again because grow() ran after the pointer at the top was computed.
        slot = st.arena.data() + recStart + col.slot.offset;
        auto o = std::uint32_t(at - recStart);
        auto l = std::uint32_t(n);
        std::memcpy(slot, &o, 4);
        std::memcpy(slot + 4, &l, 4);
        break;
    }
    default:
        break;
    }
}

// Appends one record to the store. The fixed part is reserved first and the variable values land
// behind it, so the columns have to be read in packet order.
std::uint8_t RowReader::readRow(std::uint32_t r, std::size_t bitmapBytes) {
    const int fixedSize = st.fixedSize;
    const int nullBytes = st.nullBytes;
    if (end - pos < 1 + bitmapBytes) {
        fail(QStringLiteral("linha %1 truncada").arg(r + 1));
    }
    std::uint8_t rowStatus = std::uint8_t(base[pos]);
    const auto* bitmap = reinterpret_cast<const std::uint8_t*>(base + pos + 1);
    pos += 1 + bitmapBytes;
    std::size_t recStart = st.arena.grow(std::size_t(fixedSize));
    {
        char* rec = st.arena.data() + recStart;
        // Clear null bits mean every column has a value until markNull() says otherwise, and a
        // null column is left with a zeroed slot.
        std::memset(rec, 0, std::size_t(nullBytes));
        std::memset(rec + nullBytes, 0, std::size_t(fixedSize - nullBytes));
    }
    for (std::size_t c = 0; c < cols.size(); ++c) {
        // Two bits per column, lowest first: column 5 is in byte 1, bits 2 and 3. 0 means a value
        // follows, 1 null and 2 the value of the replaced version; 3 is refused. Only a 0 has
        // bytes in the row.
        int bits = (bitmap[c >> 2] >> ((c & 3) * 2)) & 3;
        if (bits != 0) {
            if (bits == 3) {
                fail(QStringLiteral("linha %1, campo %2: marca de nulo inválida").arg(r + 1).arg(c + 1));
            }
            if (bits != 2 || !copyFromPrevious(r, c, recStart)) {
                markNull(recStart, c);
            }
            continue;
        }
        int prefix = prefixWidth(cols[c].kind);
        if (prefix) {
            readVariable(r, c, prefix, recStart);
        } else {
            readFixed(r, c, recStart);
        }
    }
    // Pushed for every row, so the index in offsets equals the row's index in the packet;
    // copyFromPrevious() relies on that.
    st.offsets.push_back(recStart);
    ++st.live;
    return rowStatus;
}

// Rows: each stored version in file order, a flag-2 value taken from the version it replaces.
std::vector<std::uint8_t> readRows(const QByteArray& packet, Input& in, RecordStore& st,
                                   const std::vector<Column>& cols, std::uint32_t rowCount,
                                   const ChangeLog& changes) {
    // Four columns share a byte, rounded up: 5 columns need 2 bytes.
    const std::size_t bitmapBytes = (cols.size() + 3) / 4;
    // A row takes at least its status byte and bitmap. The test precedes the reservations below,
    // so their size is bounded by what the packet can really hold.
    if (std::uint64_t(rowCount) * (1 + bitmapBytes) > in.remaining()) {
        in.fail(QStringLiteral("%1 linhas declaradas não cabem no pacote").arg(rowCount));
    }
    st.offsets.reserve(rowCount);
    // Stored rows take about the packet's bytes plus the fixed part of each record.
    st.arena.reserve(in.remaining() + std::size_t(rowCount) * std::size_t(st.fixedSize) + 64);
    std::vector<std::uint8_t> status;
    status.reserve(rowCount);
    // Starts where the metadata ended; from here on the position in `rows` advances and the one in
    // `in` stays put.
    RowReader rows{packet.constData(), std::size_t(packet.size()), in.pos(), st, cols, changes};
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        status.push_back(rows.readRow(r, bitmapBytes));
    }
    // The last row must end exactly at the end of the packet; leftover bytes mean that the rows
    // were not laid out as described.
    if (rows.pos != rows.end) {
        rows.fail(QStringLiteral("%1 bytes a mais após a última linha").arg(rows.end - rows.pos));
    }
    return status;
}

// Where each current row stands: a modified row where the first version of its chain stood,
// original rows in file order, then inserted rows in the order they were logged. Returns the
// stored rows in that order; superseded, deleted and unused versions are left out.
std::vector<std::size_t> currentRowOrder(const std::vector<std::uint8_t>& status, const ChangeLog& changes) {
    std::vector<std::size_t> order;
    order.reserve(status.size());
    for (std::size_t r = 0; r < status.size(); ++r) {
        if (!(status[r] & (kStatusOrg | kStatusDeleted | kStatusUnused))) {
            order.push_back(r);
        }
    }
    // Without a log there are no links or insertions to apply, so file order stands.
    if (!changes.present) {
        return order;
    }
    // Key of a row: its chain's first version, or past every stored row by its log position
    // when that version was inserted. A previous version always stands before its successor.
    std::vector<std::uint64_t> key(status.size());
    // Goes upward so that a predecessor's key is ready when needed, which carries the first
    // version's key down a whole chain. With three stored rows where the third replaces the first,
    // the keys are 0, 1, 0 and the third row sorts before the second.
    for (std::size_t r = 0; r < status.size(); ++r) {
        auto it = changes.previousOf.find(std::uint32_t(r + 1));
        if (it != changes.previousOf.end() && it->second >= 1 && it->second <= r) {
            key[r] = key[it->second - 1];
            continue;
        }
        auto ins = changes.insertedAt.find(std::uint32_t(r + 1));
        // Adding status.size() places inserted rows after all original ones, whose keys are below
        // it.
        key[r] = ins != changes.insertedAt.end() ? status.size() + ins->second : r;
    }
    // Stable, so rows with equal keys keep their file order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return key[x] < key[y]; });
    return order;
}

} // namespace

// The steps depend on each other: fields before the record layout, layout before rows, and the
// final row order before the index and the notifications.
void DataPacketReader::read(const QByteArray& packet, TClientDataSet& ds) {
    Input in(packet.constData(), std::size_t(packet.size()));
    const Header header = readHeader(in, std::size_t(packet.size()));
    std::vector<Column> cols(header.columnCount);
    for (int i = 0; i < header.columnCount; ++i) {
        FieldDesc d = readDescriptor(in);
        TField* f = defineField(ds, d, cols[std::size_t(i)], in);
        // The size and type words are kept on the field as the packet gave them, since the field
        // type alone does not determine them: ftLargeint, for one, comes from both a signed and an
        // unsigned code.
        f->m_packetSize = d.size;
        f->m_packetType = d.type;
    }
    ChangeLog changes;
    QList<PacketProperty> dsProps = readDatasetProperties(in, changes);
    // The declared data offset is checked only when bit 1 of the header's property word is set;
    // otherwise the rows are simply taken from where the metadata ends.
    if ((header.props & 2) && header.dataOffset != in.pos()) {
        in.fail(QStringLiteral("início dos dados (%1) não coincide com o fim dos metadados (%2)")
                    .arg(header.dataOffset)
                    .arg(in.pos()));
    }
    ds.m_properties = dsProps;

    ds.layoutRecords();
    RecordStore& st = *ds.m_store;
    st.clearRows();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        // Columns are matched by index, so the store must list them in the order the fields were
        // added.
        cols[i].slot = st.columns[i];
    }
    const std::vector<std::uint8_t> status = readRows(packet, in, st, cols, header.rowCount, changes);
    const std::vector<std::size_t> order = currentRowOrder(status, changes);
    // Lengths differ only when some stored version is not current; those are removed from the
    // store before the offsets are put in order.
    if (order.size() != status.size()) {
        std::vector<bool> keep(status.size(), false);
        for (std::size_t r : order) {
            keep[r] = true;
        }
        for (std::size_t r = 0; r < status.size(); ++r) {
            if (!keep[r]) {
                st.remove(r);
            }
        }
        if (st.garbage) {
            ds.compact();
        }
    }
    if (changes.present || order.size() != status.size()) {
        std::vector<std::uint64_t> current;
        current.reserve(order.size());
        for (std::size_t r : order) {
            // `order` holds packet row indexes, so offsets must still be indexed by them here,
            // after the removal and compaction above.
            current.push_back(st.offsets[r]);
        }
        st.offsets.swap(current);
    }
    st.arena.shrinkToFit();
    ds.m_state = TClientDataSet::State::Browse;
    // Filter tree, keys and index settings belong to the previous contents and columns and are
    // dropped; the filter text itself stays.
    ds.m_filterTree.reset();
    ds.m_keys.reset();
    ds.m_indexName.clear();
    ds.m_indexFieldNames.clear();
    ds.m_indexDefs.clear();
    // An active filter is parsed again, because its tree is built against the new fields and
    // column slots.
    if (ds.m_filtered && !ds.m_filterText.trimmed().isEmpty()) {
        std::vector<TField*> fs;
        for (const auto& f : ds.m_fields) {
            fs.push_back(f.get());
        }
        ds.m_filterTree = FilterExpression::parse(ds.m_filterText, fs, st.columns);
    }
    // The order is rebuilt before anything is notified, so whoever reacts finds the rows, filter
    // and index already in place.
    ds.rebuildOrder(-1);
    ds.notifyState();
    ds.notifyReset();
    ds.notifyCursor();
}

} // namespace varnelo::dataset
