/*
 * Turns a report value into printed text. format() deals with Null and hidden zeros first, then
 * branches on the kind of display format, and falls back to plain() whenever the pattern is
 * missing or does not suit the value. Numeric patterns go to formatNumber(), which translates a
 * "%" pattern into a number mask or uses the pattern itself as the mask. settingsFor() supplies
 * the separators for masks and dates, while plain() reads the regional settings directly, so a
 * fallback does not use the format's own separators.
 */
#include "platform/report/expression/valueformatter.h"

#include "platform/text/dateformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/regionalsettings.h"

#include <cmath>

namespace varnelo::report {

namespace {

using Kind = ReportValue::Kind;

// Works on a copy, so the separators of one format do not leak into the regional settings. An
// explicit thousands separator is applied last and wins.
text::RegionalSettings settingsFor(const DisplayFormat& f) {
    text::RegionalSettings s = text::RegionalSettings::current();
    if (!f.decimalSeparator.isNull()) {
        s.decimalSeparator = f.decimalSeparator;
        // A file that states only its decimal separator means the other one for thousands.
        if (f.thousandSeparator.isNull() && s.thousandSeparator == f.decimalSeparator) {
            // Without the swap both separators would be the same character. With regional "." for
            // thousands and a format that states "." for decimals, thousands become ",", so 1234.5
            // can print as 1,234.5.
            s.thousandSeparator = f.decimalSeparator == u',' ? u'.' : u',';
        }
    }
    if (!f.thousandSeparator.isNull()) {
        s.thousandSeparator = f.thousandSeparator;
    }
    return s;
}

// numberMask(2, true) gives "#,##0.00" and numberMask(0, false) gives "0". The mask is written
// with "," and "." whatever the region uses.
QString numberMask(int decimals, bool thousands) {
    QString m = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) {
        m += u'.' + QString(decimals, u'0');
    }
    return m;
}

// Only the three numeric kinds can be zero here: a text "0" or a false Boolean is still printed
// when zeros are hidden.
bool isZero(const ReportValue& v) {
    switch (v.kind()) {
    case Kind::Integer:
        return v.toInteger() == 0;
    case Kind::Float:
        return v.toDouble() == 0;
    case Kind::Decimal:
        return decimalIsZero(v.toDecimal());
    default:
        return false;
    }
}

// Exact decimals through their own digits, other numbers as doubles.
QString mask(const QString& m, const ReportValue& v, const text::RegionalSettings& s) {
    if (v.kind() == Kind::Decimal) {
        return text::formatFloat(m, v.toDecimal(), s);
    }
    return text::formatFloat(m, v.toDouble(), s);
}

QString formatNumber(const ReportValue& v, const QString& pattern, const text::RegionalSettings& s) {
    double d = v.toDouble();
    if (pattern.startsWith(u'%')) {
        // %[width][.decimals]kind, the width ignored as it pads nothing in a memo.
        qsizetype i = 1;
        while (i < pattern.size() && (pattern[i].isDigit() || pattern[i] == u'-')) {
            ++i;
        }
        // -1 means that no decimals were stated, and the n, m and f kinds then use 2. A separator
        // without digits, as in "%.n", reads as 0 decimals.
        int decimals = -1;
        if (i < pattern.size() && (pattern[i] == u'.' || pattern[i] == u',')) {
            ++i;
            qsizetype st = i;
            while (i < pattern.size() && pattern[i].isDigit()) {
                ++i;
            }
            decimals = std::clamp(pattern.mid(st, i - st).toInt(), 0, 18);
        }
        QChar kind = i < pattern.size() ? pattern[i].toLower() : QChar(u'g');
        // Whatever follows the kind letter is appended as it stands: "%2.1n%" prints the number
        // with one decimal and then a percent sign.
        QString rest = i + 1 < pattern.size() ? pattern.mid(i + 1) : QString();
        switch (kind.unicode()) {
        case 'n':
            return mask(numberMask(decimals < 0 ? 2 : decimals, true), v, s) + rest;
        case 'm': {
            // The sign goes before the currency symbol: -R$ 5,00.
            QString n = mask(numberMask(decimals < 0 ? 2 : decimals, true), v, s);
            // The sign is taken from the formatted text, not from the value, so it agrees with the
            // digits that are printed.
            bool negative = n.startsWith(u'-');
            if (negative) {
                n.remove(0, 1);
            }
            return (negative ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + n + rest;
        }
        case 'f':
            return mask(numberMask(decimals < 0 ? 2 : decimals, false), v, s) + rest;
        case 'd':
            // An Integer is printed directly, since a detour through double would lose digits
            // beyond 2^53; other kinds are cut toward zero, 2.9 to 2.
            return QString::number(v.kind() == Kind::Integer ? v.toInteger() : std::int64_t(std::trunc(d))) +
                   rest;
        case 's':
            return ValueFormatter::plain(v) + rest;
        default:
            return text::formatFloat(QString(), d, s) + rest;
        }
    }
    return mask(pattern, v, s);
}

} // namespace

QString ValueFormatter::plain(const ReportValue& v) {
    const text::RegionalSettings& s = text::RegionalSettings::current();
    switch (v.kind()) {
    case Kind::Null:
        return {};
    case Kind::Float: {
        double d = v.toDouble();
        if (!std::isfinite(d)) {
            return std::isnan(d) ? QStringLiteral("NAN")
                                 : (d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
        }
        // Fifteen significant digits, as the host prints floats.
        QString t = QString::number(d, 'g', 15);
        // Large and tiny values come in exponent form, and 1e+20 is printed as 1E+20.
        if (t.contains(u'e')) {
            t = t.toUpper();
        }
        return t.replace(u'.', s.decimalSeparator);
    }
    case Kind::Decimal: {
        QString t = v.toText();
        // Zeros are cut only behind a decimal point, so 12.50 becomes 12.5 and 3.00 becomes 3,
        // while 100 keeps its zeros.
        if (t.contains(u'.')) {
            while (t.endsWith(u'0')) {
                t.chop(1);
            }
            if (t.endsWith(u'.')) {
                t.chop(1);
            }
        }
        return t.replace(u'.', s.decimalSeparator);
    }
    case Kind::DateTime: {
        QDateTime dt = v.toDateTime();
        switch (v.dateTimePart()) {
        case ReportValue::DateTimePart::Date:
            return text::shortDate(dt.date());
        case ReportValue::DateTimePart::Time:
            return text::longTime(dt.time());
        case ReportValue::DateTimePart::Both:
            // Midnight counts as no time of day, so such a value prints its date alone.
            return dt.time().msecsSinceStartOfDay() == 0 ? text::shortDate(dt.date())
                                                         : text::shortDateLongTime(dt);
        }
        return {};
    }
    default:
        return v.toText();
    }
}

QString ValueFormatter::format(const ReportValue& v, const DisplayFormat& f) {
    if (v.isNull()) {
        return {};
    }
    // This runs before the branch on the format kind, so it hides zeros under each of them.
    if (f.hideZeros && isZero(v)) {
        return {};
    }
    switch (f.kind) {
    case DisplayFormat::Kind::Text:
        return plain(v);
    case DisplayFormat::Kind::Numeric: {
        if (f.format.isEmpty()) {
            return plain(v);
        }
        ReportValue n = v;
        if (v.kind() == Kind::Text) {
            // A decimal comma is accepted, so "12,5" is read as 12.5. The replacement is made on a
            // copy, and a text that is still no number prints unchanged.
            auto d = decimalFromString(QString(v.textRef()).replace(u',', u'.').trimmed());
            if (!d) {
                return plain(v);
            }
            n = ReportValue::decimal(*d);
        } else if (!v.isNumber() && v.kind() != Kind::Boolean) {
            return plain(v);
        }
        return formatNumber(n, f.format, settingsFor(f));
    }
    case DisplayFormat::Kind::DateTime: {
        QDateTime dt = v.toDateTime();
        // A value without a valid date prints plainly instead of going through the date pattern.
        if (!dt.isValid() || f.format.isEmpty()) {
            return plain(v);
        }
        return text::formatDateTime(f.format, dt, settingsFor(f));
    }
    case DisplayFormat::Kind::Boolean: {
        // The text before the first comma stands for false and all after it for true: with
        // "No,Yes" a true value prints Yes.
        qsizetype comma = f.format.indexOf(u',');
        if (comma < 0) {
            return plain(v);
        }
        return v.toBool() ? f.format.mid(comma + 1) : f.format.left(comma);
    }
    }
    return plain(v);
}

} // namespace varnelo::report
