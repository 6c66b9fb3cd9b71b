/*
 * Writes dates and times through letter masks and reads typed ones back, with names, separators
 * and default masks taken from RegionalSettings. The mask functions all end in appendFormatted,
 * which walks a mask run by run and calls itself for letters that stand for a whole mask of the
 * settings. The parsers trim the text and pass it to readDate and readTime, along with the
 * untrimmed text for error messages. An invalid value formats to an empty string, whereas
 * unreadable text and an invalid date for SQL throw ConversionError.
 */
#include "platform/text/dateformat.h"

#include "platform/text/conversionerror.h"

#include <algorithm>

namespace varnelo::text {

namespace {

// Nested masks (ddddd, t, c) are expanded at most this deep, so settings whose short date
// names itself cannot recurse without end.
constexpr int kMaxDepth = 3;

// Digits come out last first and are then appended in reverse. The width pads but never cuts: 7
// with width 2 gives "07", 2024 with width 2 gives "2024". A negative value is written as 0.
// Twelve places are enough, as a 32-bit number has at most ten digits.
void appendNumber(QString& out, int value, int width) {
    char buf[12];
    int len = 0;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        buf[len++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = len; i < width; ++i)
        out.append(u'0');
    while (len > 0)
        out.append(QLatin1Char(buf[--len]));
}

// Folds ASCII letters only, so what a mask letter means does not depend on the locale.
char16_t lower(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
}

// Only the mask is folded, so the word must be given in lower case.
bool matchesAt(QStringView mask, qsizetype i, QStringView word) {
    if (i + word.size() > mask.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        if (lower(mask[i + k]) != word[k].unicode())
            return false;
    }
    return true;
}

// Needs its own pass because the marker usually follows the hour it affects, as in "hh:nn am/pm".
// Quoted text is skipped so that letters in a literal do not switch the clock to 12 hours.
bool hasAmPm(QStringView mask) {
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            ++i;
            while (i < mask.size() && mask[i] != c)
                ++i;
        } else if (matchesAt(mask, i, u"am/pm") || matchesAt(mask, i, u"a/p") ||
                   matchesAt(mask, i, u"ampm")) {
            return true;
        }
    }
    return false;
}

// The date must be valid: month - 1 indexes the name tables, and an invalid date has month 0. The
// callers check this or pass a fixed date.
void appendFormatted(QString& out, QStringView mask, QDate date, QTime time, const RegionalSettings& s,
                     int depth) {
    // Beyond the limit a nested mask adds nothing and raises no error.
    if (depth > kMaxDepth)
        return;
    // Worked out for this mask alone; a nested mask follows its own marker, not the outer one.
    const bool twelveHour = hasAmPm(mask);
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // Decides whether "m" is a month or minutes. Hours set it and other date or time fields clear
    // it, while separators, literals and the am/pm marker leave it: "hh:mm" gives minutes, "hh:nn
    // mm" minutes and then the month.
    bool afterHour = false;
    const qsizetype n = mask.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = mask[i];
        // Text in quotes is copied as it stands up to the same kind of quote, so each kind can
        // hold the other. Without a closing quote it runs to the end of the mask.
        if (c == u'"' || c == u'\'') {
            ++i;
            while (i < n && mask[i] != c)
                out.append(mask[i++]);
            ++i;
            continue;
        }
        const char16_t l = lower(c);
        // A run is counted without regard to case, so "Dd" is a run of two.
        qsizetype run = 1;
        while (i + run < n && lower(mask[i + run]) == l)
            ++run;
        switch (l) {
        case u'd':
            afterHour = false;
            // The day name tables start at Sunday. Qt numbers Monday 1 to Sunday 7, so % 7 moves
            // Sunday to 0 and leaves the other days in place.
            if (run == 1 || run == 2)
                appendNumber(out, day, int(run));
            else if (run == 3)
                out.append(s.shortDayNames[date.dayOfWeek() % 7]);
            else if (run == 4)
                out.append(s.longDayNames[date.dayOfWeek() % 7]);
            else if (run == 5)
                appendFormatted(out, s.shortDateFormat, date, time, s, depth + 1);
            else
                appendFormatted(out, s.longDateFormat, date, time, s, depth + 1);
            break;
        case u'm':
            if (run <= 2 && afterHour) {
                appendNumber(out, time.minute(), int(run));
            } else if (run <= 2) {
                appendNumber(out, month, int(run));
            } else if (run == 3) {
                out.append(s.shortMonthNames[month - 1]);
            } else {
                out.append(s.longMonthNames[month - 1]);
            }
            afterHour = false;
            break;
        case u'y':
            afterHour = false;
            // For 2005, "y" and "yy" both give "05"; three letters or more give "2005".
            if (run <= 2)
                appendNumber(out, year % 100, 2);
            else
                appendNumber(out, year, 4);
            break;
        case u'h': {
            int hour = time.hour();
            // Midnight and noon both show as 12, and 13 becomes 1.
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            appendNumber(out, hour, run >= 2 ? 2 : 1);
            afterHour = true;
            break;
        }
        case u'n':
            appendNumber(out, time.minute(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case u's':
            appendNumber(out, time.second(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case u'z':
            // Five milliseconds are "5" under "z" and "005" under a longer run.
            appendNumber(out, time.msec(), run >= 2 ? 3 : 1);
            afterHour = false;
            break;
        case u't':
            // Letters are taken in pairs, a pair for the long time and a single one for the short:
            // "ttt" writes the long time followed by the short one.
            for (qsizetype k = 0; k < run; k += 2)
                appendFormatted(out, run - k >= 2 ? s.longTimeFormat : s.shortTimeFormat, date, time, s,
                                depth + 1);
            afterHour = false;
            break;
        case u'c':
            for (qsizetype k = 0; k < run; ++k) {
                appendFormatted(out, s.shortDateFormat, date, time, s, depth + 1);
                // A time of exactly midnight is left out, so a plain date shows no "00:00:00"
                // behind it.
                if (time != QTime(0, 0)) {
                    out.append(u' ');
                    appendFormatted(out, s.longTimeFormat, date, time, s, depth + 1);
                }
            }
            afterHour = false;
            break;
        case u'a': {
            const bool pm = time.hour() >= 12;
            // A marker spans several different letters, so it is matched from here instead of by
            // run, and i advances by its length. The case of its first letter sets the case of the
            // output, while "ampm" takes the texts of the settings. An "a" that starts no marker
            // is copied.
            if (matchesAt(mask, i, u"am/pm")) {
                const bool upper = c.isUpper();
                out.append(pm ? (upper ? u"PM" : u"pm") : (upper ? u"AM" : u"am"));
                i += 5;
            } else if (matchesAt(mask, i, u"a/p")) {
                const bool upper = c.isUpper();
                out.append(pm ? (upper ? u'P' : u'p') : (upper ? u'A' : u'a'));
                i += 3;
            } else if (matchesAt(mask, i, u"ampm")) {
                out.append(pm ? s.timePMString : s.timeAMString);
                i += 4;
            } else {
                out.append(c);
                ++i;
            }
            continue;
        }
        // "/" and ":" are placeholders; the settings' separators are written in their place. A
        // literal slash needs quotes.
        case u'/':
            for (qsizetype k = 0; k < run; ++k)
                out.append(s.dateSeparator);
            break;
        case u':':
            for (qsizetype k = 0; k < run; ++k)
                out.append(s.timeSeparator);
            break;
        default:
            // Copied from the mask and not from c, since a run may mix cases: "Xx" stays "Xx".
            for (qsizetype k = 0; k < run; ++k)
                out.append(mask[i + k]);
            break;
        }
        i += run;
    }
}

QString format(QStringView mask, QDate date, QTime time, const RegionalSettings& s) {
    QString out;
    out.reserve(mask.size() + 16);
    appendFormatted(out, mask, date, time, s, 0);
    return out;
}

QString cutForMessage(QStringView text) {
    constexpr qsizetype limit = 80;
    if (text.size() <= limit)
        return text.toString();
    return text.left(limit).toString() + QStringLiteral("...");
}

[[noreturn]] void badDate(QStringView text) {
    throw ConversionError(QStringLiteral("'%1' não é uma data válida").arg(cutForMessage(text)));
}

[[noreturn]] void badTime(QStringView text) {
    throw ConversionError(QStringLiteral("'%1' não é uma hora válida").arg(cutForMessage(text)));
}

// Reads 1..maxDigits decimal digits at `i`; -1 when there are none or too many.
int readNumber(QStringView t, qsizetype& i, int maxDigits, int* digitCount = nullptr) {
    int value = 0;
    int count = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') {
        // Stopping at the digit limit, four at most here, also keeps the value from overflowing.
        // The digit count is not set on this path.
        if (++count > maxDigits)
            return -1;
        value = value * 10 + (t[i].unicode() - u'0');
        ++i;
    }
    if (digitCount)
        *digitCount = count;
    return count == 0 ? -1 : value;
}

// The order of day, month and year in the short date mask: 'd', 'm', 'y' in order of appearance.
void dateOrder(const RegionalSettings& s, char order[3]) {
    int n = 0;
    for (const QChar c : s.shortDateFormat) {
        const char16_t l = lower(c);
        // The first appearance of each letter decides: "dd/mm/yyyy" gives d, m, y.
        if ((l == u'd' || l == u'm' || l == u'y') && n < 3) {
            const char k = static_cast<char>(l);
            if (std::find(order, order + n, k) == order + n)
                order[n++] = k;
        }
    }
    const char fallback[3] = {'d', 'm', 'y'};
    // Letters the mask lacks are added in this order, so "mm/yy" gives m, y, d and the array is
    // always filled.
    for (char k : fallback) {
        if (n < 3 && std::find(order, order + n, k) == order + n)
            order[n++] = k;
    }
}

QDate readDate(QStringView original, QStringView t, const RegionalSettings& s, QDate today) {
    int values[3] = {-1, -1, -1};
    int digitCounts[3] = {0, 0, 0};
    int parts = 0;
    qsizetype i = 0;
    while (parts < 3) {
        values[parts] = readNumber(t, i, 4, &digitCounts[parts]);
        if (values[parts] < 0)
            badDate(original);
        ++parts;
        // Text may end after a number but not after a separator between parts: "05/" fails because
        // the next number is missing.
        if (i == t.size())
            break;
        if (t[i] != s.dateSeparator)
            badDate(original);
        ++i;
    }
    // A lone number such as "15" is refused; day and month are the least a date needs.
    if (i != t.size() || parts < 2)
        badDate(original);

    char order[3];
    dateOrder(s, order);
    int day = -1;
    int month = -1;
    int year = -1;
    int yearDigits = 0;
    int next = 0;
    for (char k : order) {
        // With two numbers the year is passed over without using one up, so under the order y, m,
        // d the text "05/03" is month 5, day 3.
        if (parts == 2 && k == 'y')
            continue;
        const int v = values[next];
        const int digits = digitCounts[next];
        ++next;
        if (k == 'd') {
            if (digits > 2)
                badDate(original);
            day = v;
        } else if (k == 'm') {
            if (digits > 2)
                badDate(original);
            month = v;
        } else {
            year = v;
            yearDigits = digits;
        }
    }
    // The reference day matters only when the year is missing or short; an invalid one stands for
    // the current date.
    if ((parts == 2 || yearDigits <= 2) && !today.isValid())
        today = QDate::currentDate();
    if (parts == 2) {
        year = today.year();
    } else if (yearDigits <= 2) {
        // A short year lands in the hundred years that begin at the pivot. With today in 2024 and
        // a window of 50 the pivot is 1974: 80 becomes 1980, while 30 first becomes 1930, lies
        // below the pivot and moves to 2030.
        const int pivot = today.year() - s.twoDigitYearCenturyWindow;
        year += pivot / 100 * 100;
        if (year < pivot)
            year += 100;
    } else if (yearDigits != 4) {
        // Three digits are refused as ambiguous; four are taken as typed, without the window.
        badDate(original);
    }
    const QDate date(year, month, day);
    // The digit limits still let through month 13 or 31 February, which QDate rejects here.
    if (!date.isValid() || year < 1)
        badDate(original);
    return date;
}

QTime readTime(QStringView original, QStringView t, const RegionalSettings& s) {
    qsizetype i = 0;
    int fields[4] = {0, 0, 0, 0};
    int count = 0;
    while (count < 3) {
        const int v = readNumber(t, i, 2);
        if (v < 0)
            badTime(original);
        fields[count++] = v;
        if (i < t.size() && t[i] == s.timeSeparator) {
            ++i;
            continue;
        }
        break;
    }
    // An hour alone, such as "14", is not a time; seconds may be left out.
    if (count < 2)
        badTime(original);
    // Milliseconds need seconds before them. The digits are read as a whole count, so ".5" is 5
    // ms, matching what a single "z" writes.
    if (count == 3 && i < t.size() && (t[i] == u'.' || t[i] == s.decimalSeparator)) {
        ++i;
        const int v = readNumber(t, i, 3);
        if (v < 0)
            badTime(original);
        fields[3] = v;
    }
    // An optional 12-hour marker after blanks.
    qsizetype j = i;
    // The blanks are optional, so "2:30pm" and "2:30 pm" read alike.
    while (j < t.size() && t[j] == u' ')
        ++j;
    if (j < t.size()) {
        const QStringView marker = t.mid(j);
        const bool am = marker.compare(s.timeAMString, Qt::CaseInsensitive) == 0 ||
                        marker.compare(u"am", Qt::CaseInsensitive) == 0;
        const bool pm = marker.compare(s.timePMString, Qt::CaseInsensitive) == 0 ||
                        marker.compare(u"pm", Qt::CaseInsensitive) == 0;
        // With a marker the hour must lie from 1 to 12, so "14:00 pm" and "0:30 am" are refused.
        if ((!am && !pm) || fields[0] < 1 || fields[0] > 12)
            badTime(original);
        // The remainder turns 12 into 0 first, so 12 am is hour 0, 12 pm is 12 and 2 pm is 14.
        fields[0] %= 12;
        if (pm)
            fields[0] += 12;
    } else if (j != i) {
        badTime(original);
    }
    const QTime time(fields[0], fields[1], fields[2], fields[3]);
    // Two digits allow hour 24 or minute 60, which QTime rejects.
    if (!time.isValid())
        badTime(original);
    return time;
}

} // namespace

QString formatDateTime(QStringView mask, const QDateTime& value, const RegionalSettings& settings) {
    if (!value.isValid())
        return {};
    return format(mask, value.date(), value.time(), settings);
}

QString formatDate(QStringView mask, QDate date, const RegionalSettings& settings) {
    if (!date.isValid())
        return {};
    // Time letters in the mask see midnight, so "c" writes the date alone.
    return format(mask, date, QTime(0, 0), settings);
}

QString formatTime(QStringView mask, QTime time, const RegionalSettings& settings) {
    if (!time.isValid())
        return {};
    // Date letters in a time mask need a valid date to show; this is day zero of the day numbers
    // ReportValue uses.
    return format(mask, QDate(1899, 12, 30), time, settings);
}

QString shortDate(QDate date, const RegionalSettings& settings) {
    return formatDate(settings.shortDateFormat, date, settings);
}

QString longTime(QTime time, const RegionalSettings& settings) {
    return formatTime(settings.longTimeFormat, time, settings);
}

QString shortDateLongTime(const QDateTime& value, const RegionalSettings& settings) {
    if (!value.isValid())
        return {};
    QString out;
    out.reserve(24);
    // Both masks already come from the settings, so they start at depth 1, as if expanded from an
    // outer mask. Unlike "c", this writes the time at midnight too.
    appendFormatted(out, settings.shortDateFormat, value.date(), value.time(), settings, 1);
    out.append(u' ');
    appendFormatted(out, settings.longTimeFormat, value.date(), value.time(), settings, 1);
    return out;
}

// The order is month, day, year whatever the settings say, and the quotes are part of the result:
// 5 March 2024 gives '03/05/2024'. An invalid date throws, since an empty text would leave a gap
// in the statement.
QString sqlDateLiteral(QDate date) {
    if (!date.isValid())
        throw ConversionError(QStringLiteral("Data inválida não pode ser gravada no banco de dados"));
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    QString out;
    out.reserve(12);
    out.append(u'\'');
    appendNumber(out, month, 2);
    out.append(u'/');
    appendNumber(out, day, 2);
    out.append(u'/');
    appendNumber(out, year, 4);
    out.append(u'\'');
    return out;
}

// Counts Sunday as 1 to Saturday as 7, with 0 for an invalid date. Qt's Sunday is 7, and 7 % 7 + 1
// gives 1.
int dayOfWeek(QDate date) {
    if (!date.isValid())
        return 0;
    return date.dayOfWeek() % 7 + 1;
}

QDate parseDate(QStringView text, const RegionalSettings& settings, QDate today) {
    return readDate(text, text.trimmed(), settings, today);
}

QTime parseTime(QStringView text, const RegionalSettings& settings) {
    return readTime(text, text.trimmed(), settings);
}

QDateTime parseDateTime(QStringView text, const RegionalSettings& settings, QDate today) {
    const QStringView t = text.trimmed();
    // The first blank ends the date, and the rest, with its own am/pm marker, is the time:
    // "05/03/2024 2:30 pm" splits before the 2.
    qsizetype blank = 0;
    while (blank < t.size() && t[blank] != u' ')
        ++blank;
    const QDate date = readDate(text, t.left(blank), settings, today);
    const QStringView rest = t.mid(blank).trimmed();
    // A date without a time means midnight.
    if (rest.isEmpty())
        return QDateTime(date, QTime(0, 0));
    // Errors in the time part quote the whole text, not only the time.
    return QDateTime(date, readTime(text, rest, settings));
}

} // namespace varnelo::text
