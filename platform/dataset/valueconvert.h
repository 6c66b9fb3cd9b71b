#pragma once
// Conversions between the dataset's stored forms and Qt values (internal to the dataset): day
// numbers, timestamps as milliseconds, exact decimals, and the text forms fields accept.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>

namespace varnelo::dataset::convert {

constexpr std::int64_t kMsPerDay = 86400000;
// Day 1 = 0001-01-01 (proleptic Gregorian).
constexpr qint64 kJulianOfDayZero = 1721425;

inline QDate dateFromDay(std::int32_t day) {
    return QDate::fromJulianDay(qint64(day) + kJulianOfDayZero);
}
inline std::int32_t dayFromDate(const QDate& d) {
    return std::int32_t(d.toJulianDay() - kJulianOfDayZero);
}
inline QTime timeFromMs(std::int32_t ms) {
    return QTime::fromMSecsSinceStartOfDay(ms);
}
// Timestamp stored as double: day × 86 400 000 + milliseconds of the day.
QDateTime dateTimeFromStamp(double stamp);
double stampFromDateTime(const QDateTime& dt);
inline double stampFrom(std::int32_t day, std::int32_t ms) {
    return double(day) * double(kMsPerDay) + ms;
}

// Text forms: "yyyy-MM-dd" or "dd/MM/yyyy"; "HH:mm[:ss[.zzz]]"; a date, optionally followed by a
// blank or "T" and a time. False when the text is not such a value.
bool parseDate(const QString& text, QDate& out);
bool parseTime(const QString& text, QTime& out);
bool parseDateTime(const QString& text, QDateTime& out);

QString formatDate(const QDate& d);
QString formatTime(const QTime& t);
QString formatDateTime(const QDateTime& dt);

// Exact decimal text ("-12.5", "3,25", "1e3" is refused) to an integer scaled by 10^scale; false on
// syntax errors, overflow or digits beyond the scale that are not zero.
bool parseDecimal(const QString& text, int scale, std::int64_t& out);
QString formatDecimal(std::int64_t unscaled, int scale);
// 10^n for n in 0..18.
std::int64_t pow10(int n);
// Changes the scale of an exact decimal; false on overflow or when digits would be lost.
bool rescale(std::int64_t v, int from, int to, std::int64_t& out);

QString formatDouble(double v);
bool parseDouble(const QString& text, double& out);
bool parseInteger(const QString& text, std::int64_t& out);
bool parseBoolean(const QString& text, bool& out);

} // namespace varnelo::dataset::convert
