/*
 * Table-driven tests for turning doubles into masked text, SQL text and rounded values, and for
 * reading numbers back from typed text. The parameterised suites take rows of input and expected
 * result, and plain tests cover separators, exceptions and non-finite values. Most checks pass the
 * Brazilian settings explicitly (comma for decimals, point for thousands), while two tests replace
 * the shared current settings and put them back. The two rounding rules differ: masks and SQL text
 * round halves away from zero, while roundHalfEven sends halves to the even digit. Readers must
 * consume the whole text or throw ConversionError.
 */
#include "platform/text/conversionerror.h"
#include "platform/text/numberformat.h"
#include "tests/platform/text/qstringprinter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace varnelo::text;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

RegionalSettings brazil() {
    return RegionalSettings::brazilian();
}

// One row of the mask table. The name becomes part of the generated test name, so it must be
// unique within the table and use letters, digits and underscores only.
struct MaskCase {
    const char* name;
    const char16_t* mask;
    double value;
    const char16_t* expected;
};

class FormatFloatMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatFloatMask, WritesTheBrazilianForm) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(formatFloat(QStringView(c.mask), c.value, brazil()), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatFloatMask,
    ::testing::Values(
        MaskCase{"amount_thousands", u"#,###,###,##0.00", 1234.5, u"1.234,50"},
        MaskCase{"lot_total", u"#,###,###,##0.00", 123.45, u"123,45"},
        MaskCase{"amount_zero", u"#,###,###,##0.00", 0, u"0,00"},
        MaskCase{"amount_below_one", u"#,###,###,##0.00", 0.5, u"0,50"},
        MaskCase{"amount_negative", u"#,###,###,##0.00", -1234.567, u"-1.234,57"},
        MaskCase{"amount_billions", u"#,###,###,##0.00", 1234567890.12, u"1.234.567.890,12"},
        MaskCase{"amount_beyond_placeholders", u"#,###,###,##0.00", 12345678901234.5,
                 u"12.345.678.901.234,50"},
        MaskCase{"amount_negative_rounds_to_zero", u"#,###,###,##0.00", -0.001, u"0,00"},
        MaskCase{"amount_half_cent_away_from_zero", u"#,###,###,##0.00", 0.125, u"0,13"},
        MaskCase{"amount_rounding_carries", u"#,###,###,##0.00", 999.999, u"1.000,00"},
        MaskCase{"amount_sum_with_binary_noise", u"#,###,###,##0.00", 0.1 + 0.2, u"0,30"},
        MaskCase{"amount_seventeen_digits", u"#,###,###,##0.00", 123456789012345678.0,
                 u"123.456.789.012.345.680,00"},
        MaskCase{"weight", u"#,###,###,##0.000", 1234.5, u"1.234,500"},
        MaskCase{"weight_half_rounds_up", u"#,###,###,##0.000", 0.0125, u"0,013"},
        MaskCase{"line_total", u"0.00", 12.5, u"12,50"},
        MaskCase{"line_total_no_grouping", u"0.00", 1234.5, u"1234,50"},
        MaskCase{"line_total_decimal_half", u"0.00", 2.675, u"2,68"},
        MaskCase{"sql_form_mask", u"0.0000", 150, u"150,0000"},
        MaskCase{"optional_digits_drop_zeros", u"0.##", 1.5, u"1,5"},
        MaskCase{"optional_digits_no_point", u"0.##", 2, u"2"},
        MaskCase{"no_required_integer", u"#.##", 0.5, u",5"}, MaskCase{"leading_zeros", u"000", 7, u"007"},
        MaskCase{"literal_between_digits", u"00000-000", 1234567, u"01234-567"},
        MaskCase{"whole_half_up", u"0", 2.5, u"3"}, MaskCase{"whole_half_negative", u"0", -2.5, u"-3"},
        MaskCase{"negative_section", u"0.00;(0.00)", -5, u"(5,00)"},
        MaskCase{"negative_section_positive_value", u"0.00;(0.00)", 5, u"5,00"},
        MaskCase{"negative_section_rounds_to_zero", u"0.00;(0.00)", -0.001, u"0,00"},
        MaskCase{"zero_section", u"0.00;(0.00);zero", 0, u"zero"},
        MaskCase{"zero_section_after_rounding", u"0.00;(0.00);zero", 0.001, u"zero"},
        MaskCase{"empty_negative_section", u"0.00;;zero", -1, u"-1,00"},
        MaskCase{"quoted_prefix", u"\"R$ \"#,##0.00", 1234.5, u"R$ 1.234,50"},
        MaskCase{"quoted_prefix_negative", u"\"R$ \"#,##0.00", -1234.5, u"-R$ 1.234,50"},
        MaskCase{"literal_suffix", u"0.00 kg", 3, u"3,00 kg"},
        MaskCase{"quoted_placeholder", u"'#'0", 5, u"#5"}, MaskCase{"general_form", u"", 1234.5, u"1234,5"},
        MaskCase{"general_form_negative", u"", -0.25, u"-0,25"},
        MaskCase{"general_form_tiny", u"", 1e-20, u"1E-20"},
        MaskCase{"not_a_number", u"#,###,###,##0.00", kNaN, u"NAN"},
        MaskCase{"infinity", u"#,###,###,##0.00", kInf, u"INF"},
        MaskCase{"negative_infinity", u"0.00", -kInf, u"-INF"},
        MaskCase{"huge_scientific", u"#,###,###,##0.00", 1.5e20, u"1,5E+20"},
        MaskCase{"huge_negative_scientific", u"0.00", -1e18, u"-1E+18"},
        MaskCase{"largest_double", u"0.00", std::numeric_limits<double>::max(), u"1,7976931348623157E+308"}),
    [](const auto& row) { return std::string(row.param.name); });

// The mask is written with comma and point whatever the region; the settings decide which
// characters come out. Here 1234.5 becomes 1,234.50, where the Brazilian settings give 1.234,50.
TEST(FormatFloat, FollowsOtherRegionalSeparators) {
    RegionalSettings us;
    us.decimalSeparator = u'.';
    us.thousandSeparator = u',';
    EXPECT_EQ(formatAmount(1234.5, us), QStringLiteral("1,234.50"));
    EXPECT_EQ(formatWeight(-0.5, us), QStringLiteral("-0.500"));
}

// The amount and weight forms group thousands with two and three decimals, formatFixed2 does not
// group, and formatThousands takes the number of decimals. With 0 decimals the half in 1234.5 goes
// away from zero, giving 1.235, where the point is the thousands separator.
TEST(FormatFloat, NamedFormsUseTheirMasks) {
    EXPECT_EQ(formatAmount(1234.5, brazil()), QStringLiteral("1.234,50"));
    EXPECT_EQ(formatWeight(1234.5, brazil()), QStringLiteral("1.234,500"));
    EXPECT_EQ(formatFixed2(1234.5, brazil()), QStringLiteral("1234,50"));
    EXPECT_EQ(formatThousands(1234.567, 2, brazil()), QStringLiteral("1.234,57"));
    EXPECT_EQ(formatThousands(1234.5, 0, brazil()), QStringLiteral("1.235"));
}

// The current settings are shared state, so they are copied first and restored before the last
// check. That check also relies on the settings in force at the start being Brazilian in their
// separators.
TEST(FormatFloat, CurrentSettingsAreUsedByDefault) {
    const RegionalSettings saved = RegionalSettings::current();
    RegionalSettings us;
    us.decimalSeparator = u'.';
    us.thousandSeparator = u',';
    RegionalSettings::setCurrent(us);
    const QString shown = formatAmount(1234.5);
    RegionalSettings::setCurrent(saved);
    EXPECT_EQ(shown, QStringLiteral("1,234.50"));
    EXPECT_EQ(formatAmount(1234.5), QStringLiteral("1.234,50"));
}

struct SqlCase {
    const char* name;
    double value;
    const char* expected;
};

class SqlAmount : public ::testing::TestWithParam<SqlCase> {};

// The text has four decimals, a point and no grouping, whatever the value's size below the
// scientific range.
TEST_P(SqlAmount, FourDecimalsAndAPoint) {
    EXPECT_EQ(sqlAmount(GetParam().value), QString::fromLatin1(GetParam().expected));
}

// 0.00005 is half of the last decimal and goes up to 0.0001, the same away-from-zero rule as the
// masks. 1e20 is too large for the fixed form and comes out as 1E+20.
INSTANTIATE_TEST_SUITE_P(Table, SqlAmount,
                         ::testing::Values(SqlCase{"voucher", 150, "150.0000"}, SqlCase{"zero", 0, "0.0000"},
                                           SqlCase{"negative", -0.5, "-0.5000"},
                                           SqlCase{"no_thousands", 1234567.891, "1234567.8910"},
                                           SqlCase{"half_of_last_decimal", 0.00005, "0.0001"},
                                           SqlCase{"huge", 1e20, "1E+20"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Settings with a decimal comma are made current on purpose: a comma leaking into the SQL text
// would change the meaning of the statement, so 1234.5 must still give 1234.5000.
TEST(SqlAmountForm, IgnoresRegionalSeparators) {
    const RegionalSettings saved = RegionalSettings::current();
    RegionalSettings::setCurrent(brazil());
    EXPECT_EQ(sqlAmount(1234.5), QStringLiteral("1234.5000"));
    RegionalSettings::setCurrent(saved);
}

// formatFloat writes NAN and INF for these values, but sqlAmount must throw instead, so that such
// words never end up in SQL text.
TEST(SqlAmountForm, RefusesValuesWithoutSqlForm) {
    EXPECT_THROW(sqlAmount(kNaN), ConversionError);
    EXPECT_THROW(sqlAmount(kInf), ConversionError);
    EXPECT_THROW(sqlAmount(-kInf), ConversionError);
}

struct RoundCase {
    const char* name;
    double value;
    int decimals;
    double expected;
};

class RoundHalfEven : public ::testing::TestWithParam<RoundCase> {};

// The comparison is exact, with no tolerance, so the result must be the very double that the
// expected decimal literal gives, not one a few bits away.
TEST_P(RoundHalfEven, TiesGoToTheEvenDigit) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(roundHalfEven(c.value, c.decimals), c.expected);
}

// Ties are recognised in decimal. 2.345 keeps the even 4 and gives 2.34, 2.355 moves the odd 5 up
// to 2.36, and 2.675 counts as a tie although its binary value lies just below, giving 2.68. A tie
// can carry: 9.995 has an odd last 9 and becomes 10.0. The computed rows check that arithmetic
// noise does not disturb this: 10.25 * 50 / 100 is 5.125 and gives 5.12. 1e300 has no decimals to
// round and comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundHalfEven,
    ::testing::Values(RoundCase{"tie_down_to_even", 2.345, 2, 2.34},
                      RoundCase{"tie_up_to_even", 2.355, 2, 2.36}, RoundCase{"above_tie", 2.3451, 2, 2.35},
                      RoundCase{"below_tie", 2.3449, 2, 2.34}, RoundCase{"negative_tie", -0.125, 2, -0.12},
                      RoundCase{"positive_tie", 0.125, 2, 0.12}, RoundCase{"tie_odd_up", 0.135, 2, 0.14},
                      RoundCase{"binary_below_tie", 2.675, 2, 2.68},
                      RoundCase{"tie_to_zero_digit", 1.005, 2, 1.0},
                      RoundCase{"instalment_third", 100.0 / 3, 2, 33.33},
                      RoundCase{"instalment_exact", 900.0 / 3, 2, 300.0},
                      RoundCase{"daily_interest", 300 * (3.0 / 100 / 30), 2, 0.3},
                      RoundCase{"catalogue_price_tie", 10.25 * 50 / 100, 2, 5.12},
                      RoundCase{"catalogue_price_tie_up", 10.35 * 50 / 100, 2, 5.18},
                      RoundCase{"whole_tie_even", 12.5, 0, 12.0}, RoundCase{"whole_tie_odd", 13.5, 0, 14.0},
                      RoundCase{"half_to_zero", 0.5, 0, 0.0}, RoundCase{"carry", 9.995, 2, 10.0},
                      RoundCase{"below_a_cent", 0.004, 2, 0.0}, RoundCase{"already_round", 7.1, 2, 7.1},
                      RoundCase{"huge_unchanged", 1e300, 2, 1e300}),
    [](const auto& row) { return std::string(row.param.name); });

// These calls rely on the default number of decimals. NaN is unequal to itself, so it needs isnan,
// and -0.0 equals 0.0, so only signbit can show that the sign was kept.
TEST(RoundHalfEvenEdges, NonFiniteValuesComeBack) {
    EXPECT_TRUE(std::isnan(roundHalfEven(kNaN)));
    EXPECT_EQ(roundHalfEven(kInf), kInf);
    EXPECT_EQ(roundHalfEven(-kInf), -kInf);
    EXPECT_TRUE(std::signbit(roundHalfEven(-0.004))); // a negative value rounded to zero keeps its sign
}

struct ParseCase {
    const char* name;
    const char16_t* text;
    double expected;
};

class ParseFloat : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFloat, ReadsTheLocalForm) {
    EXPECT_EQ(parseFloat(QStringView(GetParam().text), brazil()), GetParam().expected);
}

// Outer blanks, a sign, an exponent and a missing digit run on one side of the comma are all
// accepted: ",5" is 0.5 and "5," is 5. Points are dropped as thousands separators, so "1.234,5" is
// 1234.5.
INSTANTIATE_TEST_SUITE_P(Table, ParseFloat,
                         ::testing::Values(ParseCase{"decimal_comma", u"1234,5", 1234.5},
                                           ParseCase{"thousands", u"1.234,5", 1234.5},
                                           ParseCase{"blanks_and_sign", u" -12,50 ", -12.5},
                                           ParseCase{"millions", u"1.234.567,89", 1234567.89},
                                           ParseCase{"leading_comma", u",5", 0.5},
                                           ParseCase{"trailing_comma", u"5,", 5.0},
                                           ParseCase{"plus_sign", u"+7", 7.0},
                                           ParseCase{"exponent", u"1E3", 1000.0},
                                           ParseCase{"negative_exponent", u"25e-1", 2.5}),
                         [](const auto& row) { return std::string(row.param.name); });

// A point is valid only between a leading group and groups of exactly three digits, so "12.34" is
// an error and is not read as 12.34 or 1234. "1e999" has a valid form but overflows a double, and
// that must throw too instead of giving infinity.
TEST(ParseFloatErrors, RejectsWhatIsNotANumber) {
    for (const char16_t* text : {u"", u"   ", u"abc", u"1,2,3", u"12.34", u"1.2345,0", u"1..234", u"--1",
                                 u"1e", u"1e999", u"12,5x", u",", u"-", u".123"}) {
        EXPECT_THROW(parseFloat(QStringView(text), brazil()), ConversionError)
            << QString::fromUtf16(text).toStdString();
    }
}

// The message is matched word for word, with the offending text in quotes. Catching varnelo::Error
// also shows that the conversion error can be handled through that base type. FAIL covers the case
// where nothing is thrown, which would otherwise pass unnoticed.
TEST(ParseFloatErrors, MessageQuotesTheText) {
    try {
        parseFloat(u"abc", brazil());
        FAIL() << "no error";
    } catch (const varnelo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' não é um número válido"));
    }
}

// Blanks around the number are ignored but a blank inside is an error. The largest qint64 must be
// read exactly, and the longer run of nines must throw instead of wrapping.
TEST(ParseInteger, ReadsWholeNumbers) {
    EXPECT_EQ(parseInteger(u"42"), 42);
    EXPECT_EQ(parseInteger(u" -7 "), -7);
    EXPECT_EQ(parseInteger(u"+3"), 3);
    EXPECT_EQ(parseInteger(u"9223372036854775807"), std::numeric_limits<qint64>::max());
    for (const char16_t* text : {u"", u"12a", u"1,5", u"99999999999999999999", u"-", u"1 2"})
        EXPECT_THROW(parseInteger(QStringView(text)), ConversionError)
            << QString::fromUtf16(text).toStdString();
}

} // namespace
