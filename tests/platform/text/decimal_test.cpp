/*
 * Checks Decimal, an exact decimal number kept as whole units and a scale, the count of digits
 * after the point. Tables cover products, division, parsing and formatting; single tests cover
 * doubles, 64-bit scaled integers, overflow and comparison. The last test compares arithmetic on
 * pseudo-random numbers with a reference written on native 128-bit integers. Results are mostly
 * compared as text, because toString shows the scale too, while equality between Decimals ignores
 * it. Whatever does not fit must be refused, never returned as a wrong value.
 */
#include "platform/text/conversionerror.h"
#include "platform/text/decimal.h"
#include "platform/text/numberformat.h"
#include "tests/platform/text/qstringprinter.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace varnelo::text {
// Must stand in Decimal's own namespace, since GoogleTest finds PrintTo through the argument's
// type.
inline void PrintTo(const Decimal& value, std::ostream* os) {
    *os << value.toString().toStdString();
}
} // namespace varnelo::text

using namespace varnelo::text;

namespace {

// Parses the plain form with a point. A malformed constant in a table throws and fails its test,
// so it cannot pass unnoticed.
Decimal dec(const char* text) {
    return Decimal::parse(QString::fromLatin1(text));
}

// ---- exact products, rescaled by each rule ----

struct ProductCase {
    const char* name;
    const char* a;
    const char* b;
    // The product before rounding. Its scale is normally the sum of both scales: 8.20 × 0.075 has
    // 2 + 3 = 5 decimals, hence 0.61500.
    const char* exact;
    int scale;
    // Expected text when a tie goes to the even last digit: 16.185 becomes 16.18.
    const char* halfEven;
    // Expected text when a tie goes away from zero: 16.185 becomes 16.19, and -0.125 becomes
    // -0.13.
    const char* halfUp;
};

// Stable test names: a case prints as its name.
void PrintTo(const ProductCase& c, std::ostream* os) {
    *os << c.name;
}

class DecimalProduct : public ::testing::TestWithParam<ProductCase> {};

TEST_P(DecimalProduct, IsExactAndRoundsByTheRule) {
    const ProductCase& c = GetParam();
    // Multiplication itself does not round; both rules are applied to the same exact product, so a
    // difference between them comes from rescaled alone.
    const Decimal product = dec(c.a) * dec(c.b);
    EXPECT_EQ(product.toString(), QString::fromLatin1(c.exact));
    EXPECT_EQ(product.rescaled(c.scale, Rounding::HalfEven).toString(), QString::fromLatin1(c.halfEven));
    EXPECT_EQ(product.rescaled(c.scale, Rounding::HalfUp).toString(), QString::fromLatin1(c.halfUp));
}

// The ties matter most here, as only there do the two rules part. A value that rounds to zero must
// lose its minus sign, and a larger scale than the product has is filled with zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalProduct,
    ::testing::Values(ProductCase{"cat_7_5_percent", "8.20", "0.075", "0.61500", 2, "0.62", "0.62"},
                      ProductCase{"rate_97_5_percent", "16.60", "0.975", "16.18500", 2, "16.18", "16.19"},
                      ProductCase{"tie_down_to_even", "2.345", "1", "2.345", 2, "2.34", "2.35"},
                      ProductCase{"negative_tie", "-0.125", "1", "-0.125", 2, "-0.12", "-0.13"},
                      ProductCase{"above_half", "0.1251", "1", "0.1251", 2, "0.13", "0.13"},
                      ProductCase{"carry_into_units", "9.995", "1", "9.995", 2, "10.00", "10.00"},
                      ProductCase{"rounds_to_zero_without_sign", "-0.004", "1", "-0.004", 2, "0.00", "0.00"},
                      ProductCase{"quantity_times_price", "12", "3.99", "47.88", 2, "47.88", "47.88"},
                      ProductCase{"padding", "1.5", "2", "3.0", 3, "3.000", "3.000"},
                      // 10^20 × 10^20 at scale 18 each needs the trailing zeros dropped to fit
                      ProductCase{"trailing_zeros_dropped", "100.000000000000000000",
                                  "100.000000000000000000", "10000", 0, "10000", "10000"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- division to a scale ----

struct DivisionCase {
    const char* name;
    const char* dividend;
    const char* divisor;
    // The number of decimals in the quotient, which does not depend on the scales of the operands:
    // 10.00 / 0.075 at scale 4 gives 133.3333.
    int scale;
    Rounding rounding;
    const char* expected;
};

void PrintTo(const DivisionCase& c, std::ostream* os) {
    *os << c.name;
}

class DecimalDivision : public ::testing::TestWithParam<DivisionCase> {};

// The quotient is rounded once, from its exact value: 1 / 8 = 0.125 is a tie at scale 2 and gives
// 0.12 or 0.13 by the rule, and 1.00 / -4 = -0.25 gives -0.3 at scale 1 with HalfUp.
TEST_P(DecimalDivision, RoundsTheQuotient) {
    const DivisionCase& c = GetParam();
    EXPECT_EQ(dec(c.dividend).divided(dec(c.divisor), c.scale, c.rounding).toString(),
              QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecimalDivision,
    ::testing::Values(DivisionCase{"instalment_of_three", "100.00", "3", 2, Rounding::HalfEven, "33.33"},
                      DivisionCase{"two_thirds", "200.00", "3", 2, Rounding::HalfEven, "66.67"},
                      DivisionCase{"negative_instalment", "-100.00", "3", 2, Rounding::HalfEven, "-33.33"},
                      DivisionCase{"eighth_even", "1", "8", 2, Rounding::HalfEven, "0.12"},
                      DivisionCase{"eighth_up", "1", "8", 2, Rounding::HalfUp, "0.13"},
                      DivisionCase{"by_a_rate", "10.00", "0.075", 4, Rounding::HalfEven, "133.3333"},
                      DivisionCase{"negative_divisor", "1.00", "-4", 1, Rounding::HalfUp, "-0.3"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DecimalDivision, ByAnIntegerAndByZero) {
    EXPECT_EQ(dec("100.00").divided(3, 2).toString(), QStringLiteral("33.33"));
    EXPECT_THROW(dec("1").divided(0, 2), ConversionError);
    // Zero is recognised at any scale, not only when written as a plain 0.
    EXPECT_THROW(dec("1").divided(dec("0.00"), 2), ConversionError);
}

// ---- reading text ----

struct ParseCase {
    const char* name;
    const char16_t* text;
    bool local;           // Brazilian form through parseLocal, else parse with "."
    // The text also fixes the scale: "0007.010" must give "7.010", with leading zeros dropped and
    // trailing ones kept.
    const char* expected; // nullptr: refused
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class DecimalParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DecimalParse, ReadsOrRefuses) {
    const ParseCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // Wrapped in a lambda so that one call serves both branches and the exception arises inside
    // the try block.
    auto read = [&] {
        return c.local ? Decimal::parseLocal(text, RegionalSettings::brazilian()) : Decimal::parse(text);
    };
    if (c.expected) {
        EXPECT_EQ(read().toString(), QString::fromLatin1(c.expected));
    } else {
        try {
            read();
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const ConversionError& e) {
            // Only the first 20 characters must appear in the message, which leaves it free to
            // shorten a long input such as the 40-digit case.
            EXPECT_TRUE(e.message().contains(text.left(20))) << e.message().toStdString();
        }
    }
}

// In the Brazilian form points are accepted only between full groups of three digits before the
// comma. "1.234" is therefore 1234, and "1.5" is refused instead of being read as 15 or as one and
// a half. Blanks around the text are accepted there but not in the plain form, and digits of other
// scripts are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalParse,
    ::testing::Values(
        ParseCase{"plain", u"-12.50", false, "-12.50"}, ParseCase{"plus", u"+3", false, "3"},
        ParseCase{"only_decimals", u".5", false, "0.5"}, ParseCase{"only_point", u"7.", false, "7"},
        ParseCase{"leading_zeros", u"0007.010", false, "7.010"}, ParseCase{"empty", u"", false, nullptr},
        ParseCase{"sign_alone", u"-", false, nullptr}, ParseCase{"point_alone", u".", false, nullptr},
        ParseCase{"letter", u"1x", false, nullptr}, ParseCase{"blank_inside", u"1 2", false, nullptr},
        ParseCase{"blank_around_plain", u" 1", false, nullptr}, ParseCase{"exponent", u"1e3", false, nullptr},
        ParseCase{"two_points", u"1.2.3", false, nullptr},
        ParseCase{"comma_in_plain", u"1,5", false, nullptr},
        ParseCase{"arabic_digit", u"\u0661", false, nullptr},
        ParseCase{"too_many_digits", u"1234567890123456789012345678901234567890", false, nullptr},
        ParseCase{"brazilian_grouped", u"1.234,56", true, "1234.56"},
        ParseCase{"brazilian_ungrouped", u"1234,56", true, "1234.56"},
        ParseCase{"brazilian_millions", u"12.345.678,9", true, "12345678.9"},
        ParseCase{"brazilian_blanks_and_sign", u"  -0,5 ", true, "-0.5"},
        ParseCase{"brazilian_grouped_whole", u"1.234", true, "1234"},
        ParseCase{"brazilian_short_group", u"1.23,4", true, nullptr},
        ParseCase{"brazilian_long_first_group", u"1234.567,8", true, nullptr},
        ParseCase{"brazilian_point_as_decimal", u"1.5", true, nullptr},
        ParseCase{"brazilian_group_after_comma", u"1,234.5", true, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- doubles ----

TEST(DecimalFromDouble, TakesTheShortestFormAndRefusesWhatCannotBeExact) {
    // 0.1 has no exact binary value; the conversion takes the shortest decimal text that gives the
    // same double back, not the long binary expansion.
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(Decimal::fromDouble(2.675).toString(), QStringLiteral("2.675"));
    EXPECT_EQ(Decimal::fromDouble(1e-7).toString(), QStringLiteral("0.0000001"));
    EXPECT_EQ(Decimal::fromDouble(-1234.5).toString(), QStringLiteral("-1234.5"));
    EXPECT_EQ(Decimal::fromDouble(1e20).toString(), QStringLiteral("100000000000000000000"));
    // A double can be minus zero, a Decimal cannot: the sign is dropped.
    const Decimal negativeZero = Decimal::fromDouble(-0.0);
    EXPECT_TRUE(negativeZero.isZero());
    EXPECT_FALSE(negativeZero.isNegative());
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), ConversionError);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), ConversionError);
    // 1e300 has too many digits before the point and 1e-300 would need too many after it; both are
    // refused rather than cut.
    EXPECT_THROW(Decimal::fromDouble(1e300), ConversionError);
    EXPECT_THROW(Decimal::fromDouble(1e-300), ConversionError);
    // The try form reports the same refusal as an empty optional. 1e39 lies just above the 128-bit
    // range, which ends near 3.4 × 10^38.
    EXPECT_FALSE(Decimal::tryFromDouble(1e39).has_value());
}

TEST(DecimalFromDouble, RoundedToAScale) {
    // The double nearest to 2.675 is slightly smaller than it, so rounding the binary value would
    // give 2.67. Rounding starts from the short decimal form, a true tie, and gives 2.68.
    EXPECT_EQ(Decimal::fromDouble(2.675, 2, Rounding::HalfUp).toString(), QStringLiteral("2.68"));
    EXPECT_EQ(Decimal::fromDouble(2.665, 2, Rounding::HalfEven).toString(), QStringLiteral("2.66"));
    EXPECT_EQ(Decimal::fromDouble(0.5, 0, Rounding::HalfEven).toString(), QStringLiteral("0"));
    EXPECT_EQ(Decimal::fromDouble(1.5, 0, Rounding::HalfEven).toString(), QStringLiteral("2"));
    // With a scale given, a tiny value may round to zero, although without one it is refused.
    EXPECT_EQ(Decimal::fromDouble(1e-300, 2, Rounding::HalfUp).toString(), QStringLiteral("0.00"));
    EXPECT_EQ(Decimal::fromDouble(0.005, 2, Rounding::HalfUp).toString(), QStringLiteral("0.01"));
    EXPECT_EQ(Decimal::fromDouble(0.0049999, 2, Rounding::HalfUp).toString(), QStringLiteral("0.00"));
    EXPECT_EQ(Decimal::fromDouble(1e20, 4, Rounding::HalfUp).toString(),
              QStringLiteral("100000000000000000000.0000"));
    EXPECT_FALSE(Decimal::tryFromDouble(1e300, 2, Rounding::HalfUp).has_value());
}

TEST(DecimalToDouble, GivesTheNearestDouble) {
    // Compared for equality and not within a tolerance: the result must be the very double the
    // compiler makes from the same literal.
    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
    EXPECT_EQ(dec("-16.185").toDouble(), -16.185);
    EXPECT_EQ(dec("123456789012345678901234567890").toDouble(), 1.2345678901234568e29);
}

// ---- 64-bit scaled integers ----

TEST(DecimalScaled, RoundTripsAndReportsOverflow) {
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 out = 0;
    EXPECT_EQ(Decimal::fromScaled(-1250, 3).toString(), QStringLiteral("-1.250"));
    EXPECT_EQ(Decimal::fromScaled(5, 3).toString(), QStringLiteral("0.005"));
    // The smallest qint64 has a magnitude one above the largest, so negating it in 64 bits would
    // overflow; it has to come through unchanged.
    ASSERT_TRUE(Decimal::fromScaled(kMin, 4).toScaled(4, out));
    EXPECT_EQ(out, kMin);
    ASSERT_TRUE(Decimal::fromScaled(kMax, 0).toScaled(0, out));
    EXPECT_EQ(out, kMax);
    ASSERT_TRUE(dec("12.345").toScaled(2, out, Rounding::HalfUp));
    EXPECT_EQ(out, 1235);
    ASSERT_TRUE(dec("12.345").toScaled(2, out, Rounding::HalfEven));
    EXPECT_EQ(out, 1234);
    // A marker value: the four refused calls that follow must leave out as it was, which is
    // checked after them.
    out = 7;
    // One more decimal multiplies the units by ten, beyond 64 bits.
    EXPECT_FALSE(Decimal::fromScaled(kMax, 0).toScaled(1, out));
    // The sum is a valid Decimal and only the conversion to 64 bits fails.
    EXPECT_FALSE((Decimal::fromScaled(kMax, 0) + dec("1")).toScaled(0, out));
    // 39 and -1 are no valid scales. toScaled answers with false, while fromScaled throws for the
    // same scale below.
    EXPECT_FALSE(dec("1").toScaled(39, out));
    EXPECT_FALSE(dec("1").toScaled(-1, out));
    EXPECT_EQ(out, 7);
    EXPECT_THROW(Decimal::fromScaled(1, 39), ConversionError);
}

TEST(DecimalArithmetic, OverflowIsAnErrorNotAWrongValue) {
    const Decimal big = dec("300000000000000000000000000000000000000"); // 3 × 10^38 < 2^128
    EXPECT_THROW(big + big, ConversionError);
    EXPECT_THROW(big * dec("2"), ConversionError);
    // The units multiply to 1, so they do not overflow. It is the scales that add up to more than
    // a Decimal can have, and there is no trailing zero to drop.
    EXPECT_THROW(dec("0.0000000000000000000000000000000000001") * dec("0.01"), ConversionError);
    // The largest operands are fine as long as the result fits.
    EXPECT_EQ((big - big).toString(), QStringLiteral("0"));
    EXPECT_EQ((-big + big).signum(), 0);
}

TEST(DecimalCompare, EqualValuesAtAnyScale) {
    EXPECT_EQ(dec("1.5"), dec("1.50"));
    EXPECT_LT(dec("-0.01"), dec("0"));
    EXPECT_LT(dec("-2"), dec("-1.99"));
    EXPECT_GT(dec("0.001"), dec("0.0009999999999999999999999999999999999"));
    // Bringing both numbers to one scale would need far more than 128 bits, so the comparison has
    // to cope without a common 128-bit form and must not throw.
    EXPECT_GT(dec("300000000000000000000000000000000000000"), dec("0.0000000000000000000000000000000000001"));
    EXPECT_EQ(dec("0.00"), -dec("0"));
    // Holds exactly here, though the same sum in doubles does not equal 0.3.
    EXPECT_EQ((dec("0.1") + dec("0.2")), dec("0.3"));
}

// ---- formatting ----

struct FormatCase {
    const char* name;
    const char16_t* mask;
    const char* value;
    const char16_t* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class DecimalFormat : public ::testing::TestWithParam<FormatCase> {};

// The value goes to the mask directly. A detour through double would spoil the case with 23
// digits, which keeps its exact units and gives 1234567890123,46.
TEST_P(DecimalFormat, WritesTheBrazilianForm) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(dec(c.value).format(QStringView(c.mask), RegionalSettings::brazilian()),
              QString::fromUtf16(c.expected));
}

// An empty mask writes the value without trailing zeros, so -0.0500 becomes -0,05. A negative
// value that the mask rounds to zero is shown without its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalFormat,
    ::testing::Values(FormatCase{"amount", kAmountMask.utf16(), "1234567.891", u"1.234.567,89"},
                      FormatCase{"negative_amount", kAmountMask.utf16(), "-1234.5", u"-1.234,50"},
                      FormatCase{"small", kAmountMask.utf16(), "0.05", u"0,05"},
                      FormatCase{"zero_scale_3", kAmountMask.utf16(), "0.000", u"0,00"},
                      FormatCase{"mask_rounds_half_away", u"0.00", "0.615", u"0,62"},
                      FormatCase{"negative_to_zero", u"0.00", "-0.001", u"0,00"},
                      FormatCase{"weight", kWeightMask.utf16(), "12.5", u"12,500"},
                      FormatCase{"beyond_a_double", u"0.00", "1234567890123.4567890123", u"1234567890123,46"},
                      FormatCase{"general", u"", "-0.0500", u"-0,05"}),
    [](const auto& row) { return std::string(row.param.name); });

// formatAmount has one overload for Decimal and one for double; both must print the same text for
// ordinary amounts.
TEST(DecimalFormat, AmountAndDoubleAgreeOnExactValues) {
    for (const char* v : {"0", "1", "-1", "1234.5", "0.01", "99999999.99"})
        EXPECT_EQ(formatAmount(dec(v), RegionalSettings::brazilian()),
                  formatAmount(dec(v).toDouble(), RegionalSettings::brazilian()))
            << v;
}

// ---- a sweep against a reference on native 128-bit rationals ----

using Wide = __int128;

// Valid up to n = 38, since 10^39 exceeds a signed 128-bit integer. For zero or a negative n the
// loop does not run and the result is 1, so callers pass positive exponents or handle the sign
// first.
Wide pow10Wide(int n) {
    Wide r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Reference rounding of numerator/denominator (denominator > 0) to a whole number.
Wide roundRational(Wide numerator, Wide denominator, Rounding rounding) {
    // Works on magnitudes and restores the sign at the end, so HalfUp moves away from zero on both
    // sides.
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    Wide q = n / denominator;
    const Wide r = n % denominator;
    // Comparing twice the remainder with the denominator finds a tie without fractions. For -125 /
    // 10 the quotient is 12 and the remainder 5, and 10 equals 10: HalfEven keeps the even 12 and
    // gives -12, HalfUp gives -13.
    const Wide twice = 2 * r;
    if (twice > denominator || (twice == denominator && (rounding == Rounding::HalfUp || q % 2 != 0)))
        ++q;
    return negative ? -q : q;
}

// Writes units at a scale the way toString is expected to, without using Decimal, so a mistake
// there cannot hide in the reference.
QString wideText(Wide units, int scale) {
    const bool negative = units < 0;
    Wide m = negative ? -units : units;
    std::string digits;
    // The body runs at least once, so zero yields the digit 0.
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    // Pads until one digit is left before the point: 5 at scale 2 becomes 005 and then 0.05.
    while (int(digits.size()) <= scale)
        digits.insert(digits.begin(), '0');
    if (scale > 0)
        digits.insert(digits.end() - scale, '.');
    return QString::fromStdString((negative ? "-" : "") + digits);
}

TEST(DecimalSweep, AgreesWithARationalReference) {
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<int> scaleOf(0, 6);
    std::uniform_int_distribution<int> digitsOf(1, 18);
    // The number of digits is drawn first and the value afterwards. Drawn straight from the full
    // range, nearly all values would have 17 or 18 digits and short ones would hardly occur. The
    // limit of 10^18 - 1 fits into qint64.
    auto number = [&](qint64& units, int& scale) {
        const int digits = digitsOf(random);
        const qint64 limit = qint64(pow10Wide(digits)) - 1;
        units = std::uniform_int_distribution<qint64>(-limit, limit)(random);
        scale = scaleOf(random);
    };
    for (int i = 0; i < 20000; ++i) {
        qint64 ua = 0, ub = 0;
        int sa = 0, sb = 0;
        number(ua, sa);
        number(ub, sb);
        const Decimal a = Decimal::fromScaled(ua, sa), b = Decimal::fromScaled(ub, sb);
        // The remainder keeps the target scale between 0 and 4, often below the product's scale,
        // so that rounding takes place.
        const int target = scaleOf(random) % 5;
        const Rounding rounding = i % 2 ? Rounding::HalfUp : Rounding::HalfEven;
        SCOPED_TRACE(QStringLiteral("%1 %2 scale %3 %4")
                         .arg(a.toString(), b.toString())
                         .arg(target)
                         .arg(rounding == Rounding::HalfUp ? "up" : "even")
                         .toStdString());

        // sum and difference at the larger scale
        const int s = std::max(sa, sb);
        // Both values in units of the larger scale, where they can be added and compared as whole
        // numbers. The size stays below 10^24.
        const Wide wa = Wide(ua) * pow10Wide(s - sa), wb = Wide(ub) * pow10Wide(s - sb);
        EXPECT_EQ((a + b).toString(), wideText(wa + wb, s));
        EXPECT_EQ((a - b).toString(), wideText(wa - wb, s));
        EXPECT_EQ(a <=> b, wa <=> wb);

        // the exact product (up to 36 digits, so the high word is used) and its rounding
        const Wide product = Wide(ua) * Wide(ub);
        EXPECT_EQ((a * b).toString(), wideText(product, sa + sb));
        // Positive if zeros must be added to reach the target scale, negative if digits must be
        // rounded away. Scales 2 and 3 with target 2 give -3, so the reference divides the product
        // by 1000.
        const int padding = target - sa - sb;
        // The padded product would reach 10^38, and rescaled is expected to refuse it. The test
        // divides the limit instead of multiplying the product, which could overflow the reference
        // itself.
        if (padding > 0 && (product < 0 ? -product : product) >= pow10Wide(38 - padding)) {
            EXPECT_THROW((a * b).rescaled(target, rounding), ConversionError);
        } else {
            EXPECT_EQ((a * b).rescaled(target, rounding).toString(),
                      wideText(padding >= 0 ? product * pow10Wide(padding)
                                            : roundRational(product, pow10Wide(-padding), rounding),
                               target));
        }

        // the quotient: a/b × 10^target = ua × 10^(sb + target - sa) / ub
        if (ub != 0 && sb + target - sa <= 18) {
            // For 1.00 / 3 at target 2 the units are 100 and 3 with scales 2 and 0, so the shift
            // is 0 and 100 / 3 rounds to 33, that is 0.33. A negative shift goes to the
            // denominator to keep both sides whole.
            const int shift = sb + target - sa;
            Wide numerator = Wide(ua), denominator = Wide(ub);
            if (shift >= 0)
                numerator *= pow10Wide(shift);
            else
                denominator *= pow10Wide(-shift);
            // roundRational requires a positive denominator, so the sign moves to the numerator.
            if (denominator < 0) {
                numerator = -numerator;
                denominator = -denominator;
            }
            EXPECT_EQ(a.divided(b, target, rounding).toString(),
                      wideText(roundRational(numerator, denominator, rounding), target));
        }

        // text and the double of a value with at most 15 digits round-trip
        EXPECT_EQ(Decimal::parse(a.toString()).toString(), a.toString());
        // A double carries any decimal of up to 15 significant digits there and back; with more
        // digits the check could fail without any error in Decimal.
        if (ua > -1000000000000000 && ua < 1000000000000000) {
            const double d = a.toDouble();
            // Compared as values, since the shortest form of 1.50 comes back as 1.5. The next line
            // names the scale and can therefore compare the text, trailing zeros included.
            EXPECT_EQ(Decimal::fromDouble(d), a);
            EXPECT_EQ(Decimal::fromDouble(d, sa, rounding).toString(), a.toString());
        }
    }
}

} // namespace
