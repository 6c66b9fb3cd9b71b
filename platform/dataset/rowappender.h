#pragma once
// RowAppender: the fast producer path into a TClientDataSet, used by the Firebird fetch, the packet
// reader and any bulk filler. Each row is built with typed setters straight into the dataset's
// compact record form (no QVariant); columns not set in a row are null.
//
//   RowAppender app = ds.beginLoad();
//   for (...) { app.setInt32(0, id); app.setString(1, bytes, len); app.commitRow(); }
//   app.finish();   // or let the appender go out of scope
//
// Ownership: the appender refers to its dataset, which must outlive it; one appender at a time, and
// no cursor moves or edits on the dataset while it is open. It is movable, not copyable.
//
// Errors: a column out of range, a setter that does not match the column's type family, a text
// longer than the field's size, or a call after finish() throw DataSetError naming the field. A row
// that threw is dropped by the next commitRow() (which then adds nothing) or discardRow(); the rows
// committed before it stay intact.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <memory>

namespace varnelo::dataset {

class TClientDataSet;

class RowAppender {
public:
    explicit RowAppender(TClientDataSet& ds);
    RowAppender(RowAppender&& other) noexcept;
    RowAppender& operator=(RowAppender&&) = delete;
    RowAppender(const RowAppender&) = delete;
    ~RowAppender(); // finishes when still open (never throws)

    // Integers: any integer column (range-checked for narrow ones), BCD columns (value taken as
    // already scaled: 12.34 in NUMERIC(9,2) is setBcd(col, 1234)), float columns.
    void setInt32(int col, std::int32_t v);
    void setInt64(int col, std::int64_t v);
    void setBcd(int col, std::int64_t unscaled);
    // A value with `scale` decimals (Firebird NUMERIC arriving as INT64 with scale -2 is
    // setScaled(col, 1234, 2)); rescaled exactly to the column's scale, throws when it would lose
    // digits or overflow.
    void setScaled(int col, std::int64_t unscaled, int scale);
    void setDouble(int col, double v); // float/currency columns; BCD columns round half away from 0
    void setBool(int col, bool v);
    // 8-bit text and binary: the stored bytes (code page 1252 for text). Wide text columns take
    // them as code page 1252 too. Trailing blanks are kept.
    void setString(int col, const char* bytes, std::size_t len);
    void setString(int col, const QString& v);
    void setBytes(int col, const char* bytes, std::size_t len);
    // Wide text: UTF-16 code units.
    void setUtf16(int col, const char16_t* units, std::size_t count);
    // Dates: QDate, or the day number of 0001-01-01 = 1 (proleptic Gregorian).
    void setDate(int col, const QDate& d);
    void setDateDays(int col, std::int32_t day);
    void setTimeMs(int col, std::int32_t msecsOfDay);
    void setTime(int col, const QTime& t);
    // Timestamps: QDateTime (its date and time as shown, no zone conversion) or day + milliseconds.
    void setDateTime(int col, const QDateTime& dt);
    void setDateTime(int col, std::int32_t day, std::int32_t msecsOfDay);
    void setNull(int col);

    void commitRow();  // stores the row and starts the next one
    void discardRow(); // forgets the row being built
    void finish();     // ends the load: rebuilds the order once, tells the views
    void endLoad() { finish(); }

    qint64 rowsCommitted() const { return m_rows; }

private:
    friend class DataPacketReader;
    struct Builder;
    [[noreturn]] void fail(int col, const QString& what);
    TClientDataSet* m_ds;
    std::unique_ptr<Builder> m_b;
    qint64 m_rows = 0;
};

} // namespace varnelo::dataset
