/*
 * Converts between stored values (day numbers, millisecond stamps, scaled integers) and Qt values
 * or text. The parse functions trim their input, return whether it was understood, and write the
 * result only on success, so a caller's old value survives a failure. Date-time parsing and
 * formatting are put together from the separate date and time functions. Decimals stay in integer
 * arithmetic throughout, so no digit is lost to floating point.
 */
#include "platform/dataset/valueconvert.h"

#include "platform/text/decimal.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace varnelo::dataset::convert {

QDateTime dateTimeFromStamp(double stamp) {
    if (!std::isfinite(stamp)) {
        return {};
    }
    // Rounding down rather than towards zero keeps the time part non-negative before day 0: a
    // stamp of -1 gives day -1 and 86399999 ms, which is 23:59:59.999.
    double dayf = std::floor(stamp / double(kMsPerDay));
    // Keeps the day within the range of a 32-bit integer, since converting a larger double would
    // be undefined.
    if (dayf < -1e9 || dayf > 1e9) {
        return {};
    }
    auto day = std::int32_t(dayf);
    double rest = stamp - dayf * double(kMsPerDay);
    auto ms = std::int64_t(std::llround(rest));
    // Rounding can reach a full day: 86399999.7 becomes 86400000, which is no valid time of day,
    // so it is carried into the next day at 00:00.
    if (ms >= kMsPerDay) {
        ++day;
        ms -= kMsPerDay;
    }
    return QDateTime(dateFromDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double stampFromDateTime(const QDateTime& dt) {
    return stampFrom(dayFromDate(dt.date()), dt.time().msecsSinceStartOfDay());
}

bool parseDate(const QString& text, QDate& out) {
    QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    }
    if (!d.isValid()) {
        // Accepts one-digit days and months. The day comes first in both slash forms, so
        // "5/3/2024" is 5 March.
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    }
    if (!d.isValid()) {
        return false;
    }
    out = d;
    return true;
}

bool parseTime(const QString& text, QTime& out) {
    QString t = text.trimmed();
    // A format must match the whole text, so each layout has its own entry; the H forms admit a
    // one-digit hour such as "9:05".
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        QTime v = QTime::fromString(t, QLatin1String(f));
        if (v.isValid()) {
            out = v;
            return true;
        }
    }
    return false;
}

bool parseDateTime(const QString& text, QDateTime& out) {
    QString t = text.trimmed();
    // The first "T", or failing that the first blank, splits the text. Further blanks do no harm,
    // because both halves are trimmed again by their own parsers.
    qsizetype sep = t.indexOf(QLatin1Char('T'));
    if (sep < 0) {
        sep = t.indexOf(QLatin1Char(' '));
    }
    QDate d;
    if (sep < 0) {
        if (!parseDate(t, d)) {
            return false;
        }
        // A date without a time means midnight.
        out = QDateTime(d, QTime(0, 0));
        return true;
    }
    QTime tm;
    if (!parseDate(t.left(sep), d) || !parseTime(t.mid(sep + 1), tm)) {
        return false;
    }
    out = QDateTime(d, tm);
    return true;
}

QString formatDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString formatTime(const QTime& t) {
    // Milliseconds appear only when they are not zero; parseTime reads both forms back.
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QString formatDateTime(const QDateTime& dt) {
    return formatDate(dt.date()) + QLatin1Char(' ') + formatTime(dt.time());
}

std::int64_t pow10(int n) {
    static const std::int64_t p[19] = {1,
                                       10,
                                       100,
                                       1000,
                                       10000,
                                       100000,
                                       1000000,
                                       10000000,
                                       100000000,
                                       1000000000,
                                       10000000000LL,
                                       100000000000LL,
                                       1000000000000LL,
                                       10000000000000LL,
                                       100000000000000LL,
                                       1000000000000000LL,
                                       10000000000000000LL,
                                       100000000000000000LL,
                                       1000000000000000000LL};
    // 10^18 is the largest power of ten that fits in 64 signed bits. Outside the table the result
    // is 0, so check n before dividing by it.
    return (n >= 0 && n <= 18) ? p[n] : 0;
}

// Collects the digits as one integer, then appends zeros up to the scale. "-12.5" at scale 2
// collects 125 with one decimal, is padded to 1250 and returns -1250.
bool parseDecimal(const QString& text, int scale, std::int64_t& out) {
    QString t = text.trimmed();
    if (t.isEmpty() || scale < 0 || scale > 18) {
        return false;
    }
    qsizetype i = 0;
    bool neg = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        ++i;
    }
    unsigned __int128 acc = 0;
    // -1 means no separator has been seen; from then on it counts decimals. A second separator
    // therefore falls through to the refusal below.
    int decimals = -1;
    bool digits = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value.
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
            int dv = c.unicode() - '0';
            if (decimals >= 0) {
                ++decimals;
                // Decimals beyond the scale may only be zeros, and they are skipped: at scale 2,
                // "1.500" gives 150 while "1.505" is refused.
                if (decimals > scale) {
                    if (dv != 0) {
                        return false;
                    }
                    continue;
                }
            }
            acc = acc * 10 + unsigned(dv);
            // A loose bound that only keeps the accumulator from running away on long input; the
            // exact limit is tested after padding.
            if (acc > (unsigned __int128)std::numeric_limits<std::int64_t>::max() * 10) {
                return false;
            }
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    // Refuses a lone sign or separator, while "5." and ".5" both pass.
    if (!digits) {
        return false;
    }
    // Skipped zeros were counted in decimals but never added to the number, so the count is capped
    // at the scale.
    int have = decimals < 0 ? 0 : (decimals > scale ? scale : decimals);
    for (int k = have; k < scale; ++k) {
        acc *= 10;
        if (acc > (unsigned __int128)std::numeric_limits<std::int64_t>::max() + 1) {
            return false;
        }
    }
    // The negative range reaches one further than the positive, so -9223372036854775808 is
    // accepted and the same digits without the sign are not.
    unsigned __int128 limit = (unsigned __int128)std::numeric_limits<std::int64_t>::max() + (neg ? 1 : 0);
    if (acc > limit) {
        return false;
    }
    // Negated in 128 bits because the magnitude 2^63 does not fit in a signed 64-bit integer.
    out = neg ? std::int64_t(-(__int128)acc) : std::int64_t(acc);
    return true;
}

QString formatDecimal(std::int64_t unscaled, int scale) {
    bool neg = unscaled < 0;
    // Unsigned negation also gives the right magnitude for the smallest 64-bit value, which has no
    // positive counterpart.
    unsigned long long mag =
        neg ? 0ULL - static_cast<unsigned long long>(unscaled) : static_cast<unsigned long long>(unscaled);
    QString digits = QString::number(mag);
    if (scale > 0) {
        // Pads so that a digit remains before the point: 5 at scale 2 becomes "005", then "0.05".
        if (digits.size() <= scale) {
            digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
        }
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return neg ? QLatin1Char('-') + digits : digits;
}

bool rescale(std::int64_t v, int from, int to, std::int64_t& out) {
    if (from == to) {
        out = v;
        return true;
    }
    // Only the difference counts, so negative scales work as well. Past 18 digits nothing but zero
    // would fit, and that is refused like any other change the 64-bit powers cannot express.
    const long long shift = (long long)to - from;
    if (shift > 18 || shift < -18) {
        return false;
    }
    qint64 r = 0;
    if (shift > 0) {
        // Raising the scale treats v as a whole number and appends zeros: 15 from scale 1 to 3
        // becomes 1500. It fails if the result does not fit.
        if (!text::Decimal::fromScaled(v, 0).toScaled(int(shift), r)) {
            return false;
        }
    } else {
        const text::Decimal exact = text::Decimal::fromScaled(v, int(-shift));
        const text::Decimal whole = exact.rescaled(0);
        // Lowering the scale must leave no fraction. From scale 3 to 1, 1200 is seen as 12.00 and
        // gives 12, while 1250 is seen as 12.50 and is refused.
        if (whole != exact || !whole.toScaled(0, r)) {
            return false;
        }
    }
    out = r;
    return true;
}

QString formatDouble(double v) {
    // The shortest text that still reads back as the same double.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

bool parseDouble(const QString& text, double& out) {
    QString t = text.trimmed();
    // A single comma without a point is taken as the decimal separator, so "1,234" reads as 1.234
    // and not as a thousand.
    if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) {
        return false;
    }
    out = v;
    return true;
}

bool parseInteger(const QString& text, std::int64_t& out) {
    bool ok = false;
    qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return false;
    }
    out = v;
    return true;
}

bool parseBoolean(const QString& text, bool& out) {
    // The return value says whether the word was recognised; the truth value goes to out.
    // Portuguese words are accepted too, with or without the accent in "não".
    QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1") ||
        t == QLatin1String("sim") || t == QLatin1String("s")) {
        out = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("0") ||
        t == QString::fromUtf8("não") || t == QLatin1String("nao") || t == QLatin1String("n")) {
        out = false;
        return true;
    }
    return false;
}

} // namespace varnelo::dataset::convert
