/*
 * Does exact decimal arithmetic, parsing, rounding and text output on 128-bit integers held as two
 * 64-bit words. The free helpers at the top do the integer work, where add, multiply and scaleUp
 * return false on overflow; DecimalAccess adds scale and sign on top of them. The public members
 * turn that false into a ConversionError, an empty optional or a false of their own. Text and
 * doubles both become a run of ASCII digits for fromDigits, while division and rescaling share
 * divide and roundQuotient. The table of powers of ten is built on first use and only read
 * afterwards.
 */
#include "platform/text/decimal.h"

#include "platform/text/conversionerror.h"
#include "platform/text/numberformat.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace varnelo::text {

namespace {

// An unsigned 128-bit integer from two 64-bit words, so the type builds on compilers without a
// 128-bit extension (32-bit Windows). Only what the decimal needs: every operation reports overflow.
struct Magnitude {
    quint64 high = 0;
    quint64 low = 0;

    bool isZero() const { return high == 0 && low == 0; }
    bool isOdd() const { return low & 1; }
};

int compareMagnitudes(const Magnitude& a, const Magnitude& b) {
    if (a.high != b.high)
        return a.high < b.high ? -1 : 1;
    if (a.low != b.low)
        return a.low < b.low ? -1 : 1;
    return 0;
}

// False when the sum needs more than 128 bits, with `out` untouched. `out` is written last, so it
// may be the same object as `a` or `b`; roundQuotient and fromDigits add in place this way.
bool add(const Magnitude& a, const Magnitude& b, Magnitude& out) {
    const quint64 low = a.low + b.low;
    // Unsigned addition wraps, so a sum smaller than one of its operands means a carry into the
    // high word.
    const quint64 carry = low < a.low ? 1 : 0;
    const quint64 high = a.high + b.high;
    if (high < a.high)
        return false;
    // The carry needs its own check: a high word of all ones passes the test above and wraps only
    // here.
    const quint64 highWithCarry = high + carry;
    if (highWithCarry < high)
        return false;
    out = {highWithCarry, low};
    return true;
}

// a - b for a >= b.
Magnitude subtract(const Magnitude& a, const Magnitude& b) {
    // The low words subtract modulo 2^64, and the borrow takes the missing unit from the high
    // word: 2^64 - 1 is {1, 0} - {0, 1}, which gives {0, 2^64 - 1}.
    const quint64 borrow = a.low < b.low ? 1 : 0;
    return {a.high - b.high - borrow, a.low - b.low};
}

// Schoolbook multiplication on 32-bit halves: each partial product fits 64 bits, and the full
// 128-bit result lands in `high` and `low`, so this step cannot overflow.
void multiplyWords(quint64 a, quint64 b, quint64& high, quint64& low) {
    const quint64 a0 = a & 0xffffffffu, a1 = a >> 32;
    const quint64 b0 = b & 0xffffffffu, b1 = b >> 32;
    const quint64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // Three terms below 2^32 each, so the sum fits 64 bits; its upper half is the carry added to
    // `high` below.
    const quint64 middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    low = (middle << 32) | (p00 & 0xffffffffu);
    high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// False when the product needs more than 128 bits. As in add, `out` is written only on success and
// may be one of the operands, which scaleUp and fromDigits rely on.
bool multiply(const Magnitude& a, const Magnitude& b, Magnitude& out) {
    // Two nonzero high words multiply to at least 2^128, which can never fit.
    if (a.high != 0 && b.high != 0)
        return false;
    quint64 high = 0, low = 0;
    multiplyWords(a.low, b.low, high, low);
    // The cross products count in units of 2^64, so they belong in the high word, and anything in
    // their own upper word is already beyond 128 bits.
    quint64 crossHigh = 0, cross = 0;
    multiplyWords(a.high, b.low, crossHigh, cross);
    if (crossHigh != 0)
        return false;
    quint64 cross2High = 0, cross2 = 0;
    multiplyWords(a.low, b.high, cross2High, cross2);
    if (cross2High != 0)
        return false;
    const quint64 sum = cross + cross2;
    if (sum < cross)
        return false;
    const quint64 total = high + sum;
    if (total < high)
        return false;
    out = {total, low};
    return true;
}

Magnitude shiftLeftOne(const Magnitude& a) {
    return {(a.high << 1) | (a.low >> 63), a.low << 1};
}

// Long division bit by bit; `divisor` is not zero.
void divide(const Magnitude& dividend, const Magnitude& divisor, Magnitude& quotient, Magnitude& remainder) {
    // When both values fit one word the processor divides directly, which spares the 128 steps
    // below. The quotient is stored before the remainder is computed, so the outputs must not be
    // the same objects as the inputs.
    if (dividend.high == 0 && divisor.high == 0) {
        quotient = {0, dividend.low / divisor.low};
        remainder = {0, dividend.low % divisor.low};
        return;
    }
    quotient = {};
    remainder = {};
    // Each step brings down the next bit of the dividend, highest first, and subtracts the divisor
    // once if it fits, which sets the matching bit of the quotient.
    for (int bit = 127; bit >= 0; --bit) {
        remainder = shiftLeftOne(remainder);
        const quint64 word = bit >= 64 ? dividend.high >> (bit - 64) : dividend.low >> bit;
        remainder.low |= word & 1;
        quotient = shiftLeftOne(quotient);
        if (compareMagnitudes(remainder, divisor) >= 0) {
            remainder = subtract(remainder, divisor);
            quotient.low |= 1;
        }
    }
}

// 10^0 .. 10^38 (10^38 < 2^127).
const std::array<Magnitude, Decimal::kMaxScale + 1>& powersOfTen() {
    // A function-local static is initialized once even when several threads arrive together. Each
    // entry is ten times the one before; from 10^20 on the high word is in use.
    static const auto table = [] {
        std::array<Magnitude, Decimal::kMaxScale + 1> t{};
        t[0] = {0, 1};
        for (int i = 1; i <= Decimal::kMaxScale; ++i)
            multiply(t[i - 1], {0, 10}, t[i]);
        return t;
    }();
    return table;
}

// Multiplies by 10^digits, `digits` not negative; false when the result does not fit. Beyond the
// table only zero can be scaled, since any other value would need at least 10^39, more than 128
// bits hold.
bool scaleUp(const Magnitude& a, int digits, Magnitude& out) {
    if (digits > Decimal::kMaxScale)
        return a.isZero() ? (out = {}, true) : false;
    return multiply(a, powersOfTen()[digits], out);
}

// Rounds quotient + remainder/divisor to a whole number by the rule.
bool roundQuotient(Magnitude& quotient, const Magnitude& remainder, const Magnitude& divisor,
                   Rounding rounding) {
    if (remainder.isZero())
        return true;
    // Comparing the remainder with divisor - remainder asks whether it is above, at or below half
    // without doubling it, which could overflow. For 0.615 at two decimals, 615 / 10 leaves 61 and
    // 5; 5 against 5 is a tie, and 61 is odd, so half-even gives 62.
    const int c = compareMagnitudes(remainder, subtract(divisor, remainder));
    const bool up = c > 0 || (c == 0 && (rounding == Rounding::HalfUp || quotient.isOdd()));
    return !up || add(quotient, {0, 1}, quotient);
}

// Keeps the message short when the rejected text is very long: 80 characters, then three dots.
QString cutForMessage(QStringView text) {
    constexpr qsizetype limit = 80;
    return text.size() <= limit ? text.toString() : text.left(limit).toString() + QStringLiteral("...");
}

[[noreturn]] void throwRange(const QString& what) {
    throw ConversionError(QStringLiteral("O valor %1 excede a faixa de um número decimal exato").arg(what));
}

} // namespace

// Reaches the representation for the functions of this file.
class DecimalAccess {
public:
    static Magnitude magnitude(const Decimal& d) { return {d.m_high, d.m_low}; }
    // Clears the sign when the magnitude is zero, so negating zero or rounding -0.004 to two
    // decimals gives plain zero. The scale is stored as given; callers check its range first.
    static Decimal make(const Magnitude& m, int scale, bool negative) {
        Decimal d;
        d.m_high = m.high;
        d.m_low = m.low;
        d.m_scale = scale;
        d.m_negative = negative && !m.isZero();
        return d;
    }

    // Both magnitudes at the larger scale; false when one of them does not fit.
    static bool align(const Decimal& a, const Decimal& b, Magnitude& ma, Magnitude& mb, int& scale) {
        // Taking the larger scale means both sides only gain zeros, so nothing is rounded. For 1.5
        // and 2.25 the scale is 2 and the magnitudes are 150 and 225.
        scale = std::max(a.m_scale, b.m_scale);
        return scaleUp(magnitude(a), scale - a.m_scale, ma) && scaleUp(magnitude(b), scale - b.m_scale, mb);
    }

    // Subtraction is addition with the sign of `b` flipped. Equal signs add the magnitudes;
    // different signs subtract the smaller from the larger, as subtract requires, and keep the
    // sign of the larger. 1.5 - 2.25 compares 150 with 225 and gives 75 at scale 2, negative:
    // -0.75.
    static Decimal sum(const Decimal& a, const Decimal& b, bool negateB) {
        Magnitude ma, mb;
        int scale = 0;
        if (!align(a, b, ma, mb, scale))
            throwRange(QStringLiteral("%1 %2 %3").arg(a.toString(), negateB ? u"-" : u"+", b.toString()));
        const bool negativeB = negateB ? !b.m_negative : b.m_negative;
        if (a.m_negative == negativeB) {
            Magnitude m;
            if (!add(ma, mb, m))
                throwRange(QStringLiteral("%1 %2 %3").arg(a.toString(), negateB ? u"-" : u"+", b.toString()));
            return make(m, scale, a.m_negative);
        }
        if (compareMagnitudes(ma, mb) >= 0)
            return make(subtract(ma, mb), scale, a.m_negative);
        return make(subtract(mb, ma), scale, negativeB);
    }

    // Divides by ten while the remainder is zero and decimals are left, so the value stays the
    // same: 1.500 becomes 1.5, while 1500 at scale 0 stays as it is. Zero ends at scale 0.
    static Decimal withoutTrailingZeros(const Decimal& d) {
        Magnitude m = magnitude(d);
        int scale = d.m_scale;
        while (scale > 0) {
            Magnitude q, r;
            divide(m, {0, 10}, q, r);
            if (!r.isZero())
                break;
            m = q;
            --scale;
        }
        return make(m, scale, d.m_negative);
    }

    // Multiplies the magnitudes and adds the scales, with no rounding. False when the scale passes
    // kMaxScale or the magnitude overflows; operator* then tries again with shorter operands.
    static bool product(const Decimal& a, const Decimal& b, Decimal& out) {
        Magnitude m;
        const int scale = a.m_scale + b.m_scale;
        if (scale > Decimal::kMaxScale || !multiply(magnitude(a), magnitude(b), m))
            return false;
        out = make(m, scale, a.m_negative != b.m_negative);
        return true;
    }

    // Going to more decimals appends zeros and may overflow; going to fewer divides by a power of
    // ten and rounds. The rule works on the magnitude and the sign is put back afterwards, so
    // negative values round as mirror images of positive ones. `out` is written only on success.
    static bool rescale(const Decimal& d, int scale, Rounding rounding, Decimal& out) {
        if (scale < 0 || scale > Decimal::kMaxScale)
            return false;
        Magnitude m;
        if (scale >= d.m_scale) {
            if (!scaleUp(magnitude(d), scale - d.m_scale, m))
                return false;
        } else {
            const Magnitude& divisor = powersOfTen()[d.m_scale - scale];
            Magnitude remainder;
            divide(magnitude(d), divisor, m, remainder);
            if (!roundQuotient(m, remainder, divisor, rounding))
                return false;
        }
        out = make(m, scale, d.m_negative);
        return true;
    }

    // Computes one integer division whose quotient is already at the wanted scale. The caller has
    // ruled out a zero divisor and a scale out of range.
    static bool quotient(const Decimal& a, const Decimal& b, int scale, Rounding rounding, Decimal& out) {
        // a/b × 10^scale = A × 10^(sb + scale - sa) / B
        const int shift = b.m_scale + scale - a.m_scale;
        // A negative shift enlarges the denominator instead of cutting the numerator, so no digit
        // is lost before rounding. 1.2345 / 1 at scale 2 has shift -2 and divides 12345 by 100:
        // 123 remainder 45, so 1.23.
        Magnitude numerator = magnitude(a), denominator = magnitude(b);
        if (shift >= 0 ? !scaleUp(numerator, shift, numerator) : !scaleUp(denominator, -shift, denominator))
            return false;
        Magnitude q, r;
        divide(numerator, denominator, q, r);
        if (!roundQuotient(q, r, denominator, rounding))
            return false;
        out = make(q, scale, a.m_negative != b.m_negative);
        return true;
    }

    // `digits` (ASCII, leading zeros allowed) × 10^-fractionDigits, rounded to `scale` decimals, or
    // exact at max(fractionDigits, 0) decimals when `scale` is negative.
    static bool fromDigits(bool negative, const char* digits, int count, int fractionDigits, int scale,
                           Rounding rounding, Decimal& out) {
        if (scale < 0)
            scale = std::max(fractionDigits, 0);
        // Only the upper limit needs a check, since a negative scale has just been replaced.
        if (scale > Decimal::kMaxScale)
            return false;
        // For 0.615 at scale 2 the digits are 615 with three fraction digits, so one is dropped
        // and two are kept. For 0.005 at scale 0, `keep` is 1 - 3 = -2: nothing is kept and both
        // reading loops are skipped.
        const int drop = fractionDigits - scale; // digits to drop (> 0) or zeros to append (< 0)
        const int keep = drop > 0 ? count - drop : count;
        Magnitude m;
        int i = 0;
        // Up to 19 digits fit one word; a double's shortest form always does.
        for (; i < keep && i < 19; ++i)
            m.low = m.low * 10 + quint64(digits[i] - '0');
        // From the twentieth digit on, each step uses the checked 128-bit operations. Leading
        // zeros leave the value at zero, so they never cause an overflow here.
        for (; i < keep; ++i)
            if (!multiply(m, {0, 10}, m) || !add(m, {0, quint64(digits[i] - '0')}, m))
                return false;
        if (drop < 0 && !scaleUp(m, -drop, m))
            return false;
        if (drop > 0) {
            // The dropped digits, with the zeros between the point and the first digit when
            // every digit is dropped: the first decides, the rest only whether it is a tie.
            const int first = keep;
            // A negative index means the first dropped position is one of the implied zeros before
            // the digits, as in 0.005 at scale 0, so the value is below half and rounds down.
            const char lead = first >= 0 ? digits[first] : '0';
            bool rest = false;
            for (int k = std::max(first + 1, 0); k < count && !rest; ++k)
                rest = digits[k] != '0';
            // Above half goes up, and so does a 5 followed by anything nonzero. An exact tie goes
            // up under HalfUp, or when the kept number is odd: 0.5 at scale 0 gives 0 half-even
            // and 1 half-up.
            const bool up =
                lead > '5' || (lead == '5' && (rest || rounding == Rounding::HalfUp || m.isOdd()));
            if (up && !add(m, {0, 1}, m))
                return false;
        }
        out = make(m, scale, negative);
        return true;
    }

    // Rounds the shortest decimal text that reads back as the same double, not its binary
    // expansion. So 0.615 counts as an exact half at two decimals, although the stored double is
    // not exactly 0.615.
    static bool fromDouble(double value, int scale, Rounding rounding, Decimal& out) {
        if (!std::isfinite(value))
            return false;
        char buf[64];
        // Without a precision argument, to_chars writes the shortest form that reads back exactly,
        // at most 17 digits for a double, which fits both buffers. It ignores the locale, so the
        // point and exponent have a fixed form.
        const auto res =
            std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
        char digits[24];
        int count = 0;
        const char* p = buf;
        for (; p < res.ptr && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                digits[count++] = *p;
        int exponent = 0;
        // from_chars does not accept a leading plus, so it is skipped; a minus is read as part of
        // the number. 1200 is written 1.2e+03: digits 12, exponent 3, so the fraction digit count
        // below is -2 and two zeros are appended.
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
        // d.ddd × 10^exponent = ddd × 10^(exponent - count + 1)
        return fromDigits(std::signbit(value), digits, count, count - 1 - exponent, scale, rounding, out);
    }

    // Sign, digits, one optional decimal separator; with `thousands` set, groups of three
    // separated by it in the integer part.
    static bool parse(QStringView text, QChar decimalSeparator, QChar thousands, Decimal& out,
                      bool& tooLong) {
        // Tells the caller why false came back: true when the text is a well-formed number that
        // does not fit, false when it is not a number. The two get different messages.
        tooLong = false;
        qsizetype i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            negative = text[i++] == u'-';
        QByteArray digits;
        digits.reserve(text.size());
        int groupLength = 0;
        bool grouped = false;
        // The decimal separator is tested before the thousands separator, so it ends the integer
        // part even if both are the same character.
        for (; i < text.size() && text[i] != decimalSeparator; ++i) {
            const QChar c = text[i];
            // A null `thousands` turns grouping off, and the separator is then rejected like any
            // other stray character.
            if (!thousands.isNull() && c == thousands) {
                // The first group has one to three digits and each later one exactly three:
                // "1.234.567" passes, while "1234.567", "1..234" and ".123" fail when the dot is
                // the thousands separator.
                if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3))
                    return false;
                grouped = true;
                groupLength = 0;
                continue;
            }
            if (c < u'0' || c > u'9')
                return false;
            digits.append(char(c.unicode()));
            ++groupLength;
        }
        // The last group has no separator after it, so it is checked here; this rejects "1.23"
        // when the dot separates thousands. Text without separators may have an integer part of
        // any length.
        if (grouped && groupLength != 3)
            return false;
        int fraction = 0;
        if (i < text.size()) {
            for (++i; i < text.size(); ++i) {
                const QChar c = text[i];
                if (c < u'0' || c > u'9')
                    return false;
                digits.append(char(c.unicode()));
                ++fraction;
            }
        }
        // A lone sign, a lone separator or an empty text gets this far without a digit. A missing
        // digit on just one side of the separator is accepted, as in ".5" and "7.".
        if (digits.isEmpty())
            return false;
        // The scale -1 keeps every decimal as typed, so no digit is dropped and the rounding rule
        // has no effect.
        if (!fromDigits(negative, digits.constData(), int(digits.size()), fraction, -1, Rounding::HalfEven,
                        out)) {
            tooLong = true;
            return false;
        }
        return true;
    }

    static Decimal parseOrThrow(QStringView text, QChar decimalSeparator, QChar thousands) {
        Decimal d;
        bool tooLong = false;
        if (!parse(text, decimalSeparator, thousands, d, tooLong)) {
            if (tooLong)
                throwRange(QLatin1Char('\'') + cutForMessage(text) + QLatin1Char('\''));
            throw ConversionError(QStringLiteral("'%1' não é um número válido").arg(cutForMessage(text)));
        }
        return d;
    }
};

Decimal Decimal::fromInteger(qint64 value) {
    return fromScaled(value, 0);
}

Decimal Decimal::fromScaled(qint64 units, int scale) {
    if (scale < 0 || scale > kMaxScale)
        throw ConversionError(QStringLiteral("Escala %1 inválida para um número decimal").arg(scale));
    // Negating in unsigned arithmetic also works for the lowest qint64, whose positive counterpart
    // does not fit a signed 64-bit integer.
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    return DecimalAccess::make({0, magnitude}, scale, units < 0);
}

Decimal Decimal::fromDouble(double value) {
    if (auto d = tryFromDouble(value))
        return *d;
    throwRange(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

Decimal Decimal::fromDouble(double value, int scale, Rounding rounding) {
    if (auto d = tryFromDouble(value, scale, rounding))
        return *d;
    throwRange(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

std::optional<Decimal> Decimal::tryFromDouble(double value) {
    Decimal d;
    if (!DecimalAccess::fromDouble(value, -1, Rounding::HalfEven, d))
        return std::nullopt;
    return d;
}

std::optional<Decimal> Decimal::tryFromDouble(double value, int scale, Rounding rounding) {
    Decimal d;
    // A negative scale is refused here because the inner function takes it as a request for the
    // exact form and would return an unrounded value.
    if (scale < 0 || !DecimalAccess::fromDouble(value, scale, rounding, d))
        return std::nullopt;
    return d;
}

Decimal Decimal::parse(QStringView text, QChar decimalSeparator) {
    return DecimalAccess::parseOrThrow(text, decimalSeparator, QChar());
}

Decimal Decimal::parseLocal(QStringView text, const RegionalSettings& settings) {
    // Blanks are trimmed here because the parser rejects them. The error message therefore quotes
    // the trimmed text.
    return DecimalAccess::parseOrThrow(text.trimmed(), settings.decimalSeparator, settings.thousandSeparator);
}

std::optional<Decimal> Decimal::tryParse(QStringView text, QChar decimalSeparator) {
    Decimal d;
    bool tooLong = false;
    if (!DecimalAccess::parse(text, decimalSeparator, QChar(), d, tooLong))
        return std::nullopt;
    return d;
}

std::optional<Decimal> Decimal::tryParseLocal(QStringView text, const RegionalSettings& settings) {
    Decimal d;
    bool tooLong = false;
    if (!DecimalAccess::parse(text.trimmed(), settings.decimalSeparator, settings.thousandSeparator, d,
                              tooLong))
        return std::nullopt;
    return d;
}

Decimal Decimal::operator-() const {
    return DecimalAccess::make(DecimalAccess::magnitude(*this), m_scale, !m_negative);
}

Decimal Decimal::abs() const {
    return DecimalAccess::make(DecimalAccess::magnitude(*this), m_scale, false);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    return DecimalAccess::sum(a, b, false);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return DecimalAccess::sum(a, b, true);
}

// The first attempt keeps the scale as the sum of both scales. The second runs only when that
// fails and gives the same value with fewer decimals: two factors of 1.5 written at scale 20 would
// need scale 40, but trimmed they give 2.25.
Decimal operator*(const Decimal& a, const Decimal& b) {
    Decimal out;
    if (DecimalAccess::product(a, b, out))
        return out;
    // Trailing zeros cost digits but carry no value: the product may fit without them.
    if (DecimalAccess::product(DecimalAccess::withoutTrailingZeros(a), DecimalAccess::withoutTrailingZeros(b),
                               out))
        return out;
    throwRange(QStringLiteral("%1 × %2").arg(a.toString(), b.toString()));
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
    // Different signs settle the order without scaling. From here on both values have the same
    // sign, and after the zero test neither is zero.
    if (a.signum() != b.signum())
        return a.signum() < b.signum() ? -1 : 1;
    if (a.isZero())
        return 0;
    Magnitude ma = DecimalAccess::magnitude(a), mb = DecimalAccess::magnitude(b);
    int magnitudeOrder = 0;
    // Only the side with fewer decimals is scaled up, so 1.5 against 1.50 compares 150 with 150.
    if (a.m_scale < b.m_scale) {
        // When the scaled-up magnitude overflows it exceeds every magnitude, so a is larger.
        magnitudeOrder = scaleUp(ma, b.m_scale - a.m_scale, ma) ? compareMagnitudes(ma, mb) : 1;
    } else {
        magnitudeOrder = scaleUp(mb, a.m_scale - b.m_scale, mb) ? compareMagnitudes(ma, mb) : -1;
    }
    // Between two negative values the larger magnitude is the smaller number, so the order flips.
    return a.m_negative ? -magnitudeOrder : magnitudeOrder;
}

Decimal Decimal::rescaled(int scale, Rounding rounding) const {
    Decimal out;
    if (!DecimalAccess::rescale(*this, scale, rounding, out))
        throwRange(toString() + QStringLiteral(" em %1 decimais").arg(scale));
    return out;
}

Decimal Decimal::divided(qint64 divisor, int scale, Rounding rounding) const {
    return divided(fromInteger(divisor), scale, rounding);
}

Decimal Decimal::divided(const Decimal& divisor, int scale, Rounding rounding) const {
    // The zero test must come before the division, which needs a nonzero divisor. Each check here
    // has its own message, so only an overflow is reported as out of range.
    if (divisor.isZero())
        throw ConversionError(QStringLiteral("Divisão de %1 por zero").arg(toString()));
    if (scale < 0 || scale > kMaxScale)
        throw ConversionError(QStringLiteral("Escala %1 inválida para um número decimal").arg(scale));
    Decimal out;
    if (!DecimalAccess::quotient(*this, divisor, scale, rounding, out))
        throwRange(QStringLiteral("%1 / %2").arg(toString(), divisor.toString()));
    return out;
}

bool Decimal::toScaled(int scale, qint64& out, Rounding rounding) const {
    Decimal r;
    if (!DecimalAccess::rescale(*this, scale, rounding, r))
        return false;
    const Magnitude m = DecimalAccess::magnitude(r);
    // The negative side of qint64 reaches one further than the positive side, so a magnitude of
    // 2^63 is accepted only with a minus sign.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (r.m_negative ? 1 : 0);
    if (m.high != 0 || m.low > limit)
        return false;
    // Negating while still unsigned avoids overflow for 2^63; the conversion then gives the lowest
    // qint64.
    out = r.m_negative ? qint64(0 - m.low) : qint64(m.low);
    return true;
}

double Decimal::toDouble() const {
    // Both operands exact as doubles: one correctly rounded division gives the nearest double.
    static constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Every integer up to 2^53 and every power of ten up to 10^22 is an exact double. Outside
    // these limits a division could round twice, so the value takes the slower way through text.
    if (m_high == 0 && m_low <= (quint64(1) << 53) && m_scale <= 22) {
        const double magnitude = double(m_low) / kExactPowers[m_scale];
        return m_negative ? -magnitude : magnitude;
    }
    // toString writes a point whatever the regional settings, which is the form from_chars reads,
    // and from_chars rounds to the nearest double.
    const QByteArray text = toString().toLatin1();
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

// Collects the digits lowest first, then writes them in reverse. A 128-bit value has at most 39
// digits, so five chunks of nine, 45 characters, fit the buffer. The loop runs at least once, so
// zero still yields digits.
QString Decimal::toString() const {
    // Nine digits at a time from the low end.
    char digits[48];
    int count = 0;
    Magnitude m = DecimalAccess::magnitude(*this);
    do {
        Magnitude q, r;
        divide(m, {0, 1000000000u}, q, r);
        quint64 chunk = r.low;
        for (int i = 0; i < 9; ++i) {
            digits[count++] = char('0' + chunk % 10);
            chunk /= 10;
        }
        m = q;
    } while (!m.isZero());
    // Every chunk is written with nine digits, so the highest one leaves zeros in front; one digit
    // is kept for the value zero.
    while (count > 1 && digits[count - 1] == '0')
        --count;
    // Pads until there is a digit before the point: 5 at scale 2 grows from one digit to three and
    // prints as 0.05.
    while (count <= m_scale)
        digits[count++] = '0';
    QString out;
    out.reserve(count + 2);
    if (m_negative)
        out.append(u'-');
    for (int i = count - 1; i >= 0; --i) {
        out.append(QLatin1Char(digits[i]));
        // Index i has i digits after it, so the point follows the digit at index m_scale. At scale
        // 0 that is the last digit, and no point is written.
        if (i == m_scale && i > 0)
            out.append(u'.');
    }
    return out;
}

QString Decimal::format(QStringView mask, const RegionalSettings& settings) const {
    return formatFloat(mask, *this, settings);
}

} // namespace varnelo::text
