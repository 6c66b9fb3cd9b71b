// Typed text and masks come from users and files: no input may crash the readers or formatters,
// and a reader either gives a value or throws ConversionError.
#include "platform/text/conversionerror.h"
#include "platform/text/dateformat.h"
#include "platform/text/numberformat.h"
#include "tests/platform/text/qstringprinter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace varnelo::text;

namespace {

QString randomText(std::mt19937& random, QStringView alphabet, int maxLength) {
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    QString text;
    for (int n = length(random); n > 0; --n)
        text.append(alphabet[pick(random)]);
    return text;
}

TEST(Robustness, ReadersGiveAValueOrAConversionError) {
    std::mt19937 random(7);
    const RegionalSettings br = RegionalSettings::brazilian();
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        const QString text = randomText(random, u"0123456789//::.,, -+eEaApPmM\u00e3x", 14);
        try {
            (void)parseDate(text, br, QDate(2026, 12, 23));
            ++accepted;
        } catch (const ConversionError&) {
        }
        try {
            (void)parseTime(text, br);
        } catch (const ConversionError&) {
        }
        try {
            (void)parseDateTime(text, br, QDate(2026, 12, 23));
        } catch (const ConversionError&) {
        }
        try {
            const double v = parseFloat(text, br);
            ASSERT_TRUE(std::isfinite(v)) << text.toStdString();
        } catch (const ConversionError&) {
        }
        try {
            (void)parseInteger(text);
        } catch (const ConversionError&) {
        }
    }
    // The alphabet makes real dates too, so the readers were not only refusing.
    EXPECT_GT(accepted, 0);
}

TEST(Robustness, FormattersAcceptAnyMaskAndValue) {
    std::mt19937 random(11);
    const RegionalSettings br = RegionalSettings::brazilian();
    const double edgeValues[] = {0.0,
                                 -0.0,
                                 0.5,
                                 -2.5,
                                 1234.5,
                                 999999999999999999.0,
                                 1e18,
                                 -1e300,
                                 5e-324,
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()};
    std::uniform_real_distribution<double> exponent(-30, 30);
    for (int round = 0; round < 20000; ++round) {
        const QString mask = randomText(random, u"0#.,;'\"E+-x %", 12);
        const double value = round % 3 == 0 ? edgeValues[round / 3 % std::size(edgeValues)]
                                            : std::pow(10.0, exponent(random)) * (round % 2 ? -1 : 1);
        const QString shown = formatFloat(mask, value, br);
        // Digits come from the mask's placeholders, plus at most 18 integer digits, their
        // separators and a sign; scientific and non-finite forms are shorter than that.
        ASSERT_LE(shown.size(), mask.size() + 32) << mask.toStdString() << " " << value;

        const QString dateMask = randomText(random, u"dmyhnsztcaAP/:'\" -", 10);
        const QString date =
            formatDateTime(dateMask, QDateTime(QDate(2013, 5, 15), QTime(14, 30, 5, 123)), br);
        ASSERT_LE(date.size(), dateMask.size() * 40) << dateMask.toStdString();
    }
}

} // namespace
