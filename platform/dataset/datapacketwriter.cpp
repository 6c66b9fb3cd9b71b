/*
 * Serialises a dataset into one binary packet: header, field descriptors, dataset properties, then
 * the live rows. The writer first settles one Encoding per field while appending its descriptor to
 * a metadata buffer, and the row writer later uses that same list by field index, so descriptors
 * and row bytes agree. A field that carries a stored type word keeps its words, with its
 * properties corrected where they contradict the field; other fields get an encoding chosen from
 * their data type. The header comes after the metadata is built because it records where the
 * metadata ends. Values that fail a range or length check raise PacketError, so no partial packet
 * is returned.
 */
#include "platform/dataset/datapacketwriter.h"

#include "platform/dataset/ansicodec.h"
#include "platform/dataset/packeterror.h"
#include "platform/dataset/packetformat.h"
#include "platform/dataset/recordstore.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/valueconvert.h"

namespace varnelo::dataset {

using namespace packet;

namespace {

// Row layout of a value, separate from the packet's type code: one code can lead to two layouts
// (text is Var or FixedZ) and two codes can share one (both decimal codes give Bcd). A new entry
// needs a case in classify() and in writeRows().
enum class Kind {
    Int,
    UInt,
    Bool,
    Float8,
    Float10,
    Bcd,
    Date,
    Time,
    Timestamp,
    DateTime16,
    Var,
    FixedZ,
    FixedBytes
};

// Everything needed to describe one field and write its values. The size and type words and the
// properties are settled first; classify() then derives kind, width, prefix and maxLen from the
// two words, so changing a word afterwards would leave the layout stale.
struct Encoding {
    // For varying types this word is the byte count of the length prefix; for integers, booleans,
    // floats and fixed text or bytes it is the width of the value itself.
    std::uint16_t size = 0;
    std::uint16_t type = 0;
    Kind kind = Kind::Int;
    int width = 0;  // bytes of a fixed value in a row
    int prefix = 0; // bytes of a length prefix
    // Precision and scale come from the field, not from the stored properties, and matter only to
    // Bcd values in the rows.
    int precision = 0;
    int scale = 0;
    std::uint64_t maxLen = 0; // largest length the prefix or width allows
    int declared = 0;         // declared text width to check against (0 = none)
    QList<PacketProperty> props;
};

[[noreturn]] void fail(const TField& f, const QString& what) {
    throw PacketError(QStringLiteral("Campo '%1': %2").arg(f.fieldName(), what));
}

// Writes the low byte first whatever the host's byte order: 0x0102 goes out as 02 01.
void put16(QByteArray& out, std::uint16_t v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void putProperty(QByteArray& out, const PacketProperty& p) {
    // The name is preceded by a single length byte, so 255 is the longest that can be expressed.
    if (p.name.size() > 255) {
        throw PacketError(
            QStringLiteral("Propriedade com nome longo demais: %1").arg(QString::fromLatin1(p.name)));
    }
    out.append(char(p.name.size()));
    out.append(p.name);
    put16(out, p.size);
    put16(out, p.type);
    // The value goes out raw with no length of its own; the size and type words just before it
    // have to describe it.
    out.append(p.value);
}

// Tries the ANSI encoding first and falls back to UTF-8 when the name cannot be expressed in it.
// The result is in bytes, which is what the 31-byte limit in writeFieldDescriptor() counts.
QByteArray encodeName(const QString& name) {
    QByteArray b;
    if (!ansi::encode(name, b)) {
        b = name.toUtf8();
    }
    return b;
}

// The size word of a varying field is already the prefix length, so 1, 2 or 4 passes straight
// through.
int prefixFor(std::uint16_t size) {
    return size;
}

// Kind and widths of a stored or chosen (size, type) pair.
void classify(const TField& f, Encoding& e) {
    // The type word combines a code with a varying flag. The flag matters only for text, wide text
    // and bytes, where it chooses between a length prefix and a fixed width.
    std::uint16_t code = e.type & kTypeMask;
    bool varying = e.type & kVarying;
    switch (code) {
    case cInt:
    case cUInt:
        e.kind = code == cInt ? Kind::Int : Kind::UInt;
        e.width = e.size;
        break;
    case cBool:
        e.kind = Kind::Bool;
        e.width = e.size;
        break;
    case cFloat:
        // Only a size of 10 selects the extended format; the other sizes are treated as a plain
        // double.
        e.kind = e.size == 10 ? Kind::Float10 : Kind::Float8;
        e.width = e.size;
        break;
    case cBcd:
    case cFmtBcd:
        e.kind = Kind::Bcd;
        // The row width of a decimal is constant; the size word does not give it, unlike for
        // integers and floats.
        e.width = kBcdBytes;
        break;
    case cDate:
        e.kind = Kind::Date;
        e.width = 4;
        break;
    case cTime:
        e.kind = Kind::Time;
        e.width = 4;
        break;
    case cTimestamp:
        e.kind = Kind::Timestamp;
        e.width = 8;
        break;
    case cDateTime:
        e.kind = Kind::DateTime16;
        e.width = 16;
        break;
    case cZString:
    case cUnicode:
    case cBytes:
        if (varying) {
            // Width stays 0 for Var, which lets write() add width and prefix for each field
            // without counting anything twice.
            e.kind = Kind::Var;
            e.prefix = prefixFor(e.size);
            // Largest length the prefix can hold: 255 for one byte, 65535 for two, and the signed
            // 32-bit maximum otherwise.
            e.maxLen = e.prefix == 1 ? 0xFF : (e.prefix == 2 ? 0xFFFF : 0x7FFFFFFF);
        } else {
            e.kind = code == cZString ? Kind::FixedZ : Kind::FixedBytes;
            e.width = e.size;
            e.maxLen = e.size;
        }
        break;
    default:
        // A stored type word may hold a code with no row layout here; failing now stops the packet
        // before any row is written.
        fail(f, QStringLiteral("tipo %1 sem gravação").arg(code));
    }
}

// Picks size word, type word and properties for a field with no stored type word. The longest
// argument is the byte length found by measureUndeclaredWidths() and counts only when a text or
// varbytes field declares no size; it is 0 for the others.
Encoding chooseEncoding(const TField& f, std::uint64_t longest) {
    Encoding e;
    e.precision = f.precision();
    e.scale = f.scale();
    auto widthProp = [&](int w) { e.props << PacketProperty::uint16("WIDTH", std::uint16_t(w)); };
    auto subtype = [&](const char* s) { e.props << PacketProperty::zstring("SUBTYPE", QLatin1String(s)); };
    switch (f.dataType()) {
    case ftShortint:
        e.size = 1;
        e.type = cInt;
        break;
    case ftByte:
        e.size = 1;
        e.type = cUInt;
        break;
    case ftSmallint:
        e.size = 2;
        e.type = cInt;
        break;
    case ftWord:
        e.size = 2;
        e.type = cUInt;
        break;
    case ftInteger:
        e.size = 4;
        e.type = cInt;
        break;
    case ftAutoInc:
        e.size = 4;
        e.type = cInt;
        subtype("Autoinc");
        break;
    case ftLongWord:
        e.size = 4;
        e.type = cUInt;
        break;
    case ftLargeint:
        e.size = 8;
        e.type = cInt;
        break;
    case ftBoolean:
        e.size = 2;
        e.type = cBool;
        break;
    case ftFloat:
        e.size = 8;
        e.type = cFloat;
        break;
    case ftCurrency:
        e.size = 8;
        e.type = cFloat;
        subtype("Money");
        break;
    case ftBCD:
    case ftFMTBcd:
        // The size word is derived from the precision, while WIDTH and DECIMALS carry precision
        // and scale as separate properties.
        e.size = bcdSizeWord(f.precision());
        e.type = f.dataType() == ftBCD ? cBcd : cFmtBcd;
        widthProp(f.precision());
        e.props << PacketProperty::uint16("DECIMALS", std::uint16_t(f.scale()));
        break;
    case ftDate:
        e.size = 4;
        e.type = cDate;
        break;
    case ftTime:
        e.size = 4;
        e.type = cTime;
        break;
    case ftDateTime:
        e.size = 8;
        e.type = cTimestamp;
        break;
    case ftString:
    case ftFixedChar: {
        // A declared size wins; otherwise the longest value sets the width, with a minimum of 1 so
        // that a column that is empty or entirely null still gets a usable WIDTH.
        int w = f.size() > 0 ? f.size() : int(std::max<std::uint64_t>(1, longest));
        if (w > 0xFFFF) {
            fail(f, QStringLiteral("texto de %1 bytes não cabe num campo de texto do pacote").arg(w));
        }
        // Widths up to 254 take a one-byte prefix; 255 already moves to two bytes.
        e.size = w < 255 ? 1 : 2;
        e.type = cZString | kVarying;
        widthProp(w);
        if (f.dataType() == ftFixedChar) {
            subtype("FixedChar");
        }
        break;
    }
    case ftWideString: {
        // The measured length is in bytes and a declared size is in characters, so the first is
        // halved here and the result doubled below. A size of 127 gives 254 bytes and a one-byte
        // prefix; 128 gives 256 bytes and a two-byte one.
        int chars = f.size() > 0 ? f.size() : int(std::max<std::uint64_t>(1, longest / 2));
        int bytes = chars * 2;
        if (bytes > 0xFFFF) {
            fail(f, QStringLiteral("texto longo demais para um campo de texto do pacote"));
        }
        e.size = bytes < 255 ? 1 : 2;
        e.type = cUnicode | kVarying;
        widthProp(bytes);
        break;
    }
    case ftBytes:
        // Fixed bytes have no prefix, so the size word must itself hold the width; neither a
        // missing size nor one above 65535 can be written.
        if (f.size() <= 0 || f.size() > 0xFFFF) {
            fail(f, QStringLiteral("campo de bytes sem tamanho válido"));
        }
        e.size = std::uint16_t(f.size());
        e.type = cBytes;
        break;
    case ftVarBytes: {
        int w = f.size() > 0 ? f.size() : int(std::max<std::uint64_t>(1, longest));
        if (w > 0xFFFF) {
            fail(f, QStringLiteral("valor longo demais para um campo de bytes do pacote"));
        }
        e.size = w < 255 ? 1 : 2;
        e.type = cBytes | kVarying;
        widthProp(w);
        break;
    }
    case ftMemo:
    case ftWideMemo:
    case ftBlob:
    case ftGraphic:
        e.size = 4;
        e.type = cBytes | kVarying;
        // WIDTH is a 16-bit property here, so a larger declared size is left out rather than cut.
        // The value's own length is still carried by the four-byte prefix.
        if (f.size() > 0 && f.size() <= 0xFFFF) {
            widthProp(f.size());
        }
        subtype(f.dataType() == ftMemo       ? "Text"
                : f.dataType() == ftWideMemo ? "WideText"
                : f.dataType() == ftGraphic  ? "Graphics"
                                             : "Binary");
        break;
    case ftUnknown:
        fail(f, QStringLiteral("tipo desconhecido"));
    }
    if (!f.origin().isEmpty()) {
        e.props << PacketProperty::zstring("ORIGIN", f.origin());
    }
    return e;
}

// Index of the property with that name, or -1.
qsizetype findProperty(const QList<PacketProperty>& props, const char* name) {
    for (qsizetype i = 0; i < props.size(); ++i) {
        if (props[i].name == name) {
            return i;
        }
    }
    return -1;
}

// Sets an integer property to v, keeping its stored width when v fits it; adds it when missing.
void setInteger(QList<PacketProperty>& props, const char* name, int v) {
    // A property that already equals v stays untouched. One with another value, or one that does
    // not decode, is replaced by a 16-bit property at the same index, so the order of the
    // remaining properties does not change.
    qsizetype i = findProperty(props, name);
    if (i >= 0) {
        try {
            if (props[i].toInteger() == v) {
                return;
            }
        } catch (const PacketError&) {
        }
        props.removeAt(i);
    }
    PacketProperty p = PacketProperty::uint16(name, std::uint16_t(v));
    if (i >= 0) {
        props.insert(i, p);
    } else {
        props << p;
    }
}

// Lower-cases the text so callers can compare without regard to case. A missing SUBTYPE gives an
// empty string, while one that cannot be decoded gives "?", which matches none of the names
// tested.
QString subtypeOf(const QList<PacketProperty>& props) {
    qsizetype i = findProperty(props, "SUBTYPE");
    if (i < 0) {
        return {};
    }
    try {
        return props[i].toText().toLower();
    } catch (const PacketError&) {
        return QStringLiteral("?");
    }
}

// Stored properties that a reader would take for another type, size, precision or scale than the
// field has (a hand-edited dump, say) are corrected, so that the packet describes the field.
void ensureDescribes(const TField& f, Encoding& e) {
    // Properties a reader decodes must decode; broken ones are dropped (and put back below when
    // the field needs them).
    for (qsizetype i = e.props.size() - 1; i >= 0; --i) {
        const PacketProperty& p = e.props[i];
        try {
            if (p.name == "WIDTH" || p.name == "DECIMALS") {
                (void)p.toInteger();
            } else if (p.name == "SUBTYPE" || p.name == "ORIGIN" || p.name == "FIELDNAME") {
                (void)p.toText();
            }
        } catch (const PacketError&) {
            e.props.removeAt(i);
        }
    }
    TFieldType t = f.dataType();
    bool varying = e.type & kVarying;
    QString sub = subtypeOf(e.props);
    QString want; // required SUBTYPE, or empty when none is needed
    bool ok = true;
    switch (t) {
    case ftCurrency:
        want = QStringLiteral("Money");
        ok = sub == QLatin1String("money");
        break;
    // For this type and others that leave want empty, a conflicting SUBTYPE is simply removed: a
    // plain float stored with "Money" ends up with no SUBTYPE at all.
    case ftFloat:
        ok = sub != QLatin1String("money");
        break;
    case ftAutoInc:
        want = QStringLiteral("Autoinc");
        ok = sub == QLatin1String("autoinc");
        break;
    case ftInteger:
        ok = sub != QLatin1String("autoinc");
        break;
    case ftFixedChar:
        // Only the prefixed form needs the marker; a fixed-width text field is already
        // distinguished by its type word.
        if (varying) {
            want = QStringLiteral("FixedChar");
            ok = sub == QLatin1String("fixedchar");
        }
        break;
    case ftString:
        ok = sub != QLatin1String("fixedchar");
        break;
    case ftMemo:
        want = QStringLiteral("Text");
        // Any of these three spellings is accepted as a memo, so a stored "Formatted" is kept
        // instead of being rewritten as "Text".
        ok = sub == QLatin1String("text") || sub == QLatin1String("formatted") ||
             sub == QLatin1String("hmemo");
        break;
    case ftWideMemo:
        want = QStringLiteral("WideText");
        ok = sub == QLatin1String("widetext");
        break;
    case ftGraphic:
        want = QStringLiteral("Graphics");
        ok = sub == QLatin1String("graphics");
        break;
    case ftBlob:
        // A blob accepts any SUBTYPE except those that belong to the memo and graphic types, so an
        // unfamiliar stored one survives.
        ok = sub != QLatin1String("text") && sub != QLatin1String("formatted") &&
             sub != QLatin1String("hmemo") && sub != QLatin1String("widetext") &&
             sub != QLatin1String("graphics");
        break;
    default:
        break;
    }
    if (!ok) {
        qsizetype i = findProperty(e.props, "SUBTYPE");
        if (i >= 0) {
            e.props.removeAt(i);
        }
        if (!want.isEmpty()) {
            e.props << PacketProperty::zstring("SUBTYPE", want);
        }
    }
    if (isDecimalType(t)) {
        setInteger(e.props, "WIDTH", f.precision());
        setInteger(e.props, "DECIMALS", f.scale());
    } else if ((t == ftString || t == ftVarBytes || (t == ftFixedChar && varying) || isBlobType(t)) &&
               f.size() > 0) {
        setInteger(e.props, "WIDTH", f.size());
    } else if ((t == ftString || t == ftVarBytes || (t == ftFixedChar && varying)) &&
               findProperty(e.props, "WIDTH") < 0) {
        // No declared size: state the one a reader assumes for this prefix, so that it stays put.
        setInteger(e.props, "WIDTH", e.size == 1 ? 255 : 65535);
    } else if (t == ftWideString && f.size() > 0) {
        qsizetype i = findProperty(e.props, "WIDTH");
        bool fits = false;
        if (i >= 0) {
            try {
                // Halves a byte count to characters, rounding up. For a size of 20, a WIDTH of 40
                // or 39 is kept, while 20 yields 10 and is replaced by 40.
                fits = (e.props[i].toInteger() + 1) / 2 == f.size();
            } catch (const PacketError&) {
            }
        }
        if (!fits) {
            setInteger(e.props, "WIDTH", f.size() * 2);
        }
    }
    // FIELDNAME renames the field when read; it must name this one.
    qsizetype fn = findProperty(e.props, "FIELDNAME");
    if (fn >= 0) {
        QString name;
        try {
            name = e.props[fn].toText();
        } catch (const PacketError&) {
        }
        if (name != f.fieldName()) {
            e.props.removeAt(fn);
        }
    }
}

// Rebuilds the encoding from the words and properties the field carries, keeping their order.
// ORIGIN follows the field's present origin: dropped when that is empty, replaced in place when it
// differs or does not decode, and appended when it was absent.
Encoding storedEncoding(const TField& f, std::uint16_t size, std::uint16_t type,
                        const QList<PacketProperty>& stored) {
    Encoding e;
    e.size = size;
    e.type = type;
    e.precision = f.precision();
    e.scale = f.scale();
    bool originSeen = false;
    for (const PacketProperty& p : stored) {
        if (p.name == "ORIGIN") {
            originSeen = true;
            QString was;
            try {
                was = p.toText();
            } catch (const PacketError&) {
            }
            if (f.origin().isEmpty()) {
                continue;
            }
            e.props << (was == f.origin() ? p : PacketProperty::zstring("ORIGIN", f.origin()));
            continue;
        }
        e.props << p;
    }
    if (!originSeen && !f.origin().isEmpty()) {
        e.props << PacketProperty::zstring("ORIGIN", f.origin());
    }
    // Must come after the copy, since it edits the collected properties and may append to them.
    ensureDescribes(f, e);
    return e;
}

// Longest value of fields that declare no size (their WIDTH comes from the data).
std::vector<std::uint64_t> measureUndeclaredWidths(const TClientDataSet& ds, const RecordStore& st) {
    const int n = ds.fieldCount();
    std::vector<std::uint64_t> longest(std::size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        const TField& f = *ds.fields(c);
        // Fields with a stored type word are skipped because chooseEncoding() never runs for them,
        // and a declared size makes the scan of the rows unnecessary. Skipped fields keep a length
        // of 0.
        bool needs = f.packetTypeWord() == 0 && f.size() == 0 &&
                     (f.dataType() == ftString || f.dataType() == ftFixedChar ||
                      f.dataType() == ftWideString || f.dataType() == ftVarBytes);
        if (!needs) {
            continue;
        }
        const Slot& s = st.columns[std::size_t(c)];
        for (std::size_t r = 0; r < st.offsets.size(); ++r) {
            if (!st.isLive(r)) {
                continue;
            }
            CellView v = st.view(r);
            if (!v.isNull(c)) {
                std::uint32_t len;
                v.bytes(s, len);
                // Lengths are in bytes for wide text too; chooseEncoding() converts them to
                // characters.
                longest[std::size_t(c)] = std::max<std::uint64_t>(longest[std::size_t(c)], len);
            }
        }
    }
    return longest;
}

// Field descriptor: name, size and type words, attributes and properties; returns how the
// field's values are laid out in the rows.
Encoding writeFieldDescriptor(QByteArray& meta, const TField& f, std::uint64_t longest) {
    // A type word of 0 marks a field without a stored encoding.
    Encoding e = f.packetTypeWord() != 0
                     ? storedEncoding(f, f.packetSizeWord(), f.packetTypeWord(), f.packetProperties())
                     : chooseEncoding(f, longest);
    classify(f, e);
    // Values must not exceed the WIDTH a reader will see (8-bit text and varbytes; a wide
    // field's WIDTH may count bytes or characters, so it is not held against its values).
    std::uint16_t code = e.type & kTypeMask;
    // Four-byte-prefixed bytes are exempt, so a blob's WIDTH does not limit its values. When no
    // check applies, declared stays 0 and writeRows() skips the comparison.
    if (e.kind == Kind::Var && (code == cZString || (code == cBytes && e.prefix < 4))) {
        qsizetype w = findProperty(e.props, "WIDTH");
        if (w >= 0) {
            try {
                e.declared = int(e.props[w].toInteger());
            } catch (const PacketError&) {
            }
        }
    }
    QByteArray name = encodeName(f.fieldName());
    // The descriptor holds at most 31 name bytes. A longer name is cut there and kept whole in
    // FIELDNAME, which has to be added before the property count is written below. An existing
    // FIELDNAME can be relied on because ensureDescribes() removed any that names another field.
    if (name.size() > 31) {
        bool hasFullName = false;
        for (const PacketProperty& p : e.props) {
            hasFullName = hasFullName || p.name == "FIELDNAME";
        }
        if (!hasFullName) {
            e.props << PacketProperty::zstring("FIELDNAME", f.fieldName());
        }
        name.truncate(31);
    }
    meta.append(char(name.size()));
    meta.append(name);
    put16(meta, e.size);
    put16(meta, e.type);
    put16(meta, f.attributes());
    if (e.props.size() > 0xFFFF) {
        fail(f, QStringLiteral("propriedades demais"));
    }
    put16(meta, std::uint16_t(e.props.size()));
    for (const PacketProperty& p : e.props) {
        putProperty(meta, p);
    }
    return e;
}

void writeDatasetProperties(QByteArray& meta, const QList<PacketProperty>& dsProps) {
    // The count is written as a 16-bit word ahead of the properties.
    if (dsProps.size() > 0xFFFF) {
        throw PacketError(QStringLiteral("Propriedades demais no dataset"));
    }
    put16(meta, std::uint16_t(dsProps.size()));
    for (const PacketProperty& p : dsProps) {
        putProperty(meta, p);
    }
}

// Fills the 24 bytes from o with fixed offsets. Numbers are copied in host byte order, which
// equals the low-byte-first order of put16() on a little-endian machine.
void writeHeader(char* o, int fields, std::size_t rows, bool newTypes, std::size_t metaEnd) {
    auto w16 = [](char* p, std::uint16_t v) { std::memcpy(p, &v, 2); };
    auto w32 = [](char* p, std::uint32_t v) { std::memcpy(p, &v, 4); };
    w32(o, kMagic);
    w16(o + 4, newTypes ? 2 : 1);
    w16(o + 6, 0);
    w32(o + 8, kHeaderSize);
    w16(o + 12, std::uint16_t(fields));
    w32(o + 14, std::uint32_t(rows));
    // The offset of the first row has only 16 bits. Up to 65535 it is stored and the word at 18 is
    // 3; beyond that the offset is 0 and the word is 1.
    bool offsetFits = metaEnd <= 0xFFFF;
    w32(o + 18, offsetFits ? 3 : 1);
    w16(o + 22, offsetFits ? std::uint16_t(metaEnd) : 0);
}

// Rows: status, null bitmap and each non-null value, from `pos`; returns the end.
std::size_t writeRows(const TClientDataSet& ds, const RecordStore& st, const std::vector<Encoding>& enc,
                      char* o, std::size_t pos) {
    const int n = ds.fieldCount();
    // Two bits per field, rounded up to whole bytes: 5 fields need (5 + 3) / 4 = 2 bytes.
    const std::size_t bitmapBytes = (std::size_t(n) + 3) / 4;
    for (std::size_t r = 0; r < st.offsets.size(); ++r) {
        if (!st.isLive(r)) {
            continue;
        }
        CellView v = st.view(r);
        o[pos] = 0;
        char* bitmap = o + pos + 1;
        std::memset(bitmap, 0, bitmapBytes);
        pos += 1 + bitmapBytes;
        for (int c = 0; c < n; ++c) {
            const Encoding& e = enc[std::size_t(c)];
            const Slot& s = st.columns[std::size_t(c)];
            if (v.isNull(c)) {
                // Field 5 lands in byte 1 (5 >> 2) at bit 2 ((5 & 3) * 2), so the byte gains 4. A
                // null writes no value bytes, hence the position does not move.
                bitmap[c >> 2] = char(bitmap[c >> 2] | (1 << ((c & 3) * 2)));
                continue;
            }
            char* p = o + pos;
            switch (e.kind) {
            case Kind::Int:
            case Kind::UInt: {
                std::int64_t x = readInteger(v, s);
                // One signed byte accepts -128 to 127 and two unsigned bytes 0 to 65535. Width 8
                // is accepted before the shifts are evaluated, as they would overflow a 64-bit
                // integer.
                bool fits = e.width == 8 ||
                            (e.kind == Kind::Int ? (x >= -(std::int64_t(1) << (e.width * 8 - 1)) &&
                                                    x < (std::int64_t(1) << (e.width * 8 - 1)))
                                                 : (x >= 0 && x < (std::int64_t(1) << (e.width * 8))));
                // The second test catches negative values in 8-byte unsigned fields, which the
                // width shortcut lets through.
                if (!fits || (e.kind == Kind::UInt && x < 0)) {
                    fail(*ds.fields(c), QStringLiteral("valor %1 não cabe em %2 bytes").arg(x).arg(e.width));
                }
                std::memcpy(p, &x, std::size_t(e.width));
                break;
            }
            case Kind::Bool: {
                // Clears the full width first, as only the first byte carries the truth value.
                std::memset(p, 0, std::size_t(e.width));
                p[0] = readInteger(v, s) ? 1 : 0;
                break;
            }
            case Kind::Float8:
            case Kind::Timestamp:
                std::memcpy(p, v.fixed + s.offset, 8);
                break;
            case Kind::Float10:
                doubleToExtended(v.get<double>(s), reinterpret_cast<unsigned char*>(p));
                break;
            case Kind::Bcd: {
                std::int64_t u = readInteger(v, s);
                // The value is an integer with the decimal point removed. With precision 5 and
                // scale 2, 99999 (999.99) passes and 100000 is refused. The limit is tested only
                // for precisions below 18.
                if (e.precision < 18 &&
                    (u >= convert::pow10(e.precision) || u <= -convert::pow10(e.precision))) {
                    fail(*ds.fields(c), QStringLiteral("valor %1 excede a precisão do campo (%2)")
                                            .arg(convert::formatDecimal(u, e.scale))
                                            .arg(e.precision));
                }
                encodeBcd(u, e.precision, e.scale, reinterpret_cast<unsigned char*>(p));
                break;
            }
            case Kind::Date:
            case Kind::Time:
                std::memcpy(p, v.fixed + s.offset, 4);
                break;
            case Kind::DateTime16: {
                QDateTime dt = convert::dateTimeFromStamp(v.get<double>(s));
                // Sixteen bytes in all: a signed year (2), month, day, hour, minute and second (2
                // each), and milliseconds (4).
                std::int16_t y = std::int16_t(dt.date().year());
                std::uint16_t parts[5] = {std::uint16_t(dt.date().month()), std::uint16_t(dt.date().day()),
                                          std::uint16_t(dt.time().hour()), std::uint16_t(dt.time().minute()),
                                          std::uint16_t(dt.time().second())};
                std::uint32_t ms = std::uint32_t(dt.time().msec());
                std::memcpy(p, &y, 2);
                std::memcpy(p + 2, parts, 10);
                std::memcpy(p + 12, &ms, 4);
                break;
            }
            case Kind::Var: {
                std::uint32_t len;
                const char* b = v.bytes(s, len);
                if (len > e.maxLen) {
                    fail(*ds.fields(c), QStringLiteral("valor de %1 bytes não cabe no prefixo de %2 bytes")
                                            .arg(len)
                                            .arg(e.prefix));
                }
                if (e.declared > 0 && len > std::uint32_t(e.declared)) {
                    fail(*ds.fields(c), QStringLiteral("texto de %1 bytes excede a largura declarada (%2)")
                                            .arg(len)
                                            .arg(e.declared));
                }
                // Copies only the low bytes of the length; the maxLen check above guarantees that
                // the bytes left out are zero for one- and two-byte prefixes.
                std::memcpy(p, &len, std::size_t(e.prefix));
                std::memcpy(p + e.prefix, b, len);
                pos += std::size_t(e.prefix) + len;
                // Skips the shared advance after the switch, since the position has already moved
                // by prefix plus actual length.
                continue;
            }
            case Kind::FixedZ:
            case Kind::FixedBytes: {
                std::uint32_t len;
                const char* b = v.bytes(s, len);
                if (len > e.maxLen) {
                    fail(
                        *ds.fields(c),
                        QStringLiteral("valor de %1 bytes excede o tamanho fixo (%2)").arg(len).arg(e.width));
                }
                std::memcpy(p, b, len);
                // Pads with zeros to the full width; 3 bytes in a field of 10 are followed by 7
                // zeros. A value of exactly the width gets no zero after it.
                std::memset(p + len, 0, std::size_t(e.width) - len);
                break;
            }
            }
            pos += std::size_t(e.width);
        }
    }
    return pos;
}

} // namespace

// Order matters: widths are measured before descriptors, since WIDTH may depend on the data, and
// descriptors are finished before the header and rows, which need their total size and encodings.
QByteArray DataPacketWriter::write(const TClientDataSet& ds) {
    const RecordStore& st = *ds.m_store;
    const int n = ds.fieldCount();
    if (n == 0) {
        throw PacketError(QStringLiteral("Não é possível gravar um dataset sem campos"));
    }
    // The header stores the field count in 16 bits.
    if (n > 0xFFFF) {
        throw PacketError(QStringLiteral("Campos demais para um pacote"));
    }
    const std::vector<std::uint64_t> longest = measureUndeclaredWidths(ds, st);
    std::vector<Encoding> enc;
    enc.reserve(std::size_t(n));
    QByteArray meta;
    bool newTypes = false;
    for (int c = 0; c < n; ++c) {
        enc.push_back(writeFieldDescriptor(meta, *ds.fields(c), longest[std::size_t(c)]));
        // A single field with a type code above cBytes is enough to raise the header word at
        // offset 4 from 1 to 2.
        newTypes = newTypes || (enc.back().type & kTypeMask) > cBytes;
    }
    writeDatasetProperties(meta, ds.packetProperties());

    const std::size_t metaEnd = kHeaderSize + std::size_t(meta.size());
    // This count goes into the header, while writeRows() selects rows with isLive(); the two must
    // agree or the packet would announce a different number of rows than it holds.
    const std::size_t rows = st.live;
    std::size_t perRow = 1 + (std::size_t(n) + 3) / 4;
    for (const Encoding& e : enc) {
        perRow += std::size_t(e.width + e.prefix);
    }
    QByteArray out;
    // Reserves for the case where no value is null: fixed widths and prefixes for each row, plus
    // the arena size as room for variable-length bytes. writeRows() does not check the remaining
    // space, so a new layout must be covered by this sum.
    out.resize(qsizetype(metaEnd + rows * perRow + st.arena.size()));
    char* o = out.data();
    writeHeader(o, n, rows, newTypes, metaEnd);
    std::memcpy(o + kHeaderSize, meta.constData(), std::size_t(meta.size()));
    // The rows are written before the resize takes effect, and their end position trims the unused
    // reserve. The pointer o must not be used after this.
    out.resize(qsizetype(writeRows(ds, st, enc, o, metaEnd)));
    return out;
}

} // namespace varnelo::dataset
