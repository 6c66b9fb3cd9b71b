/*
 * Turns a finite number into a string of decimal digits plus a decimal point position, then writes
 * that string through a mask, so rounding and layout work on characters and not on binary
 * fractions. Doubles and exact decimals differ only in how their digits are obtained; both then go
 * through formatDigits, which picks a section, rounds to its decimals, picks again if the result
 * is zero, and emits. Parsing goes the other way: the typed text is checked while it is copied
 * into an ASCII buffer, and std::from_chars does the conversion and the range check.
 */
#include "platform/text/numberformat.h"

#include "platform/text/conversionerror.h"
#include "platform/text/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace varnelo::text {

namespace {

// Beyond this many integer digits a mask gives way to scientific form.
constexpr int kMaxFixedIntegerDigits = 18;

// A finite non-negative double as decimal digits: value = 0.d[0]d[1]... x 10^point. No leading or
// trailing zeros in `d`; zero has count 0 and point 0.
struct Digits {
    char d[40];
    int count = 0;
    int point = 0;
};

// The shortest scientific form supplies both parts: 1234.5 prints as "1.2345e+03", which gives
// digits 12345 and point 3 + 1 = 4, since that form has one digit before its dot and Digits has
// none. The magnitude must be finite.
Digits toDigits(double magnitude) {
    Digits dec;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    int exponent = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            dec.d[dec.count++] = *p;
    }
    if (p < end) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        for (; p < end; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    while (dec.count > 0 && dec.d[dec.count - 1] == '0')
        --dec.count;
    dec.point = dec.count == 0 ? 0 : exponent + 1;
    return dec;
}

void stripTrailingZeros(Digits& dec) {
    while (dec.count > 0 && dec.d[dec.count - 1] == '0')
        --dec.count;
    if (dec.count == 0)
        dec.point = 0;
}

// Cuts to `decimals` fractional digits; `up` says whether the dropped part rounds away from zero.
void cutAndRound(Digits& dec, int decimals, bool up) {
    const int keep = dec.point + decimals;
    if (keep < 0) { // the whole value lies below half a unit of the last kept decimal
        dec.count = 0;
        dec.point = 0;
        return;
    }
    dec.count = keep;
    if (up) {
        // The carry runs left over nines: 12.96 cut to one decimal has keep 3, the 9 becomes 0 and
        // the 2 becomes 3, which leaves 13.
        int i = keep - 1;
        while (i >= 0 && dec.d[i] == '9') {
            dec.d[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++dec.d[i];
        } else {
            // The carry ran off the front, or no digit was kept at all. 9.96 to one decimal
            // becomes digit 1 with point 2, which is 10; 0.006 to two decimals has keep 0 and
            // becomes digit 1 with point -1, which is 0.01.
            dec.d[0] = '1';
            dec.count = 1;
            dec.point += 1;
        }
    }
    // A cut can expose zeros and a carry creates them. Stripping them restores the Digits form,
    // and a value cut to nothing becomes the zero that formatDigits recognises by its count.
    stripTrailingZeros(dec);
}

// Half away from zero: the first dropped digit decides.
void roundAway(Digits& dec, int decimals) {
    const int keep = dec.point + decimals;
    if (keep >= dec.count)
        return;
    // A negative keep means that even the first digit sits too low to round up, and testing it
    // first keeps the index in range: 0.006 to one decimal has point -2 and keep -1.
    const bool up = keep >= 0 && dec.d[keep] >= '5';
    cutAndRound(dec, decimals, up);
}

// The digit at integer position q (0 = units) and fraction position k (0 = tenths).
char integerDigit(const Digits& dec, int q) {
    // Digits run from the highest place down, so q counts back from point: in 1234.5 (point 4) the
    // units are d[3]. Places outside the stored digits read as zero, so 1200, stored as 12 with
    // point 4, gets its last two digits back.
    const int i = dec.point - 1 - q;
    return (i >= 0 && i < dec.count) ? dec.d[i] : '0';
}
char fractionDigit(const Digits& dec, int k) {
    const int i = dec.point + k;
    return (i >= 0 && i < dec.count) ? dec.d[i] : '0';
}

// Needs at least one digit, because d[0] is read unchecked; the callers come here only with a
// non-zero value. Digits 25 with point 22 give "2,5E+21".
void appendScientific(QString& out, const Digits& dec, bool negative, QChar decimalSeparator) {
    if (negative)
        out.append(u'-');
    out.append(QLatin1Char(dec.d[0]));
    if (dec.count > 1) {
        out.append(decimalSeparator);
        for (int i = 1; i < dec.count; ++i)
            out.append(QLatin1Char(dec.d[i]));
    }
    const int exponent = dec.point - 1;
    out.append(exponent < 0 ? u"E-" : u"E+");
    char buf[8];
    const auto res = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
    out.append(QLatin1StringView(buf, res.ptr - buf));
}

bool appendNonFinite(QString& out, double value) {
    if (std::isnan(value)) {
        out.append(u"NAN");
        return true;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? u"-INF" : u"INF");
        return true;
    }
    return false;
}

// The layout of one mask section.
struct Section {
    qsizetype begin = 0;
    qsizetype end = 0;
    int intCount = 0;     // digit placeholders before the decimal point
    int intRequired = 0;  // of those, from the first "0" on
    int fracCount = 0;    // digit placeholders after it
    int fracRequired = 0; // up to the last "0" after it
    bool hasPoint = false;
    bool thousands = false;
    bool empty() const { return begin == end; }
};

// Measures without writing, because emitSection needs the placeholder counts before its first
// digit. "#,##0.0#" gives intCount 4, intRequired 1, fracCount 2 and fracRequired 1.
Section scanSection(QStringView mask, qsizetype begin, qsizetype end) {
    Section s;
    s.begin = begin;
    s.end = end;
    int firstIntZero = -1;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            // Mask characters inside quotes must not count. The inner loop stops on the closing
            // quote and the outer ++i steps over it; a quote left open runs to the end of the
            // section.
            ++i;
            while (i < end && mask[i] != c)
                ++i;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (s.hasPoint) {
                ++s.fracCount;
                if (c == u'0')
                    s.fracRequired = s.fracCount;
            } else {
                if (c == u'0' && firstIntZero < 0)
                    firstIntZero = s.intCount;
                ++s.intCount;
            }
        } else if (c == u'.' && !s.hasPoint) {
            s.hasPoint = true;
        } else if (c == u',') {
            s.thousands = true;
        }
    }
    if (firstIntZero >= 0)
        s.intRequired = s.intCount - firstIntZero;
    return s;
}

// Splits the mask at ";" outside quotes; at most three sections.
int splitSections(QStringView mask, Section sections[3]) {
    int n = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < mask.size() && n < 2; ++i) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            ++i;
            while (i < mask.size() && mask[i] != c)
                ++i;
        } else if (c == u';') {
            sections[n++] = scanSection(mask, start, i);
            start = i + 1;
        }
    }
    qsizetype end = mask.size();
    if (n == 2) { // a fourth section is ignored
        for (qsizetype i = start; i < mask.size(); ++i) {
            const QChar c = mask[i];
            if (c == u'"' || c == u'\'') {
                ++i;
                while (i < mask.size() && mask[i] != c)
                    ++i;
            } else if (c == u';') {
                end = i;
                break;
            }
        }
    }
    sections[n++] = scanSection(mask, start, end);
    return n;
}

// The separator follows a digit whose place is a multiple of three: 1234567 gets one after place 6
// and one after place 3. Places count from the units, so where the comma stands in the mask has no
// effect. A null separator turns grouping off.
void appendIntegerDigit(QString& out, const Digits& dec, int q, bool thousands, QChar thousandSeparator) {
    out.append(QLatin1Char(integerDigit(dec, q)));
    if (thousands && q > 0 && q % 3 == 0 && !thousandSeparator.isNull())
        out.append(thousandSeparator);
}

// Writes `dec` through the section's placeholders and literals.
void emitSection(QString& out, QStringView mask, const Section& s, const Digits& dec, QChar decimalSeparator,
                 QChar thousandSeparator) {
    // Whole digits are never cut to fit the mask, while a mask that requires more pads with zeros.
    // A value below 1 gets no integer digit unless a "0" asks for it: 0.5 through "#.##" gives
    // ",5".
    const int intDigits = std::max(std::max(dec.point, 0), s.intRequired);
    const int lastFraction =
        dec.count == 0 ? 0 : dec.count - dec.point; // fraction digits up to the last non-zero
    const int fracShown = std::max(s.fracRequired, std::min(s.fracCount, std::max(lastFraction, 0)));

    auto emitAllIntegers = [&](int downTo) {
        for (int q = intDigits - 1; q >= downTo; --q)
            appendIntegerDigit(out, dec, q, s.thousands, thousandSeparator);
    };

    int intSeen = 0;
    int fracSeen = 0;
    bool pointSeen = false;
    bool integersDone = false;
    for (qsizetype i = s.begin; i < s.end; ++i) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            ++i;
            while (i < s.end && mask[i] != c)
                out.append(mask[i++]);
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!pointSeen) {
                // The first placeholder also writes the digits that the mask has no place for:
                // 1234 through "0" starts at place 3 and runs down to 0. A shorter number skips
                // the places above its top digit, so 5 through "#,##0" writes only at the last
                // placeholder.
                const int q = s.intCount - 1 - intSeen;
                if (intSeen == 0)
                    emitAllIntegers(q);
                else if (q < intDigits)
                    appendIntegerDigit(out, dec, q, s.thousands, thousandSeparator);
                ++intSeen;
                integersDone = true;
            } else {
                if (fracSeen < fracShown)
                    out.append(QLatin1Char(fractionDigit(dec, fracSeen)));
                ++fracSeen;
            }
        } else if (c == u'.' && !pointSeen) {
            // A mask such as ".00" has no integer placeholder, so the whole part must come out
            // here, before the separator.
            if (!integersDone) {
                emitAllIntegers(0);
                integersDone = true;
            }
            pointSeen = true;
            if (fracShown > 0)
                out.append(decimalSeparator);
        } else if (c == u',') {
            // grouping is a property of the whole integer part
        } else {
            out.append(c);
        }
    }
    // With neither a placeholder nor a point, the integer digits follow the literals. A zero has
    // none to write here, so a zero section made only of quoted text prints just that text.
    if (!integersDone)
        emitAllIntegers(0);
}

// The general form of an empty mask: every significant digit, no grouping.
void appendGeneral(QString& out, const Digits& dec, bool negative, QChar decimalSeparator) {
    if (dec.count == 0) {
        out.append(u'0');
        return;
    }
    // 0.00001 has point -4 and is still written out; 0.000001 has point -5 and becomes "1E-6". The
    // upper limit was already applied by formatDigits.
    if (dec.point < -4) {
        appendScientific(out, dec, negative, decimalSeparator);
        return;
    }
    if (negative)
        out.append(u'-');
    if (dec.point <= 0) {
        out.append(u'0');
    } else {
        for (int q = dec.point - 1; q >= 0; --q)
            out.append(QLatin1Char(integerDigit(dec, q)));
    }
    // This also covers zeros right after the separator: 0.05 has count 1 and point -1, so two
    // places are written, "0" and "5".
    const int fraction = dec.count - dec.point;
    if (fraction > 0) {
        out.append(decimalSeparator);
        for (int k = 0; k < fraction; ++k)
            out.append(QLatin1Char(fractionDigit(dec, k)));
    }
}

QString cutForMessage(QStringView text) {
    constexpr qsizetype limit = 80;
    if (text.size() <= limit)
        return text.toString();
    return text.left(limit).toString() + QStringLiteral("...");
}

} // namespace

namespace {

// Writes the digits of a finite value through the mask.
QString formatDigits(QStringView mask, Digits dec, bool negative, QChar decimalSeparator,
                     QChar thousandSeparator) {
    QString out;
    out.reserve(mask.size() + 24);
    if (dec.point > kMaxFixedIntegerDigits) {
        appendScientific(out, dec, negative, decimalSeparator);
        return out;
    }

    Section sections[3];
    const int n = splitSections(mask, sections);
    if (n == 1 && sections[0].empty()) {
        appendGeneral(out, dec, negative && dec.count > 0, decimalSeparator);
        return out;
    }

    const Section* section = &sections[0];
    bool writeSign = negative;
    if (negative && n >= 2 && !sections[1].empty()) {
        section = &sections[1];
        writeSign = false;
    }
    // Rounding needs the section's number of decimals, so the sign picks the section first and
    // only a zero result picks again: -0.001 through "0.00;(0.00)" ends up in the first section,
    // unsigned.
    roundAway(dec, section->fracCount);
    if (dec.count == 0) { // zero after rounding: no sign, no negative section
        writeSign = false;
        section = (n >= 3 && !sections[2].empty()) ? &sections[2] : &sections[0];
    }
    if (dec.point > kMaxFixedIntegerDigits) { // rounding carried into a new digit
        // Takes the original sign and not writeSign, which is false when a negative section was
        // chosen and its literals are not going to be written.
        appendScientific(out, dec, negative, decimalSeparator);
        return out;
    }
    if (writeSign)
        out.append(u'-');
    emitSection(out, mask, *section, dec, decimalSeparator, thousandSeparator);
    return out;
}

// The digits of an exact decimal, from its plain text: 0.d × 10^(integer digits - leading zeros).
Digits toDigits(const Decimal& value) {
    // Zeros before the first significant digit count on both sides of the point: "0.05" has one
    // integer digit and two leading zeros, so point is -1. A minus sign is passed over; the caller
    // takes the sign from isNegative.
    Digits dec;
    const QString text = value.toString();
    int integerDigits = 0;
    bool inFraction = false;
    bool leading = true;
    int leadingZeros = 0;
    for (QChar c : text) {
        if (c == u'.') {
            inFraction = true;
        } else if (c >= u'0' && c <= u'9') {
            // Counted even when the array is full and the digit itself is dropped, so the
            // magnitude stays right.
            if (!inFraction)
                ++integerDigits;
            if (leading && c == u'0') {
                ++leadingZeros;
            } else if (dec.count < int(sizeof dec.d)) {
                leading = false;
                dec.d[dec.count++] = char(c.unicode());
            }
        }
    }
    dec.point = integerDigits - leadingZeros;
    // Zero depends on this too: "0.00" leaves no digits and a point of 1 - 3 = -2, which must go
    // back to 0.
    stripTrailingZeros(dec);
    return dec;
}

} // namespace

QString formatFloat(QStringView mask, double value, QChar decimalSeparator, QChar thousandSeparator) {
    QString out;
    if (appendNonFinite(out, value))
        return out;
    // The sign travels apart from the digits. signbit reports -0.0 as negative too, but
    // formatDigits drops the sign of a zero.
    return formatDigits(mask, toDigits(std::fabs(value)), std::signbit(value), decimalSeparator,
                        thousandSeparator);
}

QString formatFloat(QStringView mask, const Decimal& value, QChar decimalSeparator, QChar thousandSeparator) {
    return formatDigits(mask, toDigits(value), value.isNegative(), decimalSeparator, thousandSeparator);
}

QString formatFloat(QStringView mask, const Decimal& value, const RegionalSettings& settings) {
    return formatFloat(mask, value, settings.decimalSeparator, settings.thousandSeparator);
}

QString formatAmount(const Decimal& value, const RegionalSettings& settings) {
    return formatFloat(kAmountMask, value, settings);
}

QString formatFloat(QStringView mask, double value, const RegionalSettings& settings) {
    return formatFloat(mask, value, settings.decimalSeparator, settings.thousandSeparator);
}

QString formatThousands(double value, int decimals, const RegionalSettings& settings) {
    // The upper limit keeps the mask inside buf: 5 + 1 + 18 = 24 characters out of 32.
    decimals = std::clamp(decimals, 0, 18);
    char16_t buf[32] = u"#,##0";
    int len = 5;
    if (decimals > 0) {
        buf[len++] = u'.';
        for (int i = 0; i < decimals; ++i)
            buf[len++] = u'0';
    }
    return formatFloat(QStringView(buf, len), value, settings);
}

QString sqlAmount(double value) {
    if (!std::isfinite(value)) {
        throw ConversionError(QStringLiteral("O valor %1 não pode ser gravado no banco de dados")
                                  .arg(formatFloat(u"0", value, u'.', QChar())));
    }
    // Rounds half away from zero like any other mask: 0.00005 gives "0.0001", and -0.00001 gives
    // "0.0000" without a sign.
    return formatFloat(u"0.0000", value, u'.', QChar());
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    decimals = std::clamp(decimals, 0, 15);
    const std::optional<Decimal> rounded = Decimal::tryFromDouble(value, decimals, Rounding::HalfEven);
    if (!rounded)
        return value; // too large to carry that many decimals
    const double result = rounded->toDouble();
    // A negative value that rounds to zero comes back as -0.0, so its sign is not lost.
    return result == 0 ? std::copysign(0.0, value) : result;
}

double parseFloat(QStringView text, const RegionalSettings& settings) {
    const QStringView t = text.trimmed();
    auto fail = [&]() -> double {
        throw ConversionError(QStringLiteral("'%1' não é um número válido").arg(cutForMessage(text)));
    };
    // Normalised ASCII for from_chars: [-]digits[.digits][e[-]digits]
    constexpr qsizetype kMax = 400;
    char buf[kMax + 8];
    qsizetype len = 0;
    qsizetype i = 0;
    const qsizetype n = t.size();
    // Each character adds at most one byte to buf, so this check bounds every write below.
    if (n == 0 || n > kMax)
        return fail();
    if (t[i] == u'+' || t[i] == u'-') {
        if (t[i] == u'-')
            buf[len++] = '-';
        ++i;
    }
    // Integer part, with thousands separators only between complete groups of three.
    int digits = 0;
    int groupDigits = 0;
    bool grouped = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            buf[len++] = static_cast<char>(c.unicode());
            ++digits;
            ++groupDigits;
        } else if (c == settings.thousandSeparator && c != settings.decimalSeparator) {
            // With "." as the separator, "12.345.678" passes, "1234.567" fails on its long first
            // group and "1..234" on an empty one. The last group is checked after the loop, which
            // catches "1.23".
            if (groupDigits == 0 || (grouped && groupDigits != 3) || (!grouped && groupDigits > 3))
                return fail();
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    if (grouped && groupDigits != 3)
        return fail();
    int fractionDigits = 0;
    if (i < n && t[i] == settings.decimalSeparator) {
        buf[len++] = '.';
        for (++i; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            buf[len++] = static_cast<char>(t[i].unicode());
            ++fractionDigits;
        }
    }
    // Digits may be missing on one side, so ",5" and "5," are read, but a separator alone is not.
    if (digits + fractionDigits == 0)
        return fail();
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        buf[len++] = 'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) {
            if (t[i] == u'-')
                buf[len++] = '-';
            ++i;
        }
        int exponentDigits = 0;
        for (; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            buf[len++] = static_cast<char>(t[i].unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return fail();
    }
    if (i != n)
        return fail();
    double result = 0;
    // from_chars does not depend on the C locale. A value beyond the range of double, such as
    // 1E999, comes back as an error code.
    const auto res = std::from_chars(buf, buf + len, result);
    if (res.ec != std::errc() || res.ptr != buf + len || !std::isfinite(result))
        return fail();
    return result;
}

// The loop admits only digits after the sign, which leaves overflow for from_chars to find:
// 9223372036854775807 is read, 9223372036854775808 fails. Thousands separators are refused.
qint64 parseInteger(QStringView text) {
    const QStringView t = text.trimmed();
    auto fail = [&]() -> qint64 {
        throw ConversionError(QStringLiteral("'%1' não é um número inteiro válido").arg(cutForMessage(text)));
    };
    constexpr qsizetype kMax = 40;
    char buf[kMax + 2];
    qsizetype len = 0;
    qsizetype i = 0;
    if (t.isEmpty() || t.size() > kMax)
        return fail();
    if (t[0] == u'+' || t[0] == u'-') {
        if (t[0] == u'-')
            buf[len++] = '-';
        ++i;
    }
    if (i == t.size())
        return fail();
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return fail();
        buf[len++] = static_cast<char>(t[i].unicode());
    }
    qint64 result = 0;
    const auto res = std::from_chars(buf, buf + len, result);
    if (res.ec != std::errc() || res.ptr != buf + len)
        return fail();
    return result;
}

} // namespace varnelo::text
