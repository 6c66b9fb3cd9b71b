/*
 * Carries values between Qt types and the server's binary messages for one prepared statement, and
 * owns the statement's handles. On the way in, buildInput encodes the parameters into wire values,
 * writes BLOB contents, adapts the message layout and fills the buffer, strictly in that order
 * because later steps use ids, offsets and sizes from earlier ones. On the way out, value and
 * readBlob decode the current row of the output buffer, using the column descriptions that
 * describe extracts from metadata. The layout of the last binding is remembered and reused while
 * the shapes stay equal. Cursor, statement and metadata are let go in release, which the
 * destructor also calls.
 */
#include "platform/firebird/detail/states.h"
#include "platform/firebird/detail/textcodec.h"
#include "platform/text/decimal.h"

#include <QLocale>
#include <cmath>
#include <cstring>
#include <limits>

namespace varnelo::firebird::detail {

namespace {

// Days between the server's day zero (17 November 1858) and the Julian day count.
constexpr qint64 kJulianOffset = 2400001;

// A null pointer becomes an empty string, which lets describe() test for a missing alias with
// isEmpty().
QString fromMeta(const char* text) {
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

// The inverse of the date decoding in value(): 2000-01-01 is Julian day 2451545 and becomes 51544.
// Dates before 17 November 1858 come out negative.
ISC_DATE encodeDate(const QDate& d) {
    return ISC_DATE(d.toJulianDay() - kJulianOffset);
}

ISC_TIME encodeTime(const QTime& t) {
    // The server counts tenths of a millisecond, so 00:00:01.500 becomes 15000.
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10u;
}

// Names the parameter in error messages. The positions table maps a marker's place in the SQL to
// an index into the names; a negative index or a position outside the table yields a 1-based
// number, so position 0 reads "#1".
QString parameterLabel(const StatementState& s, int position) {
    const int index = position < int(s.parameters.positions.size()) ? s.parameters.positions[position] : -1;
    if (index >= 0)
        return QLatin1Char(':') + s.parameters.names[index];
    return QStringLiteral("#%1").arg(position + 1);
}

[[noreturn]] void conversionError(const StatementState& s, int position, const QString& why) {
    throw Error(QStringLiteral("Parâmetro %1: %2").arg(parameterLabel(s, position), why),
                QStringLiteral("bind"), s.sql);
}

// Appends decimal places to a whole number: 5 with 2 digits gives 500. Returns false when the
// result does not fit 64 bits, and the caller turns that into a conversion error.
bool scaledFromInteger(qint64 v, int digits, qint64& out) {
    if (digits <= 0) {
        out = v;
        return true;
    }
    // Beyond the decimals Decimal holds only zero could fit 64 bits.
    if (digits > text::Decimal::kMaxScale) {
        if (v != 0)
            return false;
        out = 0;
        return true;
    }
    return text::Decimal::fromScaled(v, 0).toScaled(digits, out);
}

bool isExactNumber(unsigned type) {
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

bool isNumber(unsigned type) {
    return isExactNumber(type) || type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_D_FLOAT;
}

double powerOfTen(int n) {
    static const double table[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // The table's entries are exact doubles, so dividing by them rounds just once; exponents
    // outside 0 to 18 fall back to pow.
    return n >= 0 && n <= 18 ? table[n] : std::pow(10.0, n);
}

// One parameter value in the form it travels.
struct WireValue {
    // The shape's type tells fillInput which of the value members below to read; the others keep
    // their defaults.
    WireShape shape;
    bool null = false;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // text, or a BLOB's content
    // Set by writeBlob once the content is on the server; until then the content waits in bytes.
    ISC_QUAD blob{};
    QDate date;
    QTime time;
    bool boolean = false;
};

} // namespace

std::vector<ColumnInfo> describe(Firebird::IMessageMetadata* meta) {
    std::vector<ColumnInfo> columns;
    // Missing metadata means no columns, not an error.
    if (!meta)
        return columns;
    Status st;
    const unsigned count = meta->getCount(st.get());
    st.check(QStringLiteral("describe"));
    columns.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        ColumnInfo& c = columns[i];
        c.name = fromMeta(meta->getAlias(st.get(), i));
        c.field = fromMeta(meta->getField(st.get(), i));
        c.relation = fromMeta(meta->getRelation(st.get(), i));
        c.owner = fromMeta(meta->getOwner(st.get(), i));
        // The low bit of the type code is the nullable flag. Clearing it lets the rest of the code
        // compare with the plain SQL_ constants.
        c.sqlType = meta->getType(st.get(), i) & ~1u;
        c.subType = meta->getSubType(st.get(), i);
        c.scale = meta->getScale(st.get(), i);
        c.length = meta->getLength(st.get(), i);
        c.charSet = meta->getCharSet(st.get(), i);
        c.nullable = meta->isNullable(st.get(), i);
        st.check(QStringLiteral("describe"));
        // A column without an alias takes the name of its underlying field; if that is empty too,
        // the name stays empty.
        if (c.name.isEmpty())
            c.name = c.field;
    }
    return columns;
}

StatementState::~StatementState() {
    release();
}

void StatementState::closeCursorQuietly() noexcept {
    if (!cursor)
        return;
    // A cursor whose transaction already ended is gone on the server; only let go of it here.
    if (transaction && transaction->active() && transaction->generation == cursorGeneration &&
        attachment->connected()) {
        Status st;
        // A successful close also releases the interface, so release() is called by hand just when
        // it fails; doing both would release it twice.
        cursor->close(st.get());
        if (st.failed())
            cursor->release();
    } else {
        cursor->release();
    }
    cursor = nullptr;
    hasRow = false;
}

// The cursor goes first because it belongs to the statement freed next. Pointers are nulled as
// they are let go, so a second call, such as the destructor's after an explicit release, finds
// nothing to do.
void StatementState::release() noexcept {
    closeCursorQuietly();
    if (handle) {
        Status st;
        if (attachment && attachment->connected()) {
            // As with the cursor, free() drops the interface when it succeeds, and release() is
            // needed when it fails or the connection is gone.
            handle->free(st.get());
            if (st.failed())
                handle->release();
        } else {
            handle->release();
        }
        handle = nullptr;
    }
    for (Firebird::IMessageMetadata** m : {&inDeclared, &inWire, &outMeta})
        if (*m) {
            (*m)->release();
            *m = nullptr;
        }
    hasRow = false;
}

void StatementState::requirePrepared(const QString& operation) const {
    // The connection is checked before the handle, so a lost connection is reported as such and
    // not as an unprepared statement.
    attachment->requireConnected(operation);
    if (!handle)
        throw Error(QStringLiteral("O comando SQL não foi preparado."), operation, sql);
}

// Includes the checks of requirePrepared, so callers need this one call before executing or
// fetching.
Firebird::ITransaction* StatementState::requireTransaction(const QString& operation) const {
    requirePrepared(operation);
    if (!transaction->active())
        throw Error(QStringLiteral("A transação não está ativa."), operation, sql);
    return transaction->handle;
}

namespace {

// Stages of binding: each value becomes a wire value of the shape it travels in, BLOB contents are
// written to the server, the message layout is rebuilt when a shape changed, and the buffer is filled.

// The declared shape, with fixed text widened to varying so any length can be sent.
WireShape declaredShape(const StatementState& s, int pos) {
    const ColumnInfo& p = s.inInfo[pos];
    // Once a binding has been laid out, its shapes are the starting point for the next one. A NULL
    // has no shape of its own, so it keeps its slot as it was and does not force a new layout.
    if (s.wireShapes.size() == s.inInfo.size())
        return s.wireShapes[pos];
    return WireShape{p.sqlType == SQL_TEXT ? unsigned(SQL_VARYING) : p.sqlType, p.subType, p.length, p.scale,
                     p.charSet};
}

void encodeTextValue(const StatementState& s, int pos, const QString& text, WireValue& w) {
    const ColumnInfo& p = s.inInfo[pos];
    // Text aimed at a number or date column has no character set of its own; it travels as CsNone
    // and the server converts it.
    const unsigned cs = (p.isText() || p.isTextBlob()) ? p.charSet : unsigned(CsNone);
    if (isOctets(cs)) {
        w.bytes = text.toUtf8();
    } else if (!encodeText(text, cs, w.bytes)) {
        conversionError(s, pos,
                        QStringLiteral("o texto contém caracteres que não existem na página de código 1252"));
    }
    // BLOB content is not bound by the length limit below, and encodeParameter sets the shape for
    // it.
    if (p.sqlType == SQL_BLOB)
        return;
    if (w.bytes.size() > 32765)
        conversionError(s, pos, QStringLiteral("texto longo demais (%1 bytes)").arg(w.bytes.size()));
    // The slot length grows but does not shrink. For a declared length of 20, a 35-byte text
    // widens the slot to 35, and a following 10-byte text keeps 35, so the layout is not rebuilt
    // for each change of length.
    w.shape = WireShape{
        SQL_VARYING, 0,
        std::max(unsigned(w.bytes.size()), w.shape.type == SQL_VARYING ? w.shape.length : p.length), 0, cs};
    if (w.shape.length == 0)
        w.shape.length = 1;
}

void encodeIntegerValue(const StatementState& s, int pos, qint64 value, WireValue& w) {
    const ColumnInfo& p = s.inInfo[pos];
    if (p.sqlType == SQL_BOOLEAN) {
        w.shape = WireShape{SQL_BOOLEAN, 0, 1, 0, 0};
        w.boolean = value != 0;
    } else if (isExactNumber(p.sqlType) && p.scale < 0) {
        // The number is scaled here to match the column: 12 for a column of scale -2 travels as
        // 1200 with scale -2.
        if (!scaledFromInteger(value, -p.scale, w.integer))
            conversionError(s, pos, QStringLiteral("valor fora da faixa (%1)").arg(value));
        w.shape = WireShape{SQL_INT64, 0, 8, p.scale, 0};
    } else if (p.sqlType == SQL_BLOB) {
        encodeTextValue(s, pos, QString::number(value), w);
    } else {
        // Integers travel as 64 bits whatever the column's width; the server converts them and
        // applies the column's own range.
        w.integer = value;
        w.shape = WireShape{SQL_INT64, 0, 8, 0, 0};
    }
}

void encodeDoubleValue(const StatementState& s, int pos, double d, WireValue& w) {
    const ColumnInfo& p = s.inInfo[pos];
    if (p.sqlType == SQL_BOOLEAN) {
        encodeIntegerValue(s, pos, d != 0 ? 1 : 0, w);
    } else if (isExactNumber(p.sqlType)) {
        // The decimal a user typed (2.345 stays 2.345, not the binary value below it), rounded
        // half away from zero to the column's scale.
        const int digits = -p.scale;
        const std::optional<text::Decimal> value =
            text::Decimal::tryFromDouble(d, digits, text::Rounding::HalfUp);
        if (!value || !value->toScaled(digits, w.integer))
            conversionError(s, pos, QStringLiteral("valor fora da faixa (%1)").arg(d));
        w.shape = WireShape{SQL_INT64, 0, 8, p.scale, 0};
    } else if (p.sqlType == SQL_BLOB) {
        // The shortest digits that read back as the same double, so the text loses nothing.
        encodeTextValue(s, pos, QString::number(d, 'g', QLocale::FloatingPointShortest), w);
    } else {
        w.real = d;
        w.shape = WireShape{SQL_DOUBLE, 0, 8, 0, 0};
    }
}

void encodeBytesValue(const StatementState& s, int pos, const QByteArray& bytes, WireValue& w) {
    const ColumnInfo& p = s.inInfo[pos];
    w.bytes = bytes;
    if (p.sqlType == SQL_BLOB)
        return;
    if (w.bytes.size() > 32765)
        conversionError(s, pos, QStringLiteral("valor longo demais (%1 bytes)").arg(w.bytes.size()));
    // The bytes go out unconverted. For a text column they are labelled with the column's
    // character set and must already be in it; otherwise they are marked as OCTETS.
    const unsigned cs = p.isText() ? p.charSet : unsigned(CsOctets);
    w.shape = WireShape{
        SQL_VARYING, 0,
        std::max({1u, unsigned(w.bytes.size()), w.shape.type == SQL_VARYING ? w.shape.length : 0u}), 0, cs};
}

WireValue encodeParameter(const StatementState& s, int pos) {
    const ColumnInfo& p = s.inInfo[pos];
    const QVariant& v = s.values[pos];
    WireValue w;
    w.shape = declaredShape(s, pos);
    // Tested before the type switch, so a NULL skips conversion and keeps the declared or last
    // used shape.
    if (v.isNull()) {
        w.null = true;
        return w;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // Boolean and numeric columns receive 1 or 0; other columns get the words TRUE or FALSE.
        if (p.sqlType == SQL_BOOLEAN || isNumber(p.sqlType))
            encodeIntegerValue(s, pos, v.toBool() ? 1 : 0, w);
        else
            encodeTextValue(s, pos, v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), w);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        encodeIntegerValue(s, pos, v.toLongLong(), w);
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Past the signed maximum the cast below would turn the number negative, so
        // 9223372036854775808 is refused.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            conversionError(s, pos, QStringLiteral("valor fora da faixa (%1)").arg(u));
        encodeIntegerValue(s, pos, qint64(u), w);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        encodeDoubleValue(s, pos, v.toDouble(), w);
        break;
    case QMetaType::QDate:
        if (!v.toDate().isValid())
            conversionError(s, pos, QStringLiteral("data inválida"));
        w.date = v.toDate();
        w.shape = WireShape{SQL_TYPE_DATE, 0, 4, 0, 0};
        break;
    case QMetaType::QTime:
        if (!v.toTime().isValid())
            conversionError(s, pos, QStringLiteral("hora inválida"));
        w.time = v.toTime();
        w.shape = WireShape{SQL_TYPE_TIME, 0, 4, 0, 0};
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            conversionError(s, pos, QStringLiteral("data e hora inválidas"));
        // Date and time are taken as the QDateTime shows them, with no conversion between time
        // zones.
        w.date = dt.date();
        w.time = dt.time();
        w.shape = WireShape{SQL_TIMESTAMP, 0, 8, 0, 0};
        break;
    }
    case QMetaType::QByteArray:
        encodeBytesValue(s, pos, v.toByteArray(), w);
        break;
    default:
        // QString itself arrives here, together with other types that can be turned into one.
        if (!v.canConvert<QString>())
            conversionError(
                s, pos,
                QStringLiteral("tipo de valor não suportado (%1)").arg(QString::fromLatin1(v.typeName())));
        encodeTextValue(s, pos, v.toString(), w);
        break;
    }
    // The message carries an 8-byte id in place of the content, whichever encoder ran above. This
    // type is also what makes buildInput call writeBlob.
    if (p.sqlType == SQL_BLOB)
        w.shape = WireShape{SQL_BLOB, p.subType, 8, 0, p.charSet};
    return w;
}

// Writes a BLOB parameter's content to the server; the value then travels as the BLOB's id.
void writeBlob(const StatementState& s, Firebird::ITransaction* tra, WireValue& w) {
    Status st;
    // Creating the BLOB fills in w.blob, the id that fillInput later copies. Empty content still
    // creates a BLOB with no segments, which keeps it distinct from NULL.
    Firebird::IBlob* b = s.attachment->handle->createBlob(st.get(), tra, &w.blob, 0, nullptr);
    st.check(QStringLiteral("create blob"), s.sql);
    for (qsizetype done = 0; done < w.bytes.size();) {
        // Content goes out in pieces of at most 32768 bytes: 70000 bytes are sent as 32768, 32768
        // and 4464.
        const unsigned chunk = unsigned(std::min<qsizetype>(w.bytes.size() - done, 32768));
        b->putSegment(st.get(), chunk, w.bytes.constData() + done);
        if (st.failed()) {
            // The cleanup uses a second status because st still holds the write error to be
            // raised. cancel() discards the partly written BLOB and, when it succeeds, its
            // interface too.
            Status st2;
            b->cancel(st2.get());
            if (st2.failed())
                b->release();
            st.raise(QStringLiteral("write blob"), s.sql);
        }
        done += chunk;
    }
    b->close(st.get());
    if (st.failed()) {
        b->release();
        st.raise(QStringLiteral("write blob"), s.sql);
    }
}

// Rebuilds the message layout only when a slot changed its shape.
void layoutInput(StatementState& s, const std::vector<WireValue>& wire) {
    const int count = int(wire.size());
    std::vector<WireShape> shapes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        shapes[i] = wire[i].shape;
    // Equal shapes mean that offsets and buffer size still apply, so repeated executions with
    // similar values skip the metadata calls.
    if (s.inWire && shapes == s.wireShapes)
        return;
    Status st;
    Firebird::IMetadataBuilder* builder = s.inDeclared->getBuilder(st.get());
    st.check(QStringLiteral("bind"), s.sql);
    for (int i = 0; i < count; ++i) {
        const WireShape& shape = shapes[i];
        // Setting the low bit makes the slot nullable, so NULL can be sent even for a parameter
        // declared NOT NULL.
        builder->setType(st.get(), i, shape.type | 1u);
        builder->setSubType(st.get(), i, shape.subType);
        builder->setLength(st.get(), i, shape.length);
        builder->setCharSet(st.get(), i, shape.charSet);
        builder->setScale(st.get(), i, shape.scale);
    }
    Firebird::IMessageMetadata* meta = st.failed() ? nullptr : builder->getMetadata(st.get());
    // Released before the check, since check() may throw and the builder would then be lost.
    builder->release();
    st.check(QStringLiteral("bind"), s.sql);
    // The old layout is given up once its replacement exists, so a failed build leaves the
    // previous one in place.
    if (s.inWire)
        s.inWire->release();
    s.inWire = meta;
    s.wireShapes = shapes;
    s.inOffsets.resize(size_t(count));
    s.inNullOffsets.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        s.inOffsets[i] = meta->getOffset(st.get(), i);
        s.inNullOffsets[i] = meta->getNullOffset(st.get(), i);
    }
    const unsigned length = meta->getMessageLength(st.get());
    st.check(QStringLiteral("bind"), s.sql);
    // The new offsets refer to this size, so the buffer must be resized before fillInput writes to
    // it.
    s.inBuffer.resize(length);
}

void fillInput(StatementState& s, const std::vector<WireValue>& wire) {
    unsigned char* buffer = s.inBuffer.data();
    for (size_t i = 0; i < wire.size(); ++i) {
        const WireValue& w = wire[i];
        *reinterpret_cast<short*>(buffer + s.inNullOffsets[i]) = w.null ? -1 : 0;
        // For a NULL the indicator alone counts, so the value bytes are left as they are.
        if (w.null)
            continue;
        unsigned char* p = buffer + s.inOffsets[i];
        switch (w.shape.type) {
        case SQL_VARYING: {
            // Length first, then the bytes without padding. The encoders refuse more than 32765
            // bytes, so the count fits 16 bits and, through the slot length, the buffer.
            const auto n = quint16(w.bytes.size());
            std::memcpy(p, &n, 2);
            std::memcpy(p + 2, w.bytes.constData(), n);
            break;
        }
        case SQL_INT64:
            std::memcpy(p, &w.integer, 8);
            break;
        case SQL_DOUBLE:
            std::memcpy(p, &w.real, 8);
            break;
        case SQL_BOOLEAN:
            *p = w.boolean ? 1 : 0;
            break;
        case SQL_TYPE_DATE: {
            const ISC_DATE d = encodeDate(w.date);
            std::memcpy(p, &d, 4);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME t = encodeTime(w.time);
            std::memcpy(p, &t, 4);
            break;
        }
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts{encodeDate(w.date), encodeTime(w.time)};
            std::memcpy(p, &ts, 8);
            break;
        }
        case SQL_BLOB:
            std::memcpy(p, &w.blob, sizeof(ISC_QUAD));
            break;
        default:
            break;
        }
    }
}

} // namespace

void StatementState::buildInput(Firebird::ITransaction* tra) {
    std::vector<WireValue> wire;
    wire.reserve(inInfo.size());
    for (int pos = 0; pos < int(inInfo.size()); ++pos) {
        // BLOBs are written while the values are collected, because the message needs their ids. A
        // NULL BLOB creates nothing on the server.
        wire.push_back(encodeParameter(*this, pos));
        if (wire.back().shape.type == SQL_BLOB && !wire.back().null)
            writeBlob(*this, tra, wire.back());
    }
    layoutInput(*this, wire);
    fillInput(*this, wire);
}

bool StatementState::isNull(int column) const {
    return *reinterpret_cast<const short*>(outBuffer.data() + outNullOffsets[column]) != 0;
}

QByteArray StatementState::readBlob(int column, Firebird::ITransaction* tra) const {
    ISC_QUAD id;
    // The id comes from the output buffer, so this reads the BLOB of the row fetched last; the
    // column must not be NULL.
    std::memcpy(&id, outBuffer.data() + outOffsets[column], sizeof id);
    QByteArray content;
    Status st;
    Firebird::IBlob* blob = attachment->handle->openBlob(st.get(), tra, &id, 0, nullptr);
    st.check(QStringLiteral("read blob"), sql);
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(st.get(), sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means the segment was larger than the chunk; the next call delivers its
        // remainder, so both results are handled alike.
        if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT) {
            content.append(chunk, got);
            continue;
        }
        if (rc == Firebird::IStatus::RESULT_NO_DATA)
            break;
        blob->release();
        st.raise(QStringLiteral("read blob"), sql);
    }
    // Starts the close with a clean status, so the test after it reflects the close alone. A
    // failed close is not raised, as the content is already complete.
    st.clear();
    blob->close(st.get());
    if (st.failed())
        blob->release();
    return content;
}

QVariant StatementState::value(int column, Firebird::ITransaction* tra) const {
    if (isNull(column))
        return QVariant();
    const ColumnInfo& c = outInfo[column];
    const unsigned char* p = outBuffer.data() + outOffsets[column];
    switch (c.sqlType) {
    case SQL_VARYING: {
        quint16 n;
        std::memcpy(&n, p, 2);
        if (isOctets(c.charSet))
            return QByteArray(reinterpret_cast<const char*>(p + 2), n);
        return decodeText(reinterpret_cast<const char*>(p + 2), n, c.charSet);
    }
    case SQL_TEXT: {
        if (isOctets(c.charSet))
            return QByteArray(reinterpret_cast<const char*>(p), c.length);
        QString text = decodeText(reinterpret_cast<const char*>(p), c.length, c.charSet);
        // Multi-byte sets pad to the byte length; keep the declared number of characters.
        const qsizetype chars = qsizetype(c.charLength());
        // The same padding rule as for datasets: "é" in a UTF-8 CHAR(2) of 8 bytes decodes to 7
        // characters and is cut to "é" plus one blank.
        if (bytesPerChar(c.charSet) > 1 && text.size() > chars && chars > 0) {
            qsizetype end = text.size();
            while (end > chars && text[end - 1] == QLatin1Char(' '))
                --end;
            text.truncate(end);
        }
        return text;
    }
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, 2);
        // Scaled columns come back as double: a stored 1234 with scale -2 gives 12.34. Whole
        // numbers stay integers.
        return c.scale < 0 ? QVariant(v / powerOfTen(-c.scale)) : QVariant(int(v));
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, 4);
        return c.scale < 0 ? QVariant(v / powerOfTen(-c.scale)) : QVariant(int(v));
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, 8);
        return c.scale < 0 ? QVariant(double(v) / powerOfTen(-c.scale)) : QVariant(qlonglong(v));
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, 4);
        // Adding the offset reverses encodeDate: 51544 gives 2000-01-01.
        return QDate::fromJulianDay(qint64(d) + kJulianOffset);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, 4);
        // The last digit, a tenth of a millisecond, is dropped because QTime holds whole
        // milliseconds.
        return QTime::fromMSecsSinceStartOfDay(int(t / 10));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, 8);
        return QDateTime(QDate::fromJulianDay(qint64(ts.timestamp_date) + kJulianOffset),
                         QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
    }
    case SQL_BOOLEAN:
        return bool(*p != 0);
    case SQL_BLOB: {
        QByteArray content = readBlob(column, tra);
        // Text BLOBs are decoded by their character set; binary ones, and text in OCTETS, are
        // returned as raw bytes.
        if (c.subType == 1 && !isOctets(c.charSet))
            return decodeText(content.constData(), content.size(), c.charSet);
        return content;
    }
    default:
        throw Error(QStringLiteral("Tipo de coluna não suportado (%1) em %2.").arg(c.sqlType).arg(c.name),
                    QStringLiteral("fetch"), sql);
    }
}

} // namespace varnelo::firebird::detail
