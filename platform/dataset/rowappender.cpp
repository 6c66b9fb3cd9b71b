/*
 * Loads rows in bulk by writing records straight into the arena of a TClientDataSet. The first
 * setter call of a row opens a record at the arena's end with all columns null, and later calls
 * fill its slots in any column order. commitRow turns the record into a row by entering its offset
 * in the store; finish then rebuilds the order and notifies once for the whole load. The open
 * record must stay last in the arena, so nothing else may append there before commitRow or
 * discardRow. Setters hand values to one another until one fits the column type; a value refused
 * through fail costs the whole row.
 */
#include "platform/dataset/rowappender.h"

#include "platform/dataset/ansicodec.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/recordstore.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/valueconvert.h"
#include "platform/text/decimal.h"

#include <cmath>

namespace varnelo::dataset {

struct RowAppender::Builder {
    // Kept as an offset and not as a pointer, because growing the arena can move its memory.
    std::size_t recStart = 0;
    bool rowOpen = false;
    bool finished = false;
    bool failed = false; // a setter threw: the row is dropped
};

RowAppender::RowAppender(TClientDataSet& ds) : m_ds(&ds), m_b(std::make_unique<Builder>()) {
    // If this throws, the destructor does not run, so finish is not called on an inactive dataset.
    ds.requireActive();
}

RowAppender::RowAppender(RowAppender&& other) noexcept
    : m_ds(other.m_ds), m_b(std::move(other.m_b)), m_rows(other.m_rows) {
    // With m_ds null, the source's destructor skips finish and the load is ended once, by the new
    // object.
    other.m_ds = nullptr;
}

RowAppender::~RowAppender() {
    // Ends a load the caller left open. Exceptions are swallowed because one leaving a destructor
    // would terminate the program; a caller that wants to see them calls finish itself.
    if (m_ds && m_b && !m_b->finished) {
        try {
            finish();
        } catch (...) {
        }
    }
}

namespace {

// Compares the unscaled number with the column's total digits: precision 4 takes -9999 to 9999 and
// refuses 10000. From 18 digits on there is no check here.
bool fitsPrecision(const TField& f, std::int64_t u) {
    int p = f.precision();
    return p >= 18 || (u < convert::pow10(p) && u > -convert::pow10(p));
}

} // namespace

// Marks the row before throwing, so a caller may catch the error, go on with other columns and
// still call commitRow, which then drops the row. It never returns, and the setters rely on that:
// they have no return after calling it.
void RowAppender::fail(int col, const QString& what) {
    m_b->failed = true;
    throw DataSetError(QStringLiteral("Campo '%1': %2").arg(m_ds->fields(col)->fieldName(), what));
}

// Opens the record of the current row in the arena when the first value arrives, all columns null.
#define VARNELO_ROW_SLOT(col)                                                                                \
    RecordStore& st = *m_ds->m_store;                                                                        \
    if (!m_b || m_b->finished) {                                                                             \
        throw DataSetError(QStringLiteral("Carga de linhas já encerrada"));                                  \
    }                                                                                                        \
    if ((col) < 0 || (col) >= int(st.columns.size())) {                                                      \
        throw DataSetError(QStringLiteral("Coluna %1 fora do intervalo").arg(col));                          \
    }                                                                                                        \
    if (!m_b->rowOpen) {                                                                                     \
        m_b->recStart = st.arena.grow(std::size_t(st.fixedSize));                                            \
        char* r0 = st.arena.data() + m_b->recStart;                                                          \
        std::memset(r0, 0xFF, std::size_t(st.nullBytes));                                                    \
        std::memset(r0 + st.nullBytes, 0, std::size_t(st.fixedSize - st.nullBytes));                         \
        m_b->rowOpen = true;                                                                                 \
    }                                                                                                        \
    const Slot& s = st.columns[std::size_t(col)];

namespace {

// Null bits are packed eight to a byte, lowest bit first, as CellView::isNull reads them: column
// 10 is bit 2 of byte 1.
inline void clearNull(char* rec, int col) {
    auto& b = reinterpret_cast<std::uint8_t&>(rec[col >> 3]);
    b = std::uint8_t(b & ~(1u << (col & 7)));
}

} // namespace

void RowAppender::setInt64(int col, std::int64_t v) {
    VARNELO_ROW_SLOT(col)
    char* rec = st.arena.data() + m_b->recStart;
    if (isIntegerType(s.type) || s.type == ftBoolean) {
        if (s.type == ftBoolean) {
            // Any nonzero number is stored as 1.
            v = v != 0;
        }
        // Must come before writeInteger, which only cuts to the slot width: 300 in an ftByte
        // column would be stored as 44.
        if (!integerFits(s.type, v)) {
            fail(col, QStringLiteral("valor %1 fora do intervalo do campo").arg(v));
        }
        writeInteger(rec + s.offset, s, v);
    } else if (isDecimalType(s.type)) {
        std::int64_t u;
        // The integer has scale 0 and is brought to the column's scale before the precision check,
        // so 5 in a column of scale 2 is stored as 500 and needs three digits.
        if (!convert::rescale(v, 0, m_ds->fields(col)->scale(), u) || !fitsPrecision(*m_ds->fields(col), u)) {
            fail(col, QStringLiteral("valor %1 excede a precisão do campo").arg(v));
        }
        std::memcpy(rec + s.offset, &u, 8);
    } else if (s.type == ftFloat || s.type == ftCurrency) {
        double d = double(v);
        std::memcpy(rec + s.offset, &d, 8);
    } else {
        fail(col, QStringLiteral("não aceita um número inteiro"));
    }
    clearNull(rec, col);
}

void RowAppender::setInt32(int col, std::int32_t v) {
    setInt64(col, v);
}

// Takes a number already at the column's own scale: 12345 at scale 2 means 123.45. Decimal columns
// store it as it is; other types go through setScaled.
void RowAppender::setBcd(int col, std::int64_t unscaled) {
    VARNELO_ROW_SLOT(col)
    if (!isDecimalType(s.type)) {
        setScaled(col, unscaled, m_ds->fields(col)->scale());
        return;
    }
    if (!fitsPrecision(*m_ds->fields(col), unscaled)) {
        fail(col, QStringLiteral("valor excede a precisão do campo"));
    }
    char* rec = st.arena.data() + m_b->recStart;
    std::memcpy(rec + s.offset, &unscaled, 8);
    clearNull(rec, col);
}

void RowAppender::setScaled(int col, std::int64_t unscaled, int scale) {
    VARNELO_ROW_SLOT(col)
    if (isDecimalType(s.type)) {
        std::int64_t u;
        if (!convert::rescale(unscaled, scale, m_ds->fields(col)->scale(), u) ||
            !fitsPrecision(*m_ds->fields(col), u)) {
            fail(col, QStringLiteral("valor com escala %1 não cabe no campo").arg(scale));
        }
        char* rec = st.arena.data() + m_b->recStart;
        std::memcpy(rec + s.offset, &u, 8);
        clearNull(rec, col);
    } else if (s.type == ftFloat || s.type == ftCurrency) {
        // The scale is divided out in floating point: 12345 with scale 2 becomes 123.45.
        setDouble(col, double(unscaled) / double(convert::pow10(scale)));
    } else if (isIntegerType(s.type)) {
        std::int64_t u;
        if (!convert::rescale(unscaled, scale, 0, u)) {
            fail(col, QStringLiteral("valor decimal em campo inteiro"));
        }
        // Goes through setInt64 for the range check of the narrower integer types.
        setInt64(col, u);
    } else {
        fail(col, QStringLiteral("não aceita um número"));
    }
}

void RowAppender::setDouble(int col, double v) {
    VARNELO_ROW_SLOT(col)
    char* rec = st.arena.data() + m_b->recStart;
    if (s.type == ftFloat || s.type == ftCurrency) {
        std::memcpy(rec + s.offset, &v, 8);
    } else if (isDecimalType(s.type)) {
        const int scale = m_ds->fields(col)->scale();
        // Rounds to the column's scale first, then takes the unscaled integer: 0.125 at scale 2
        // gives 0.13, stored as 13.
        const auto exact = text::Decimal::tryFromDouble(v, scale, text::Rounding::HalfUp);
        qint64 u = 0;
        if (!exact || !exact->toScaled(scale, u) || !fitsPrecision(*m_ds->fields(col), u)) {
            fail(col, QStringLiteral("valor fora do intervalo do campo"));
        }
        std::memcpy(rec + s.offset, &u, 8);
    } else if (isIntegerType(s.type)) {
        // llround has no defined result for NaN, infinities or values outside 64 bits. The bound
        // lies just below 2^63, about 9.22e18, so the call below stays in range.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) {
            fail(col, QStringLiteral("valor fora do intervalo do campo"));
        }
        // Halves round away from zero, so 2.5 is stored as 3 and -2.5 as -3. The range of the
        // column type is checked in setInt64.
        setInt64(col, std::llround(v));
        return;
    } else {
        fail(col, QStringLiteral("não aceita um número"));
    }
    clearNull(rec, col);
}

void RowAppender::setBool(int col, bool v) {
    setInt64(col, v ? 1 : 0);
}

// Appends the bytes behind the open record and puts their offset and length in the column's slot.
// All text and binary values end up here, already in their stored encoding.
void RowAppender::setBytes(int col, const char* bytes, std::size_t len) {
    VARNELO_ROW_SLOT(col)
    if (!s.variable) {
        fail(col, QStringLiteral("não aceita texto ou bytes"));
    }
    if (len > 0x7FFFFFFFu) {
        fail(col, QStringLiteral("valor grande demais"));
    }
    std::size_t at = st.arena.grow(len);
    // Taken only after grow, which may have moved the arena and left earlier pointers dangling.
    char* rec = st.arena.data() + m_b->recStart;
    if (len) {
        std::memcpy(st.arena.data() + at, bytes, len);
    }
    // Counted from the record start, as CellView::bytes expects. With a fixed part of 20 bytes, a
    // first text of 5 bytes gets offset 20 and the next one 25.
    auto off = std::uint32_t(at - m_b->recStart);
    auto l = std::uint32_t(len);
    std::memcpy(rec + s.offset, &off, 4);
    std::memcpy(rec + s.offset + 4, &l, 4);
    clearNull(rec, col);
}

// Takes text in the ANSI code page. Narrow text and binary columns store the bytes unchanged; wide
// and fixed-width columns get them decoded to a QString first.
void RowAppender::setString(int col, const char* bytes, std::size_t len) {
    VARNELO_ROW_SLOT(col)
    if (isWideType(s.type)) {
        setString(col, ansi::decode(bytes, len));
        return;
    }
    if (!s.variable) {
        setString(col, ansi::decode(bytes, len));
        return;
    }
    int size = m_ds->fields(col)->size();
    // A size of 0 means no limit, and memo and binary columns are not checked. Text that is too
    // long is refused, not cut.
    if ((s.type == ftString || s.type == ftFixedChar) && size > 0 && len > std::size_t(size)) {
        fail(col, QStringLiteral("texto de %1 caracteres excede o tamanho do campo (%2)").arg(len).arg(size));
    }
    setBytes(col, bytes, len);
}

void RowAppender::setString(int col, const QString& v) {
    VARNELO_ROW_SLOT(col)
    if (isWideType(s.type)) {
        setUtf16(col, reinterpret_cast<const char16_t*>(v.constData()), std::size_t(v.size()));
        return;
    }
    if (s.variable) {
        QByteArray b;
        // A character the code page cannot hold refuses the value.
        if (!ansi::encode(v, b)) {
            fail(col, QStringLiteral("o texto tem caracteres que não cabem no código de página 1252"));
        }
        setString(col, b.constData(), std::size_t(b.size()));
        return;
    }
    // Other types take their text form; the field's own rules apply.
    TClientDataSet scratch;
    // A one-column dataset with a field of the same type, and for decimals the same precision and
    // scale, does the parsing. It is built anew for each call, so the typed setters are much
    // cheaper for large loads.
    TField* src = m_ds->fields(col);
    TField* f = isDecimalType(s.type)
                    ? scratch.addBcdField(QStringLiteral("V"), src->precision(), src->scale(), s.type)
                    : scratch.addField(QStringLiteral("V"), s.type);
    scratch.createDataSet();
    scratch.append();
    try {
        f->setAsString(v);
    } catch (const DataSetError& e) {
        // Raised again through fail so that the message names the real column, not the scratch
        // field, and the row is marked.
        fail(col, e.message());
    }
    scratch.post();
    if (f->isNull()) {
        setNull(col);
        return;
    }
    CellView sv;
    scratch.currentView(sv);
    const Slot& ss = scratch.m_store->columns[0];
    char* rec = st.arena.data() + m_b->recStart;
    // The slot can be copied byte for byte because both columns have the same type, hence the same
    // width and encoding; only their offsets differ.
    std::memcpy(rec + s.offset, sv.fixed + ss.offset, std::size_t(s.width));
    clearNull(rec, col);
}

// Count is in UTF-16 units, so a character outside the basic plane uses two of a field's size.
// Columns that are not wide go through the QString setter.
void RowAppender::setUtf16(int col, const char16_t* units, std::size_t count) {
    VARNELO_ROW_SLOT(col)
    if (!isWideType(s.type)) {
        setString(col, QString(reinterpret_cast<const QChar*>(units), qsizetype(count)));
        return;
    }
    int size = m_ds->fields(col)->size();
    if (s.type == ftWideString && size > 0 && count > std::size_t(size)) {
        fail(col,
             QStringLiteral("texto de %1 caracteres excede o tamanho do campo (%2)").arg(count).arg(size));
    }
    // The slot holds a length in bytes: 3 units are stored as 6.
    setBytes(col, reinterpret_cast<const char*>(units), count * 2);
}

void RowAppender::setDateDays(int col, std::int32_t day) {
    VARNELO_ROW_SLOT(col)
    char* rec = st.arena.data() + m_b->recStart;
    if (s.type == ftDate) {
        std::memcpy(rec + s.offset, &day, 4);
    } else if (s.type == ftDateTime) {
        // A date in a date-time column means midnight of that day.
        double d = convert::stampFrom(day, 0);
        std::memcpy(rec + s.offset, &d, 8);
    } else {
        fail(col, QStringLiteral("não aceita uma data"));
    }
    clearNull(rec, col);
}

void RowAppender::setDate(int col, const QDate& d) {
    if (!d.isValid()) {
        setNull(col);
        return;
    }
    setDateDays(col, convert::dayFromDate(d));
}

void RowAppender::setTimeMs(int col, std::int32_t ms) {
    VARNELO_ROW_SLOT(col)
    char* rec = st.arena.data() + m_b->recStart;
    // A full day is already out of range; the last accepted value is one millisecond before
    // midnight.
    if (ms < 0 || ms >= convert::kMsPerDay) {
        fail(col, QStringLiteral("hora fora do intervalo"));
    }
    if (s.type == ftTime) {
        std::memcpy(rec + s.offset, &ms, 4);
    } else if (s.type == ftDateTime) {
        double d = ms;
        std::memcpy(rec + s.offset, &d, 8);
    } else {
        fail(col, QStringLiteral("não aceita uma hora"));
    }
    clearNull(rec, col);
}

void RowAppender::setTime(int col, const QTime& t) {
    if (!t.isValid()) {
        setNull(col);
        return;
    }
    setTimeMs(col, t.msecsSinceStartOfDay());
}

// Date columns keep only the day and time columns only the milliseconds; the other half is dropped
// without an error. The time is checked even when it is not stored.
void RowAppender::setDateTime(int col, std::int32_t day, std::int32_t ms) {
    VARNELO_ROW_SLOT(col)
    char* rec = st.arena.data() + m_b->recStart;
    if (ms < 0 || ms >= convert::kMsPerDay) {
        fail(col, QStringLiteral("hora fora do intervalo"));
    }
    if (s.type == ftDateTime) {
        double d = convert::stampFrom(day, ms);
        std::memcpy(rec + s.offset, &d, 8);
    } else if (s.type == ftDate) {
        std::memcpy(rec + s.offset, &day, 4);
    } else if (s.type == ftTime) {
        std::memcpy(rec + s.offset, &ms, 4);
    } else {
        fail(col, QStringLiteral("não aceita uma data e hora"));
    }
    clearNull(rec, col);
}

void RowAppender::setDateTime(int col, const QDateTime& dt) {
    if (!dt.isValid()) {
        setNull(col);
        return;
    }
    setDateTime(col, convert::dayFromDate(dt.date()), dt.time().msecsSinceStartOfDay());
}

void RowAppender::setNull(int col) {
    VARNELO_ROW_SLOT(col)
    char* rec = st.arena.data() + m_b->recStart;
    auto& b = reinterpret_cast<std::uint8_t&>(rec[col >> 3]);
    b = std::uint8_t(b | (1u << (col & 7)));
    // Offset and length must be zero as well, because RecordStore::recordSize and EditBuffer::load
    // read them without looking at the null bit.
    std::memset(rec + s.offset, 0, std::size_t(s.width));
}

void RowAppender::commitRow() {
    if (!m_b || m_b->finished) {
        throw DataSetError(QStringLiteral("Carga de linhas já encerrada"));
    }
    RecordStore& st = *m_ds->m_store;
    if (st.columns.empty()) {
        throw DataSetError(QStringLiteral("O dataset não tem campos definidos"));
    }
    // The refused value was already reported by fail, so the row is dropped without another
    // exception and is not counted.
    if (m_b->failed) {
        discardRow();
        return;
    }
    if (!m_b->rowOpen) {
        // No setter was called for this row. Setting column 0 to null opens a record, which gives
        // a row of nulls.
        setNull(0);
    }
    if (st.offsets.size() >= 0xFFFFFFFEu) {
        throw DataSetError(QStringLiteral("O dataset está cheio"));
    }
    // From here on the record is a row, with its index in this table as row id. Before this, its
    // bytes belong to no row and can still be cut off.
    st.offsets.push_back(m_b->recStart);
    ++st.live;
    m_b->rowOpen = false;
    ++m_rows;
}

// Cuts the arena back to the record start, which removes the fixed part and all variable bytes
// added since. The failed mark is cleared so the next row starts fresh.
void RowAppender::discardRow() {
    if (m_b && m_b->rowOpen) {
        m_ds->m_store->arena.truncate(m_b->recStart);
        m_b->rowOpen = false;
    }
    if (m_b) {
        m_b->failed = false;
    }
}

void RowAppender::finish() {
    if (!m_b || m_b->finished) {
        return;
    }
    // A row that was begun but not committed is not kept.
    discardRow();
    // Set before the calls below, so that if one of them throws, the destructor does not run them
    // a second time.
    m_b->finished = true;
    // The order is rebuilt before anyone is notified, so listeners find the new rows in place.
    m_ds->rebuildOrder(-1);
    m_ds->notifyReset();
    m_ds->notifyCursor();
}

#undef VARNELO_ROW_SLOT

} // namespace varnelo::dataset
