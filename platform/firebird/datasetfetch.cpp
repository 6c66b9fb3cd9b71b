/*
 * Turns a prepared statement's result into dataset fields and rows in two phases. First the column
 * descriptions become fields plus a parallel list of copy plans; then a fetch loop refills one
 * output buffer per row, and the plans tell where each value lies in it and how to decode it.
 * Plan, field and output column share one index, so their order must stay aligned. The statement's
 * state supplies the buffer, cursor, transaction and BLOB reader to both phases, and needs an
 * active transaction before the first begins. Row and byte limits are checked inside the loop; an
 * exception there closes cursor and dataset.
 */
#include "platform/firebird/datasetfetch.h"

#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/firebird/detail/states.h"
#include "platform/firebird/detail/textcodec.h"
#include "platform/firebird/statement.h"

#include <QSet>
#include <cstring>

namespace varnelo::firebird {

using namespace varnelo::dataset;
using detail::StatementState;

namespace {

// The decision defineColumn makes once per column and appendRow replays per row, so the row loop
// does not look at SQL types or character sets again. A new entry needs a branch in both
// functions, or its cells are left unset.
enum class Kind {
    Short,
    Long,
    Int64,
    ScaledShort,
    ScaledLong,
    ScaledInt64,
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    Bool,
    FixedText, // 8-bit bytes as stored
    VaryingText,
    FixedWide, // UTF-8 decoded to UTF-16
    VaryingWide,
    FixedBytes,
    VaryingBytes,
    TextBlob,
    WideBlob,
    BinaryBlob,
};

// Both offsets count bytes from the start of the output message. length is in bytes too, while
// charLength counts characters and matters for padded UTF-8 text.
struct Plan {
    Kind kind;
    unsigned offset;
    unsigned nullOffset;
    unsigned length;
    int scale;
    unsigned charLength;
};

// Day 1 of the dataset is 0001-01-01; day 0 of the server is 1858-11-17.
const std::int32_t kDayOffset =
    std::int32_t(QDate(1858, 11, 17).toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1);

// Names are compared in upper case, so NAME, Name, NAME become NAME, Name_1, NAME_2. Generated
// names are checked as well: a column really labelled NAME_1 that follows those becomes NAME_1_1.
// An empty label at index 2 becomes COLUMN3.
QString uniqueName(const QString& wanted, int index, QSet<QString>& used) {
    QString base = wanted.isEmpty() ? QStringLiteral("COLUMN%1").arg(index + 1) : wanted;
    QString name = base;
    for (int n = 1; used.contains(name.toUpper()); ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    used.insert(name.toUpper());
    return name;
}

// Header: the statement must be prepared, inside a transaction, and return rows.
StatementState& requireRowSource(Statement& statement, const QString& operation) {
    if (!statement.state())
        throw Error(QStringLiteral("O comando SQL não foi preparado."), operation);
    StatementState& s = *statement.state();
    s.requireTransaction(operation);
    // A procedure call counts as a row source when it has output columns; without them there would
    // be nothing to build fields from.
    if (s.type != StatementType::Select && s.type != StatementType::SelectForUpdate &&
        !(s.type == StatementType::ExecProcedure && !s.outInfo.empty()))
        throw Error(QStringLiteral("O comando não devolve linhas."), operation, s.sql);
    return s;
}

// Field descriptors: one dataset field per output column, and how its value is copied.
Plan defineColumn(const StatementState& s, size_t i, TClientDataSet& ds, QSet<QString>& used,
                  const QString& operation) {
    const ColumnInfo& c = s.outInfo[i];
    const QString name = uniqueName(c.name, int(i), used);
    // Kind::Long is a placeholder that the supported cases below replace.
    Plan plan{Kind::Long, s.outOffsets[i], s.outNullOffsets[i], c.length, c.scale, c.charLength()};
    TField* field = nullptr;
    const bool required = !c.nullable;
    const bool wide = detail::isUtf8CharSet(c.charSet);
    const bool octets = detail::isOctets(c.charSet);
    // The case labels match because describe() cleared the nullable bit of the type code;
    // nullability arrives separately in c.nullable.
    switch (c.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // A negative scale counts decimal places: INTEGER storage with scale -2 gives a BCD field
        // of precision 9 with 2 decimals. The storage width stays in the kind, since appendRow
        // must read 2, 4 or 8 bytes accordingly.
        if (c.scale < 0) {
            const int precision = c.sqlType == SQL_SHORT ? 4 : c.sqlType == SQL_LONG ? 9 : 18;
            field = ds.addBcdField(name, precision, -c.scale, ftBCD, required);
            plan.kind = c.sqlType == SQL_SHORT  ? Kind::ScaledShort
                        : c.sqlType == SQL_LONG ? Kind::ScaledLong
                                                : Kind::ScaledInt64;
        } else {
            field = ds.addField(name,
                                c.sqlType == SQL_SHORT  ? ftSmallint
                                : c.sqlType == SQL_LONG ? ftInteger
                                                        : ftLargeint,
                                0, required);
            plan.kind = c.sqlType == SQL_SHORT  ? Kind::Short
                        : c.sqlType == SQL_LONG ? Kind::Long
                                                : Kind::Int64;
        }
        break;
    case SQL_FLOAT:
        field = ds.addField(name, ftFloat, 0, required);
        plan.kind = Kind::Float;
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        field = ds.addField(name, ftFloat, 0, required);
        plan.kind = Kind::Double;
        break;
    case SQL_TYPE_DATE:
        field = ds.addField(name, ftDate, 0, required);
        plan.kind = Kind::Date;
        break;
    case SQL_TYPE_TIME:
        field = ds.addField(name, ftTime, 0, required);
        plan.kind = Kind::Time;
        break;
    case SQL_TIMESTAMP:
        field = ds.addField(name, ftDateTime, 0, required);
        plan.kind = Kind::Timestamp;
        break;
    case SQL_BOOLEAN:
        field = ds.addField(name, ftBoolean, 0, required);
        plan.kind = Kind::Bool;
        break;
    case SQL_TEXT:
    case SQL_VARYING: {
        const bool fixed = c.sqlType == SQL_TEXT;
        // OCTETS is tested first so that binary columns bypass text handling. Field sizes are in
        // bytes except for the wide case, which counts characters, and a column described with
        // length zero still gets size 1.
        if (octets) {
            field = ds.addField(name, fixed ? ftBytes : ftVarBytes, int(std::max(1u, c.length)), required);
            plan.kind = fixed ? Kind::FixedBytes : Kind::VaryingBytes;
        } else if (wide) {
            field = ds.addField(name, ftWideString, int(std::max(1u, c.charLength())), required);
            plan.kind = fixed ? Kind::FixedWide : Kind::VaryingWide;
        } else {
            field = ds.addField(name, fixed ? ftFixedChar : ftString, int(std::max(1u, c.length)), required);
            plan.kind = fixed ? Kind::FixedText : Kind::VaryingText;
        }
        break;
    }
    case SQL_BLOB:
        // Subtype 1 is text. A text BLOB in OCTETS is treated as binary, because its bytes have no
        // character meaning.
        if (c.subType == 1 && !octets) {
            field = ds.addField(name, wide ? ftWideMemo : ftMemo, 0, required);
            plan.kind = wide ? Kind::WideBlob : Kind::TextBlob;
        } else {
            field = ds.addField(name, ftBlob, 0, required);
            plan.kind = Kind::BinaryBlob;
        }
        break;
    default:
        // Drops the fields added for earlier columns, so a refusal halfway leaves no partial field
        // list. This happens before fetchIntoDataSet enters its try block, whose handler therefore
        // cannot do it.
        ds.clearFields();
        throw Error(QStringLiteral("Tipo de coluna não suportado (%1) em %2.").arg(c.sqlType).arg(c.name),
                    operation, s.sql);
    }
    field->setOrigin(c.origin());
    return plan;
}

std::vector<Plan> defineFields(const StatementState& s, TClientDataSet& ds, const QString& operation) {
    // Closing comes before the fields are removed, so the old rows do not outlive the fields that
    // describe them, and the dataset is already closed if a column is refused.
    ds.close();
    ds.clearFields();
    std::vector<Plan> plans;
    plans.reserve(s.outInfo.size());
    QSet<QString> used;
    for (size_t i = 0; i < s.outInfo.size(); ++i)
        plans.push_back(defineColumn(s, i, ds, used, operation));
    return plans;
}

// Rows: one fetched output buffer into the appender's current row.
void appendRow(RowAppender& appender, const std::vector<Plan>& plans, StatementState& s,
               Firebird::ITransaction* tra) {
    const unsigned char* buffer = s.outBuffer.data();
    for (int col = 0; col < int(plans.size()); ++col) {
        const Plan& p = plans[col];
        // Non-zero marks NULL. The test comes before the value is touched, because the value bytes
        // of a NULL carry no meaning; for a BLOB they would be taken for an id.
        if (*reinterpret_cast<const short*>(buffer + p.nullOffset) != 0) {
            appender.setNull(col);
            continue;
        }
        const unsigned char* v = buffer + p.offset;
        switch (p.kind) {
        case Kind::Short: {
            qint16 x;
            // Values are copied out with memcpy, so the reads do not depend on the alignment of
            // the message buffer.
            std::memcpy(&x, v, 2);
            appender.setInt32(col, x);
            break;
        }
        case Kind::Long: {
            qint32 x;
            std::memcpy(&x, v, 4);
            appender.setInt32(col, x);
            break;
        }
        case Kind::Int64: {
            qint64 x;
            std::memcpy(&x, v, 8);
            appender.setInt64(col, x);
            break;
        }
        case Kind::ScaledShort: {
            qint16 x;
            std::memcpy(&x, v, 2);
            // The unscaled integer goes in as stored: 123.45 in a column with two decimals arrives
            // as 12345. The scale was given to the field by defineColumn, and no floating point is
            // involved.
            appender.setBcd(col, x);
            break;
        }
        case Kind::ScaledLong: {
            qint32 x;
            std::memcpy(&x, v, 4);
            appender.setBcd(col, x);
            break;
        }
        case Kind::ScaledInt64: {
            qint64 x;
            std::memcpy(&x, v, 8);
            appender.setBcd(col, x);
            break;
        }
        case Kind::Float: {
            float x;
            std::memcpy(&x, v, 4);
            appender.setDouble(col, double(x));
            break;
        }
        case Kind::Double: {
            double x;
            std::memcpy(&x, v, 8);
            appender.setDouble(col, x);
            break;
        }
        case Kind::Date: {
            ISC_DATE d;
            std::memcpy(&d, v, 4);
            // kDayOffset works out to 678576, so server day 0 becomes dataset day 678576, and
            // server day -678575 becomes day 1.
            appender.setDateDays(col, std::int32_t(d) + kDayOffset);
            break;
        }
        case Kind::Time: {
            ISC_TIME t;
            std::memcpy(&t, v, 4);
            // Server times count tenths of a millisecond, and the division drops the last digit:
            // 12:34:56.7891 is stored as 452967891 and becomes 45296789 ms.
            appender.setTimeMs(col, std::int32_t(t / 10));
            break;
        }
        case Kind::Timestamp: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, v, 8);
            appender.setDateTime(col, std::int32_t(ts.timestamp_date) + kDayOffset,
                                 std::int32_t(ts.timestamp_time / 10));
            break;
        }
        case Kind::Bool:
            appender.setBool(col, *v != 0);
            break;
        case Kind::FixedText:
            appender.setString(col, reinterpret_cast<const char*>(v), p.length);
            break;
        case Kind::VaryingText: {
            // A varying value starts with its 2-byte length; bytes beyond that count are not part
            // of the value.
            quint16 n;
            std::memcpy(&n, v, 2);
            appender.setString(col, reinterpret_cast<const char*>(v + 2), n);
            break;
        }
        case Kind::FixedWide:
        case Kind::VaryingWide: {
            const char* bytes = reinterpret_cast<const char*>(v);
            qsizetype n = p.length;
            if (p.kind == Kind::VaryingWide) {
                quint16 len;
                std::memcpy(&len, v, 2);
                bytes += 2;
                n = len;
            }
            QString text = QString::fromUtf8(bytes, n);
            // The server pads fixed UTF-8 text to its byte length, not its character count. With
            // CHAR(3) in 12 bytes, "ab" decodes to 12 characters and is cut back to "ab" plus one
            // blank. The loop stops at the first non-blank, so real text is kept.
            if (p.kind == Kind::FixedWide) {
                qsizetype end = text.size();
                while (end > qsizetype(p.charLength) && text[end - 1] == QLatin1Char(' '))
                    --end;
                text.truncate(end);
            }
            appender.setUtf16(col, reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
            break;
        }
        case Kind::FixedBytes:
            appender.setBytes(col, reinterpret_cast<const char*>(v), p.length);
            break;
        case Kind::VaryingBytes: {
            quint16 n;
            std::memcpy(&n, v, 2);
            appender.setBytes(col, reinterpret_cast<const char*>(v + 2), n);
            break;
        }
        case Kind::TextBlob: {
            // The buffer holds just the BLOB's id. readBlob takes it from the current row, so the
            // content must be read before the next fetch overwrites the buffer.
            const QByteArray content = s.readBlob(col, tra);
            appender.setString(col, content.constData(), size_t(content.size()));
            break;
        }
        case Kind::WideBlob: {
            const QString text = QString::fromUtf8(s.readBlob(col, tra));
            appender.setUtf16(col, reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
            break;
        }
        case Kind::BinaryBlob: {
            const QByteArray content = s.readBlob(col, tra);
            appender.setBytes(col, content.constData(), size_t(content.size()));
            break;
        }
        }
    }
}

} // namespace

qint64 fetchIntoDataSet(Statement& statement, TClientDataSet& ds, qint64 maxRows, qint64 maxBytes) {
    const QString operation = QStringLiteral("fetch");
    StatementState& s = requireRowSource(statement, operation);
    // Fields are defined before a closed cursor is opened, so an unsupported column type is
    // reported without running the query.
    const std::vector<Plan> plans = defineFields(s, ds, operation);

    qint64 rows = 0;
    try {
        // A cursor that is already open continues from its position; rows fetched from it earlier
        // are not loaded again.
        if (!statement.isCursorOpen())
            statement.openCursor();
        Firebird::ITransaction* tra = s.transaction->handle;
        RowAppender appender = ds.beginLoad();
        detail::Status st;
        for (;;) {
            const int rc = s.cursor->fetchNext(st.get(), s.outBuffer.data());
            // The status is examined before the return code, because a failed fetch also returns
            // something other than RESULT_OK and would look like the normal end of the rows.
            if (st.failed()) {
                s.hasRow = false;
                st.raise(operation, s.sql);
            }
            if (rc != Firebird::IStatus::RESULT_OK)
                break;
            s.hasRow = true;
            // Tested once a further row has really arrived: with maxRows 100, a result of exactly
            // 100 rows succeeds and the 101st raises the error. With 0, the first row does.
            if (maxRows >= 0 && rows >= maxRows)
                throw Error(QStringLiteral("O resultado tem mais de %1 linhas.").arg(maxRows), operation,
                            s.sql);
            appendRow(appender, plans, s, tra);
            appender.commitRow();
            ++rows;
            // Measured after the commit, so the row that crosses the limit is already stored; the
            // handler below discards it with the rest.
            if (maxBytes >= 0 && ds.memoryUsage() > maxBytes)
                throw Error(QStringLiteral("O resultado excede o limite de %1 bytes.").arg(maxBytes),
                            operation, s.sql);
        }
        appender.finish();
        s.hasRow = false;
        s.closeCursorQuietly();
    } catch (...) {
        // Unwinding has already destroyed the appender, so the dataset is closed with no appender
        // left referring to it. The cursor close is noexcept and cannot replace the exception
        // being rethrown.
        s.closeCursorQuietly();
        ds.close();
        throw;
    }
    return rows;
}

} // namespace varnelo::firebird
