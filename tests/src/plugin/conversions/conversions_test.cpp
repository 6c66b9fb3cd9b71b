/*
 * Checks the text and rounding helpers of the plug-in with one table of named examples. Each row
 * holds a call and the text it must give; a single parameterised test runs the call and compares.
 * Integer results are turned into text first, so padding, digit filtering, character removal and
 * rounding can share the same row type.
 */
#include "platform/text/numberformat.h"
#include "src/plugin/conversions.h"
#include "tests/platform/text/qstringprinter.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace varnelo;

namespace {

// The limits of the 64-bit result, expected where a value is too large or too small to fit.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

QString whole(qint64 v) {
    return QString::number(v);
}

// The call is stored as a function, so it runs inside its own test and not while the table is
// built. The name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
struct Case {
    const char* name;
    std::function<QString()> actual;
    QString expected;
};

class Conversions : public ::testing::TestWithParam<Case> {};

// The value 0.49999999999999994 guards against rounding by adding 0.5 and cutting: in double
// arithmetic that sum is already 1, but the result must be 0. Not a number gives 0, and infinities
// or values beyond the range stop at the limits.
TEST_P(Conversions, GivesTheDocumentedResult) {
    EXPECT_EQ(GetParam().actual(), GetParam().expected);
}

// For padding, A fills in front and D behind; another side, even a lower case a, adds nothing, but
// the cut to the width still applies. Rounding adds up halves only for positive values: 2.5 gives
// 3, while -2.5 and -2.7 both give -2.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversions,
    ::testing::Values(
        Case{"pad_front_zeros", [] { return PadText(u'0', u'A', u"17", 4); }, QStringLiteral("0017")},
        Case{"pad_behind_blanks", [] { return PadText(u' ', u'D', u"AB", 5); }, QStringLiteral("AB   ")},
        Case{"pad_front_cuts_long_text", [] { return PadText(u'0', u'A', u"123456789012", 10); },
             QStringLiteral("1234567890")},
        Case{"pad_behind_cuts_long_text", [] { return PadText(u' ', u'D', u"ABCDEFG", 3); },
             QStringLiteral("ABC")},
        Case{"pad_exact_width_unchanged", [] { return PadText(u'0', u'A', u"1234", 4); },
             QStringLiteral("1234")},
        Case{"pad_other_side_no_padding", [] { return PadText(u'0', u'X', u"17", 4); }, QStringLiteral("17")},
        Case{"pad_other_side_still_cuts", [] { return PadText(u'0', u'X', u"123456", 4); },
             QStringLiteral("1234")},
        Case{"pad_lower_case_side_is_other", [] { return PadText(u'0', u'a', u"17", 4); },
             QStringLiteral("17")},
        Case{"pad_empty_text", [] { return PadText(u'-', u'A', u"", 3); }, QStringLiteral("---")},
        Case{"pad_seller_total",
             [] {
                 // The formatted amount 1.234,50 has 8 characters, so a width of 10 puts two
                 // blanks in front.
                 return PadText(u' ', u'A', text::formatAmount(1234.5, text::RegionalSettings::brazilian()),
                                10);
             },
             QStringLiteral("  1.234,50")},
        Case{"pad_seller_code", [] { return PadText(u'0', u'A', u"7", 4); }, QStringLiteral("0007")},
        Case{"pad_width_zero", [] { return PadText(u'0', u'A', u"17", 0); }, QString()},
        Case{"pad_negative_width", [] { return PadText(u'0', u'D', u"17", -3); }, QString()},
        Case{"digits_of_cnpj", [] { return DigitsOnly(u"12.345.678/0001-90"); },
             QStringLiteral("12345678000190")},
        Case{"digits_of_cpf", [] { return DigitsOnly(u"123.456.789-09"); }, QStringLiteral("12345678909")},
        Case{"digits_of_phone", [] { return DigitsOnly(u"Tel: (11) 5555-1234"); },
             QStringLiteral("1155551234")},
        Case{"digits_of_empty", [] { return DigitsOnly(u""); }, QString()},
        Case{"digits_none", [] { return DigitsOnly(u"abc"); }, QString()},
        Case{"digits_only_ascii", [] { return DigitsOnly(u"\u0661\u0662\uFF13"); }, QString()},
        Case{"remove_dots", [] { return RemoveChar(u"1.234.567", u'.'); }, QStringLiteral("1234567")},
        Case{"remove_absent", [] { return RemoveChar(u"abc", u'x'); }, QStringLiteral("abc")},
        Case{"remove_every_character", [] { return RemoveChar(u"aaa", u'a'); }, QString()},
        Case{"remove_from_empty", [] { return RemoveChar(u"", u'a'); }, QString()},
        Case{"remove_is_case_sensitive", [] { return RemoveChar(u"aAa", u'A'); }, QStringLiteral("aa")},
        Case{"round_half_up", [] { return whole(RoundHalfUp(2.5)); }, QStringLiteral("3")},
        Case{"round_below_half", [] { return whole(RoundHalfUp(2.49)); }, QStringLiteral("2")},
        Case{"round_negative_half_cuts", [] { return whole(RoundHalfUp(-2.5)); }, QStringLiteral("-2")},
        Case{"round_negative_cuts", [] { return whole(RoundHalfUp(-2.7)); }, QStringLiteral("-2")},
        Case{"round_term_total_up", [] { return whole(RoundHalfUp(12.50)); }, QStringLiteral("13")},
        Case{"round_term_total_down", [] { return whole(RoundHalfUp(12.49)); }, QStringLiteral("12")},
        Case{"round_zero", [] { return whole(RoundHalfUp(0)); }, QStringLiteral("0")},
        Case{"round_just_below_half", [] { return whole(RoundHalfUp(0.49999999999999994)); },
             QStringLiteral("0")},
        Case{"round_large", [] { return whole(RoundHalfUp(1e15 + 0.5)); },
             QStringLiteral("1000000000000001")},
        Case{"round_not_a_number",
             [] { return whole(RoundHalfUp(std::numeric_limits<double>::quiet_NaN())); },
             QStringLiteral("0")},
        Case{"round_infinity", [] { return whole(RoundHalfUp(std::numeric_limits<double>::infinity())); },
             whole(kMax)},
        Case{"round_negative_infinity",
             [] { return whole(RoundHalfUp(-std::numeric_limits<double>::infinity())); }, whole(kMin)},
        Case{"round_beyond_range", [] { return whole(RoundHalfUp(1e300)); }, whole(kMax)},
        Case{"round_below_range", [] { return whole(RoundHalfUp(-1e300)); }, whole(kMin)}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
