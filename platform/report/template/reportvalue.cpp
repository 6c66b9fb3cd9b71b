#include "platform/report/template/reportvalue.h"

#include <QLocale>
#include <cmath>

namespace varnelo::report {

namespace {

// Dates count as days from here, so 1900-01-01 is 2 and noon on that day is 2.5.
const QDate kDayZero(1899, 12, 30);

} // namespace

ReportValue ReportValue::boolean(bool v) {
    ReportValue r;
    r.m_value = v;
    return r;
}

ReportValue ReportValue::integer(std::int64_t v) {
    ReportValue r;
    r.m_value = v;
    return r;
}

ReportValue ReportValue::floating(double v) {
    ReportValue r;
    r.m_value = v;
    return r;
}

ReportValue ReportValue::decimal(const ReportDecimal& v) {
    ReportValue r;
    r.m_value = v;
    return r;
}

ReportValue ReportValue::text(const QString& v) {
    ReportValue r;
    r.m_value = v;
    return r;
}

ReportValue ReportValue::dateTime(const QDateTime& v, DateTimePart part) {
    ReportValue r;
    // An invalid date leaves the value as default-constructed, so the conversions need not check a
    // DateTime built here for validity.
    if (v.isValid()) {
        r.m_value = v;
        r.m_part = part;
    }
    return r;
}

bool ReportValue::toBool() const {
    switch (kind()) {
    case Kind::Null:
        return false;
    case Kind::Boolean:
        return std::get<bool>(m_value);
    case Kind::Integer:
        return std::get<std::int64_t>(m_value) != 0;
    case Kind::Float:
        return std::get<double>(m_value) != 0;
    case Kind::Decimal:
        return !decimalIsZero(std::get<ReportDecimal>(m_value));
    case Kind::Text: {
        const QString& t = std::get<QString>(m_value);
        // The text is not trimmed, and other numbers do not count: "TRUE" and "1" are true, "2"
        // and " 1" are false.
        return t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1";
    }
    case Kind::DateTime:
        return true;
    }
    return false;
}

std::int64_t ReportValue::toInteger() const {
    switch (kind()) {
    case Kind::Boolean:
        return std::get<bool>(m_value) ? 1 : 0;
    case Kind::Integer:
        return std::get<std::int64_t>(m_value);
    case Kind::Float:
    case Kind::Decimal:
    case Kind::Text:
    case Kind::DateTime: {
        double d = toDouble();
        // Casting a double outside the 64-bit range is undefined behaviour, so the limit sits just
        // below 2^63 (about 9.22e18). Infinity and NaN also give 0.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) {
            return 0;
        }
        // The cast truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
        return static_cast<std::int64_t>(d);
    }
    case Kind::Null:
        break;
    }
    return 0;
}

double ReportValue::toDouble() const {
    switch (kind()) {
    case Kind::Null:
        return 0;
    case Kind::Boolean:
        return std::get<bool>(m_value) ? 1 : 0;
    case Kind::Integer:
        return double(std::get<std::int64_t>(m_value));
    case Kind::Float:
        return std::get<double>(m_value);
    case Kind::Decimal:
        return decimalToDouble(std::get<ReportDecimal>(m_value));
    case Kind::Text: {
        bool ok = false;
        QString t = std::get<QString>(m_value).trimmed();
        double d = t.toDouble(&ok);
        if (!ok) {
            // A second try with a decimal comma: "1,5" reads as 1.5, but "1.234,5" becomes
            // "1.234.5" and gives 0.
            d = QString(t).replace(u',', u'.').toDouble(&ok);
        }
        return ok ? d : 0;
    }
    case Kind::DateTime: {
        const QDateTime& dt = std::get<QDateTime>(m_value);
        double days = double(kDayZero.daysTo(dt.date()));
        double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
        // Before day zero the time of day is subtracted, so the whole part still names the day:
        // 1899-12-29 06:00 is -1.25.
        return days + (days < 0 ? -frac : frac);
    }
    }
    return 0;
}

ReportDecimal ReportValue::toDecimal() const {
    switch (kind()) {
    case Kind::Decimal:
        return std::get<ReportDecimal>(m_value);
    case Kind::Integer:
        return decimalFromInteger(std::get<std::int64_t>(m_value));
    case Kind::Boolean:
        return decimalFromInteger(std::get<bool>(m_value) ? 1 : 0);
    case Kind::Text:
        if (auto d = decimalFromString(std::get<QString>(m_value))) {
            return *d;
        }
        break;
    default:
        break;
    }
    return decimalFromDouble(toDouble()).value_or(ReportDecimal());
}

// Text is read only as an ISO date, never as a day count; a date without a time means midnight.
QDateTime ReportValue::toDateTime() const {
    if (kind() == Kind::DateTime) {
        return std::get<QDateTime>(m_value);
    }
    if (kind() == Kind::Text) {
        QDateTime dt = QDateTime::fromString(std::get<QString>(m_value), Qt::ISODate);
        if (dt.isValid()) {
            return dt;
        }
        QDate d = QDate::fromString(std::get<QString>(m_value), Qt::ISODate);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    if (!isNumber()) {
        return {};
    }
    double v = toDouble();
    // Limits the count to about 8200 years on either side of day zero and keeps the cast to an
    // integer in range.
    if (!std::isfinite(v) || std::fabs(v) > 3e6) {
        return {};
    }
    double whole = std::floor(v);
    double frac = v - whole;
    QDate date = kDayZero.addDays(static_cast<qint64>(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(std::llround(frac * 86400000.0)) % 86400000));
}

QString ReportValue::toText() const {
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Boolean:
        return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer:
        return QString::number(std::get<std::int64_t>(m_value));
    case Kind::Float: {
        double d = std::get<double>(m_value);
        // The fewest digits that read back as the same double, so 0.1 prints as "0.1".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case Kind::Decimal:
        return decimalToString(std::get<ReportDecimal>(m_value));
    case Kind::Text:
        return std::get<QString>(m_value);
    case Kind::DateTime: {
        const QDateTime& dt = std::get<QDateTime>(m_value);
        // The part picks the form of the text only; the stored date and time stay complete.
        switch (m_part) {
        case DateTimePart::Date:
            return dt.date().toString(Qt::ISODate);
        case DateTimePart::Time:
            return dt.time().toString(u"HH:mm:ss");
        case DateTimePart::Both:
            return dt.toString(u"yyyy-MM-dd HH:mm:ss");
        }
    }
    }
    return {};
}

const QString& ReportValue::textRef() const {
    // Static, because the caller gets a reference that must outlive this call when the value is
    // not text.
    static const QString empty;
    if (auto* s = std::get_if<QString>(&m_value)) {
        return *s;
    }
    return empty;
}

bool ReportValue::operator==(const ReportValue& other) const {
    // The variant compares the held type first, so integer 1 and floating 1.0 are not equal. Dates
    // must also agree in their part, since that changes their text.
    return m_value == other.m_value && (kind() != Kind::DateTime || m_part == other.m_part);
}

} // namespace varnelo::report
