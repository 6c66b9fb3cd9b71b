/*
 * Converts between the record bytes of a client dataset and typed values, for one column at a
 * time. A read asks the dataset for a view of the current record, tests the null bit, then decodes
 * the column's slot according to the field type. A write goes through a few storing routines that
 * check range, precision or length before touching the dataset's edit buffer, and the public
 * setters funnel into them. The slot layout and edit buffer belong to the dataset, so the dataset
 * must be in an editing state before a write. Failed conversions end in an exception that carries
 * the field name.
 */
#include "platform/dataset/tfield.h"

#include "platform/dataset/ansicodec.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/packetformat.h"
#include "platform/dataset/recordstore.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/valueconvert.h"
#include "platform/text/decimal.h"

#include <cmath>
#include <limits>

namespace varnelo::dataset {

using namespace convert;

// Takes the definition as given, without checks. The index must be the column's position in the
// store, because both the null bit and the slot are looked up with it.
TField::TField(TClientDataSet* ds, int index, const QString& name, TFieldType type, int size, int precision,
               int scale)
    : m_dataSet(ds), m_index(index), m_name(name), m_type(type), m_size(size), m_precision(precision),
      m_scale(scale) {}

// The explicit flag is needed because the stored alignment has a default of its own, which can't
// be told apart from a caller's choice of left.
Qt::Alignment TField::alignment() const {
    if (m_alignmentSet) {
        return m_alignment;
    }
    return isNumericType(m_type) ? Qt::AlignRight : Qt::AlignLeft;
}

void TField::setRequired(bool v) {
    // The bit operators promote to int, hence the casts back to 16 bits. The other attribute bits
    // keep their value.
    m_attributes =
        v ? std::uint16_t(m_attributes | AttrRequired) : std::uint16_t(m_attributes & ~AttrRequired);
}

void TField::setReadOnly(bool v) {
    m_attributes =
        v ? std::uint16_t(m_attributes | AttrReadOnly) : std::uint16_t(m_attributes & ~AttrReadOnly);
}

void TField::setPacketEncoding(std::uint16_t sizeWord, std::uint16_t typeWord) {
    // Two zero words skip the check, since they mean that the writer chooses the encoding. The
    // test comes before the assignments, so a rejected pair leaves the previous encoding in place.
    if ((sizeWord || typeWord) && !packet::encodingFits(m_type, sizeWord, typeWord)) {
        fail(QStringLiteral("codificação %1/%2 do pacote não serve para o tipo %3")
                 .arg(sizeWord)
                 .arg(typeWord)
                 .arg(fieldTypeName(m_type)));
    }
    m_packetSize = sizeWord;
    m_packetType = typeWord;
}

// Callers must look at the result before using the view: false means there is no record to read,
// and the readers here then return the same value as for a null.
bool TField::cell(CellView& view) const {
    return m_dataSet->currentView(view);
}

// The slot is looked up on each call instead of being kept in the field. The reference points into
// the store's column list, so use it at once and don't hold on to it.
const Slot& TField::slot() const {
    return m_dataSet->m_store->columns[std::size_t(m_index)];
}

void TField::fail(const QString& what) const {
    throw DataSetError(QStringLiteral("Campo '%1': %2").arg(m_name, what));
}

// The state check must come before the dereference, because the edit buffer is reached through a
// pointer. Store routines that call this first report a wrong dataset state before they judge the
// value.
EditBuffer& TField::editBuffer() const {
    m_dataSet->requireEditing(*this);
    return *m_dataSet->m_edit;
}

// ---------------------------------------------------------------------------------------------
// reading

bool TField::isNull() const {
    CellView v;
    return !cell(v) || v.isNull(m_index);
}

QVariant TField::value() const {
    CellView v;
    if (!cell(v)) {
        return {};
    }
    return valueIn(v);
}

// Works on whichever record it is handed, so value() and the dataset's reads by record number
// decode alike. The null test comes first because the slot bytes of a null carry no value.
QVariant TField::valueIn(const CellView& v) const {
    if (v.isNull(m_index)) {
        return {};
    }
    const Slot& s = slot();
    switch (m_type) {
    case ftShortint:
    case ftByte:
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
        return int(readInteger(v, s));
    case ftLongWord:
    case ftLargeint:
        // An unsigned 32-bit value such as 4294967295 does not fit an int, so it is returned as 64
        // bits like the large integer.
        return qlonglong(readInteger(v, s));
    case ftBoolean:
        return readInteger(v, s) != 0;
    case ftFloat:
    case ftCurrency:
        return v.get<double>(s);
    case ftBCD:
    case ftFMTBcd:
        // The division gives the nearest double: 12345 with scale 2 becomes 123.45. Use
        // asBcdUnscaled() where the exact digits matter.
        return double(readInteger(v, s)) / double(pow10(m_scale));
    case ftDate:
        return dateFromDay(v.get<std::int32_t>(s));
    case ftTime:
        return timeFromMs(v.get<std::int32_t>(s));
    case ftDateTime:
        return dateTimeFromStamp(v.get<double>(s));
    case ftString:
    case ftFixedChar:
    case ftMemo:
    case ftWideString:
    case ftWideMemo:
        return stringIn(v);
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
        return bytesIn(v);
    case ftUnknown:
        break;
    }
    return {};
}

QString TField::asString() const {
    CellView v;
    if (!cell(v)) {
        return {};
    }
    return stringIn(v);
}

QString TField::stringIn(const CellView& v) const {
    if (v.isNull(m_index)) {
        return {};
    }
    const Slot& s = slot();
    // Variable slots hold a run of bytes and a length, and the type decides how to read them. The
    // wide test precedes the text test because wide types count as text too and would otherwise be
    // decoded as 8-bit text.
    if (s.variable) {
        std::uint32_t len;
        const char* p = v.bytes(s, len);
        if (isWideType(m_type)) {
            // The length is in bytes and a QChar takes two, so 10 bytes make 5 characters.
            return QString(reinterpret_cast<const QChar*>(p), qsizetype(len / 2));
        }
        if (isTextType(m_type)) {
            return ansi::decode(p, len);
        }
        return QString::fromLatin1(p, qsizetype(len));
    }
    switch (m_type) {
    case ftBoolean:
        return readInteger(v, s) ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat:
    case ftCurrency:
        return formatDouble(v.get<double>(s));
    case ftBCD:
    case ftFMTBcd:
        // Formats straight from the unscaled integer, without passing through double, so no digit
        // is lost: 12345 with scale 2 gives "123.45".
        return formatDecimal(readInteger(v, s), m_scale);
    case ftDate:
        return formatDate(dateFromDay(v.get<std::int32_t>(s)));
    case ftTime:
        return formatTime(timeFromMs(v.get<std::int32_t>(s)));
    case ftDateTime:
        return formatDateTime(dateTimeFromStamp(v.get<double>(s)));
    default:
        // The remaining fixed-width types are the integers, which need nothing beyond decimal
        // digits.
        return QString::number(readInteger(v, s));
    }
}

// Fractions are treated differently by type: a decimal field drops them, while a float field
// rounds to the nearest integer. Text must parse as an integer. The fail() calls never return,
// which is why the last branch needs no return value.
std::int64_t TField::asLargeInt() const {
    CellView v;
    if (!cell(v) || v.isNull(m_index)) {
        return 0;
    }
    const Slot& s = slot();
    if (isIntegerType(m_type) || m_type == ftBoolean) {
        return readInteger(v, s);
    }
    if (isDecimalType(m_type)) {
        // Integer division cuts toward zero: 1999 with scale 2 gives 19, and -1999 gives -19.
        return readInteger(v, s) / pow10(m_scale);
    }
    if (m_type == ftFloat || m_type == ftCurrency) {
        double d = v.get<double>(s);
        // llround() has no defined result for NaN, infinity or values beyond 64 bits. The limit
        // sits a little below 2^63, about 9.223e18, so what passes fits after rounding.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) {
            fail(QStringLiteral("valor fora do intervalo de um inteiro"));
        }
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(d);
    }
    if (isTextType(m_type)) {
        std::int64_t out;
        if (!parseInteger(asString(), out)) {
            fail(QStringLiteral("'%1' não é um número inteiro válido").arg(asString()));
        }
        return out;
    }
    fail(QStringLiteral("não é possível ler como inteiro"));
}

// Reads at 64 bits first and narrows only after the range check, so a value that is too large
// raises an error instead of wrapping around.
std::int32_t TField::asInteger() const {
    std::int64_t v = asLargeInt();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        fail(QStringLiteral("valor %1 fora do intervalo de um inteiro de 32 bits").arg(v));
    }
    return std::int32_t(v);
}

double TField::asFloat() const {
    CellView v;
    if (!cell(v) || v.isNull(m_index)) {
        return 0;
    }
    const Slot& s = slot();
    if (m_type == ftFloat || m_type == ftCurrency) {
        return v.get<double>(s);
    }
    if (isDecimalType(m_type)) {
        return double(readInteger(v, s)) / double(pow10(m_scale));
    }
    if (isIntegerType(m_type) || m_type == ftBoolean) {
        return double(readInteger(v, s));
    }
    if (m_type == ftDateTime) {
        // Hands out the raw stamp in milliseconds, the same number that storeDouble() accepts for
        // this type. Date and time fields are refused here; storedMoment() gives their number.
        return v.get<double>(s);
    }
    if (isTextType(m_type)) {
        double out;
        if (!parseDouble(asString(), out)) {
            fail(QStringLiteral("'%1' não é um número válido").arg(asString()));
        }
        return out;
    }
    fail(QStringLiteral("não é possível ler como número"));
}

std::int64_t TField::asBcdUnscaled() const {
    CellView v;
    if (!cell(v) || v.isNull(m_index)) {
        return 0;
    }
    if (isDecimalType(m_type)) {
        return readInteger(v, slot());
    }
    // Types other than decimal go through asFloat(), so its conversion errors apply here as well.
    // The result is scaled by this field's own scale: 1.5 with scale 2 gives 150.
    const auto exact = text::Decimal::tryFromDouble(asFloat(), m_scale, text::Rounding::HalfUp);
    qint64 out = 0;
    if (!exact || !exact->toScaled(m_scale, out)) {
        fail(QStringLiteral("valor fora do intervalo"));
    }
    return out;
}

bool TField::asBoolean() const {
    CellView v;
    if (!cell(v) || v.isNull(m_index)) {
        return false;
    }
    if (m_type == ftBoolean || isIntegerType(m_type) || isDecimalType(m_type)) {
        // A decimal is zero exactly when its unscaled integer is zero, so the scale can be
        // ignored. Float fields are not accepted and reach the error at the end.
        return readInteger(v, slot()) != 0;
    }
    if (isTextType(m_type)) {
        bool out;
        if (!parseBoolean(asString(), out)) {
            fail(QStringLiteral("'%1' não é um valor lógico válido").arg(asString()));
        }
        return out;
    }
    fail(QStringLiteral("não é possível ler como valor lógico"));
}

QDateTime TField::asDateTime() const {
    CellView v;
    if (!cell(v) || v.isNull(m_index)) {
        return {};
    }
    const Slot& s = slot();
    switch (m_type) {
    case ftDateTime:
        return dateTimeFromStamp(v.get<double>(s));
    case ftDate:
        // A date has no time of day, so it is read as midnight.
        return QDateTime(dateFromDay(v.get<std::int32_t>(s)), QTime(0, 0));
    case ftTime:
        // A time has no day, so it is placed on 30 December 1899, the customary day zero of OLE
        // dates. asDate() on a time field therefore returns that day.
        return QDateTime(QDate(1899, 12, 30), timeFromMs(v.get<std::int32_t>(s)));
    default:
        break;
    }
    if (isTextType(m_type)) {
        QDateTime out;
        if (!parseDateTime(asString(), out)) {
            fail(QStringLiteral("'%1' não é uma data válida").arg(asString()));
        }
        return out;
    }
    fail(QStringLiteral("não é possível ler como data"));
}

// Returns the number without building a date or time from it, so out-of-range contents stay
// visible. The 32-bit day and millisecond counts convert to double exactly.
double TField::storedMoment() const {
    CellView v;
    if (!cell(v) || v.isNull(m_index)) {
        return 0;
    }
    switch (m_type) {
    case ftDateTime:
        return v.get<double>(slot());
    case ftDate:
    case ftTime:
        return v.get<std::int32_t>(slot());
    default:
        fail(QStringLiteral("não é um campo de data ou hora"));
    }
}

QDate TField::asDate() const {
    return asDateTime().date();
}

// A time field is read directly instead of through asDateTime(), because QDateTime replaces an
// invalid time with midnight when the date is valid, which would hide a bad value.
QTime TField::asTime() const {
    if (m_type == ftTime) {
        CellView v;
        if (!cell(v) || v.isNull(m_index)) {
            return {};
        }
        return timeFromMs(v.get<std::int32_t>(slot()));
    }
    if (isTextType(m_type)) {
        QTime t;
        // Text is tried as a bare time first. If that fails, it must parse as a full date and
        // time, and the error comes from asDateTime().
        if (parseTime(asString(), t)) {
            return t;
        }
    }
    return asDateTime().time();
}

QByteArray TField::asBytes() const {
    CellView v;
    if (!cell(v)) {
        return {};
    }
    return bytesIn(v);
}

QByteArray TField::bytesIn(const CellView& v) const {
    if (v.isNull(m_index)) {
        return {};
    }
    const Slot& s = slot();
    if (s.variable) {
        std::uint32_t len;
        const char* p = v.bytes(s, len);
        return QByteArray(p, qsizetype(len));
    }
    // Fixed-width types have no byte form of their own here, so their text form is encoded: a true
    // boolean yields the four bytes of "True".
    QByteArray out;
    ansi::encode(stringIn(v), out);
    return out;
}

// ---------------------------------------------------------------------------------------------
// writing

void TField::setNull() {
    editBuffer().setNull(m_index, slot());
}

// Stores an integer in whatever form the field takes: as is, scaled, as a double or as decimal
// text. The value is checked before the buffer changes, so a rejected number leaves the earlier
// content alone.
void TField::storeInteger(std::int64_t v) {
    EditBuffer& b = editBuffer();
    const Slot& s = slot();
    if (isIntegerType(m_type) || m_type == ftBoolean) {
        if (m_type == ftBoolean) {
            // Reduces any nonzero value to 1 before the range check, so 5 is stored as true
            // instead of being tested as 5.
            v = v != 0;
        }
        if (!integerFits(m_type, v)) {
            fail(QStringLiteral("valor %1 fora do intervalo do campo").arg(v));
        }
        // writeInteger() receives only the target bytes, the slot and the value, so the null bit
        // has to be cleared separately. Without this the field would still read as null.
        b.setNullBit(m_index, false);
        writeInteger(b.fixed.data() + s.offset, s, v);
    } else if (isDecimalType(m_type)) {
        std::int64_t u;
        // Moves the value from scale 0 to the field's scale, then limits it to the declared
        // digits. With precision 5 and scale 2, 999 becomes 99900 and passes, while 1000 becomes
        // 100000 and is refused. The digit check is skipped for precision 0 or less, and from 19
        // up, where the power of ten exceeds 64 bits.
        if (!rescale(v, 0, m_scale, u) ||
            (m_precision > 0 && m_precision < 19 && (u >= pow10(m_precision) || u <= -pow10(m_precision)))) {
            fail(QStringLiteral("valor %1 excede a precisão do campo").arg(v));
        }
        b.setFixed(m_index, s, u);
    } else if (m_type == ftFloat || m_type == ftCurrency) {
        b.setFixed(m_index, s, double(v));
    } else if (isTextType(m_type)) {
        storeText(QString::number(v));
    } else {
        fail(QStringLiteral("não aceita um número inteiro"));
    }
}

void TField::storeDouble(double v) {
    EditBuffer& b = editBuffer();
    const Slot& s = slot();
    if (m_type == ftFloat || m_type == ftCurrency) {
        b.setFixed(m_index, s, v);
    } else if (isDecimalType(m_type)) {
        // Rounds to the field's scale before the precision check, so the digits counted are those
        // to be stored: 0.125 with scale 2 becomes 13 unscaled. A value that has no decimal form
        // at this scale is refused.
        const auto exact = text::Decimal::tryFromDouble(v, m_scale, text::Rounding::HalfUp);
        qint64 u = 0;
        if (!exact || !exact->toScaled(m_scale, u) ||
            (m_precision > 0 && m_precision < 19 && (u >= pow10(m_precision) || u <= -pow10(m_precision)))) {
            fail(QStringLiteral("valor %1 excede a precisão do campo").arg(formatDouble(v)));
        }
        b.setFixed(m_index, s, u);
    } else if (isIntegerType(m_type)) {
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) {
            fail(QStringLiteral("valor fora do intervalo do campo"));
        }
        // Rounds to the nearest integer, then lets storeInteger() apply the range of the
        // particular type.
        storeInteger(std::llround(v));
    } else if (m_type == ftDateTime) {
        b.setFixed(m_index, s, v);
    } else if (isTextType(m_type)) {
        storeText(formatDouble(v));
    } else {
        fail(QStringLiteral("não aceita um número"));
    }
}

void TField::storeBytes(const QByteArray& v) {
    EditBuffer& b = editBuffer();
    const Slot& s = slot();
    if (!s.variable) {
        fail(QStringLiteral("não aceita bytes"));
    }
    // Only these two types treat the size as a limit. For blobs it is a hint, so longer content is
    // accepted.
    if ((m_type == ftBytes || m_type == ftVarBytes) && m_size > 0 && v.size() > m_size) {
        fail(QStringLiteral("%1 bytes excedem o tamanho do campo (%2)").arg(v.size()).arg(m_size));
    }
    b.setVar(m_index, s, v.constData(), std::size_t(v.size()));
}

// Variable fields store the text itself, while fixed-width fields parse it and pass the result to
// the setter for their type. An empty text is therefore kept as a zero-length value in the first
// group but becomes null in the second.
void TField::storeText(const QString& v) {
    const Slot& s = slot();
    if (s.variable) {
        EditBuffer& b = editBuffer();
        if (isWideType(m_type)) {
            // Size and length both count UTF-16 units here, so a character outside the basic plane
            // takes two. Wide memos have no limit.
            if (m_type == ftWideString && m_size > 0 && v.size() > m_size) {
                fail(QStringLiteral("texto de %1 caracteres excede o tamanho do campo (%2)")
                         .arg(v.size())
                         .arg(m_size));
            }
            b.setVar(m_index, s, reinterpret_cast<const char*>(v.constData()), std::size_t(v.size()) * 2);
            return;
        }
        if (isBinaryType(m_type)) {
            // Latin-1 maps each byte to one character, the reverse of what stringIn() does, so
            // binary content read as text can be written back unchanged.
            storeBytes(v.toLatin1());
            return;
        }
        QByteArray bytes;
        // The length test below uses the encoded bytes, so encoding has to come first. Both checks
        // precede the write, and text that is too long is refused, not cut.
        if (!ansi::encode(v, bytes)) {
            fail(QStringLiteral("o texto tem caracteres que não cabem no código de página 1252"));
        }
        if ((m_type == ftString || m_type == ftFixedChar) && m_size > 0 && bytes.size() > m_size) {
            fail(QStringLiteral("texto de %1 caracteres excede o tamanho do campo (%2)")
                     .arg(bytes.size())
                     .arg(m_size));
        }
        b.setVar(m_index, s, bytes.constData(), std::size_t(bytes.size()));
        return;
    }
    // Blank input, including spaces alone, clears a number, boolean, date or time instead of
    // failing to parse.
    if (v.trimmed().isEmpty()) {
        setNull();
        return;
    }
    switch (m_type) {
    case ftBoolean: {
        bool out;
        if (!parseBoolean(v, out)) {
            fail(QStringLiteral("'%1' não é um valor lógico válido").arg(v));
        }
        storeInteger(out);
        return;
    }
    case ftFloat:
    case ftCurrency: {
        double out;
        if (!parseDouble(v, out)) {
            fail(QStringLiteral("'%1' não é um número válido").arg(v));
        }
        storeDouble(out);
        return;
    }
    case ftBCD:
    case ftFMTBcd: {
        std::int64_t u;
        // Parses directly to the unscaled integer, avoiding the rounding of a double: "0.1" with
        // scale 2 gives 10. The same digit limit applies as for numeric input.
        if (!parseDecimal(v, m_scale, u) ||
            (m_precision > 0 && m_precision < 19 && (u >= pow10(m_precision) || u <= -pow10(m_precision)))) {
            fail(QStringLiteral("'%1' não é um número válido para o campo").arg(v));
        }
        editBuffer().setFixed(m_index, s, u);
        return;
    }
    case ftDate: {
        QDate d;
        if (!parseDate(v, d)) {
            fail(QStringLiteral("'%1' não é uma data válida").arg(v));
        }
        // There is no endless loop between the two: setAsDate() returns to storeText() only for
        // text fields, and those were handled above.
        setAsDate(d);
        return;
    }
    case ftTime: {
        QTime t;
        if (!parseTime(v, t)) {
            fail(QStringLiteral("'%1' não é uma hora válida").arg(v));
        }
        setAsTime(t);
        return;
    }
    case ftDateTime: {
        QDateTime dt;
        if (!parseDateTime(v, dt)) {
            fail(QStringLiteral("'%1' não é uma data e hora válida").arg(v));
        }
        setAsDateTime(dt);
        return;
    }
    default: {
        std::int64_t out;
        if (!parseInteger(v, out)) {
            fail(QStringLiteral("'%1' não é um número inteiro válido").arg(v));
        }
        storeInteger(out);
        return;
    }
    }
}

void TField::setAsString(const QString& v) {
    storeText(v);
}
void TField::setAsInteger(std::int32_t v) {
    storeInteger(v);
}
void TField::setAsLargeInt(std::int64_t v) {
    storeInteger(v);
}
void TField::setAsFloat(double v) {
    storeDouble(v);
}
void TField::setAsBoolean(bool v) {
    // Text fields get the words that asString() gives for a boolean field; storeInteger() would
    // write "1" or "0" instead.
    if (isTextType(m_type)) {
        storeText(v ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    }
    storeInteger(v ? 1 : 0);
}
void TField::setAsBytes(const QByteArray& v) {
    // For 8-bit text the bytes are taken as already encoded and stored without conversion, under
    // the same size limit as storeText(). Wide text and binary fields go to storeBytes(), so wide
    // text must arrive as UTF-16 bytes.
    if (isTextType(m_type) && !isWideType(m_type)) {
        const Slot& s = slot();
        if ((m_type == ftString || m_type == ftFixedChar) && m_size > 0 && v.size() > m_size) {
            fail(QStringLiteral("texto de %1 caracteres excede o tamanho do campo (%2)")
                     .arg(v.size())
                     .arg(m_size));
        }
        editBuffer().setVar(m_index, s, v.constData(), std::size_t(v.size()));
        return;
    }
    storeBytes(v);
}

void TField::setAsDate(const QDate& v) {
    // An invalid date means null for any field type, even one that would refuse a valid date. The
    // time and timestamp setters follow the same rule.
    if (!v.isValid()) {
        setNull();
        return;
    }
    switch (m_type) {
    case ftDate:
        editBuffer().setFixed(m_index, slot(), dayFromDate(v));
        return;
    case ftDateTime:
        // A timestamp field gets midnight of that day, and any time of day it held is replaced.
        editBuffer().setFixed(m_index, slot(), stampFrom(dayFromDate(v), 0));
        return;
    default:
        if (isTextType(m_type)) {
            storeText(formatDate(v));
            return;
        }
        fail(QStringLiteral("não aceita uma data"));
    }
}

void TField::setAsTime(const QTime& v) {
    if (!v.isValid()) {
        setNull();
        return;
    }
    switch (m_type) {
    case ftTime:
        editBuffer().setFixed(m_index, slot(), std::int32_t(v.msecsSinceStartOfDay()));
        return;
    case ftDateTime:
        // Only the milliseconds of the day are stored, which puts the time on day 0 of the stamp:
        // 10:00 becomes 36000000. A date already in the field is not kept.
        editBuffer().setFixed(m_index, slot(), double(v.msecsSinceStartOfDay()));
        return;
    default:
        if (isTextType(m_type)) {
            storeText(formatTime(v));
            return;
        }
        fail(QStringLiteral("não aceita uma hora"));
    }
}

void TField::setAsDateTime(const QDateTime& v) {
    if (!v.isValid()) {
        setNull();
        return;
    }
    switch (m_type) {
    case ftDateTime:
        editBuffer().setFixed(m_index, slot(), stampFromDateTime(v));
        return;
    case ftDate:
        // A field that holds only half of the moment keeps that half: a date field drops the time,
        // and the time field below drops the date.
        setAsDate(v.date());
        return;
    case ftTime:
        setAsTime(v.time());
        return;
    default:
        if (isTextType(m_type)) {
            storeText(formatDateTime(v));
            return;
        }
        fail(QStringLiteral("não aceita uma data e hora"));
    }
}

// Picks the setter from the type held in the variant, not from the field type; the setter then
// converts to the field. An invalid date or time inside a variant may pass this first test, and
// its own setter turns it into null.
void TField::setValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        setNull();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        setAsBoolean(v.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
        storeInteger(v.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Above the signed maximum the conversion to 64 bits would turn negative, so such values
        // are refused first.
        if (v.toULongLong() > quint64(std::numeric_limits<std::int64_t>::max())) {
            fail(QStringLiteral("valor fora do intervalo do campo"));
        }
        storeInteger(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        storeDouble(v.toDouble());
        return;
    case QMetaType::QDate:
        setAsDate(v.toDate());
        return;
    case QMetaType::QTime:
        setAsTime(v.toTime());
        return;
    case QMetaType::QDateTime:
        setAsDateTime(v.toDateTime());
        return;
    case QMetaType::QByteArray:
        setAsBytes(v.toByteArray());
        return;
    default:
        // Strings arrive here along with types not listed above. A type that QVariant cannot turn
        // into text gives an empty string, which clears a fixed-width field.
        storeText(v.toString());
        return;
    }
}

} // namespace varnelo::dataset
