/*
 * Carries out arithmetic, comparison and rounding on values of mixed kinds. Operands are first
 * brought to a common footing, mostly through numeric(), which turns a text into a number.
 * Addition, subtraction and multiplication then try 64-bit integers, next decimals and last
 * doubles, so an overflow or a missing decimal result widens to a Float instead of failing.
 * Division by zero is the error raised here. The functions share no state and return new values.
 */
#include "platform/report/expression/valuearithmetic.h"

#include "platform/report/template/reporterror.h"

#include <cmath>
#include <limits>

namespace varnelo::report {

namespace {

using Kind = ReportValue::Kind;

// Null and Boolean count as exact, so combining them with an Integer or a Decimal does not force
// the result into a double.
bool isExact(const ReportValue& v) {
    return v.kind() == Kind::Integer || v.kind() == Kind::Decimal || v.kind() == Kind::Boolean || v.isNull();
}

bool bothIntegers(const ReportValue& a, const ReportValue& b) {
    auto whole = [](const ReportValue& v) {
        return v.kind() == Kind::Integer || v.kind() == Kind::Boolean || v.isNull();
    };
    return whole(a) && whole(b);
}

// A text that reads as a number takes part as that number.
ReportValue numeric(const ReportValue& v) {
    if (v.kind() != Kind::Text) {
        return v;
    }
    // A whole number that fits becomes an Integer, so "12" takes the integer route and "12.5" the
    // decimal one; a text that is no number ends as a Float.
    if (auto d = decimalFromString(v.textRef())) {
        if (d->scale() == 0) {
            if (auto i = decimalToInteger(*d)) {
                return ReportValue::integer(*i);
            }
        }
        return ReportValue::decimal(*d);
    }
    return ReportValue::floating(v.toDouble());
}

ReportValue fromDouble(double d) {
    return ReportValue::floating(d);
}

} // namespace

ReportValue ValueArithmetic::add(const ReportValue& a, const ReportValue& b) {
    // Text wins over the other kinds, so "2" + 3 gives "23", while subtract() turns the same "2"
    // into a number and gives -1.
    if (a.kind() == Kind::Text || b.kind() == Kind::Text) {
        return ReportValue::text(a.toText() + b.toText());
    }
    if (a.kind() == Kind::DateTime || b.kind() == Kind::DateTime) {
        // The operands are added as doubles and the sum is converted back, so the result is a
        // DateTime whichever side held one.
        ReportValue sum = ReportValue::floating(a.toDouble() + b.toDouble());
        return ReportValue::dateTime(sum.toDateTime());
    }
    if (bothIntegers(a, b)) {
        std::int64_t r = 0;
        // The builtin reports overflow, which in plain signed arithmetic would be undefined;
        // 9223372036854775807 + 1 therefore comes back as a Float.
        if (!__builtin_add_overflow(a.toInteger(), b.toInteger(), &r)) {
            return ReportValue::integer(r);
        }
        return fromDouble(a.toDouble() + b.toDouble());
    }
    if (isExact(a) && isExact(b)) {
        if (auto d = decimalAdd(a.toDecimal(), b.toDecimal())) {
            return ReportValue::decimal(*d);
        }
    }
    return fromDouble(a.toDouble() + b.toDouble());
}

ReportValue ValueArithmetic::subtract(const ReportValue& a0, const ReportValue& b0) {
    ReportValue a = numeric(a0), b = numeric(b0);
    // Two DateTimes give their distance as a Float, and a DateTime less a number stays a DateTime.
    // A number less a DateTime falls to the last line and is a Float.
    if (a.kind() == Kind::DateTime && b.kind() == Kind::DateTime) {
        return fromDouble(a.toDouble() - b.toDouble());
    }
    if (a.kind() == Kind::DateTime) {
        return ReportValue::dateTime(ReportValue::floating(a.toDouble() - b.toDouble()).toDateTime());
    }
    if (bothIntegers(a, b)) {
        std::int64_t r = 0;
        if (!__builtin_sub_overflow(a.toInteger(), b.toInteger(), &r)) {
            return ReportValue::integer(r);
        }
        return fromDouble(a.toDouble() - b.toDouble());
    }
    if (isExact(a) && isExact(b)) {
        if (auto d = decimalSubtract(a.toDecimal(), b.toDecimal())) {
            return ReportValue::decimal(*d);
        }
    }
    return fromDouble(a.toDouble() - b.toDouble());
}

ReportValue ValueArithmetic::multiply(const ReportValue& a0, const ReportValue& b0) {
    ReportValue a = numeric(a0), b = numeric(b0);
    if (bothIntegers(a, b)) {
        std::int64_t r = 0;
        if (!__builtin_mul_overflow(a.toInteger(), b.toInteger(), &r)) {
            return ReportValue::integer(r);
        }
        return fromDouble(a.toDouble() * b.toDouble());
    }
    if (isExact(a) && isExact(b)) {
        if (auto d = decimalMultiply(a.toDecimal(), b.toDecimal())) {
            return ReportValue::decimal(*d);
        }
    }
    return fromDouble(a.toDouble() * b.toDouble());
}

ReportValue ValueArithmetic::divide(const ReportValue& a0, const ReportValue& b0) {
    ReportValue a = numeric(a0), b = numeric(b0);
    double divisor = b.toDouble();
    // A Null divisor counts as zero and throws too.
    if (divisor == 0) {
        throw ReportError(QStringLiteral("Divisão por zero"));
    }
    double q = a.toDouble() / divisor;
    if (isExact(a) && isExact(b)) {
        // A quotient that is exact in few digits stays exact (15 / 100 is 0,15); 1 / 3 is a float.
        if (auto d = decimalFromDouble(q)) {
            // Multiplying back proves the quotient: 0.15 * 100 equals 15, whereas a rounded third
            // times 3 misses 1. A whole quotient is a Decimal as well, not an Integer, so 6 / 2 is
            // the Decimal 3.
            auto back = decimalMultiply(*d, b.toDecimal());
            if (back && decimalCompare(*back, a.toDecimal()) == 0) {
                return ReportValue::decimal(*d);
            }
        }
    }
    return fromDouble(q);
}

ReportValue ValueArithmetic::intDivide(const ReportValue& a0, const ReportValue& b0) {
    std::int64_t b = numeric(b0).toInteger();
    if (b == 0) {
        throw ReportError(QStringLiteral("Divisão por zero"));
    }
    std::int64_t a = numeric(a0).toInteger();
    // The one quotient that does not fit 64 bits: the minimum divided by -1 would overflow, so it
    // is returned as a Float.
    if (a == std::numeric_limits<std::int64_t>::min() && b == -1) {
        return fromDouble(-double(a));
    }
    // C++ division truncates toward zero: -7 by 2 gives -3.
    return ReportValue::integer(a / b);
}

ReportValue ValueArithmetic::modulo(const ReportValue& a0, const ReportValue& b0) {
    std::int64_t b = numeric(b0).toInteger();
    if (b == 0) {
        throw ReportError(QStringLiteral("Divisão por zero"));
    }
    std::int64_t a = numeric(a0).toInteger();
    // Any remainder by -1 is zero, and returning early avoids the minimum % -1, which is
    // undefined. Otherwise the sign follows the dividend: -7 modulo 2 is -1.
    if (b == -1) {
        return ReportValue::integer(0);
    }
    return ReportValue::integer(a % b);
}

ReportValue ValueArithmetic::negate(const ReportValue& a0) {
    ReportValue a = numeric(a0);
    switch (a.kind()) {
    case Kind::Integer:
        // The 64-bit minimum has no positive counterpart, so its negation has to be a Float.
        if (a.toInteger() != std::numeric_limits<std::int64_t>::min()) {
            return ReportValue::integer(-a.toInteger());
        }
        return fromDouble(-a.toDouble());
    case Kind::Decimal:
        return ReportValue::decimal(-a.toDecimal());
    case Kind::Null:
        return ReportValue::integer(0);
    default:
        return fromDouble(-a.toDouble());
    }
}

int ValueArithmetic::compare(const ReportValue& a, const ReportValue& b) {
    if (a.isNull() && b.isNull()) {
        return 0;
    }
    // Two texts are compared by character code, so "10" orders before "9". The result is reduced
    // to its sign because QString::compare() may return other numbers.
    if (a.kind() == Kind::Text && b.kind() == Kind::Text) {
        int c = QString::compare(a.textRef(), b.textRef());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if ((a.kind() == Kind::Text && !a.isNull()) || (b.kind() == Kind::Text && !b.isNull())) {
        // A text against a number: as numbers when the text reads as one, else as texts.
        const ReportValue& t = a.kind() == Kind::Text ? a : b;
        if (!decimalFromString(t.textRef()) && !(b.isNull() || a.isNull())) {
            int c = QString::compare(a.toText(), b.toText());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        // Against a text, Null stands for the empty text; against a number it goes on to the
        // numeric comparison below as zero.
        if (a.isNull() || b.isNull()) {
            int c = QString::compare(a.toText(), b.toText());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
    }
    ReportValue x = numeric(a), y = numeric(b);
    // Comparing as decimals keeps large integers apart that a double, exact for whole numbers only
    // up to 2^53, could merge.
    if (isExact(x) && isExact(y)) {
        return decimalCompare(x.toDecimal(), y.toDecimal());
    }
    double p = x.toDouble(), q = y.toDouble();
    return p < q ? -1 : (p > q ? 1 : 0);
}

ReportValue ValueArithmetic::round(const ReportValue& a0) {
    ReportValue a = numeric(a0);
    if (a.kind() == Kind::Integer || a.isNull()) {
        return ReportValue::integer(a.toInteger());
    }
    if (a.kind() == Kind::Decimal) {
        if (auto q = decimalRoundToInteger(a.toDecimal())) {
            return ReportValue::integer(*q);
        }
    }
    double v = a.toDouble();
    // Casting a double outside the 64-bit range, which ends near 9.22e18, is undefined, so such
    // values, infinities and NaN stay Floats.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) {
        return ReportValue::floating(v);
    }
    // nearbyint() follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
    // gives 4.
    return ReportValue::integer(static_cast<std::int64_t>(std::nearbyint(v)));
}

ReportValue ValueArithmetic::roundTo(const ReportValue& a0, int decimals) {
    ReportValue a = numeric(a0);
    // A negative count becomes 0, so there is no rounding to tens or hundreds.
    decimals = std::clamp(decimals, 0, 15);
    if (a.kind() == Kind::Integer || a.isNull()) {
        return ReportValue::integer(a.toInteger());
    }
    ReportDecimal d =
        a.kind() == Kind::Decimal ? a.toDecimal() : decimalFromDouble(a.toDouble()).value_or(ReportDecimal());
    // A Decimal stays a Decimal and the other kinds that get here return as Float. If
    // decimalRound() has no result, the operand comes back unrounded.
    if (auto r = decimalRound(d, decimals)) {
        return a.kind() == Kind::Decimal ? ReportValue::decimal(*r)
                                         : ReportValue::floating(decimalToDouble(*r));
    }
    return a;
}

} // namespace varnelo::report
