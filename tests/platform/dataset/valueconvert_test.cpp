/*
 * Checks that convert::rescale moves a 64-bit integer from one decimal scale to another only when
 * the result is exact. One parameterised test runs over a table of cases and checks both the
 * returned flag and the output value. The cases cover both directions, negative scales, ties and
 * the limits of the integer type.
 */
#include "platform/dataset/valueconvert.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace varnelo::dataset;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct RescaleCase {
    const char* name;
    std::int64_t value;
    int from;
    int to;
    bool fits;
    std::int64_t expected;
};

class Rescale : public ::testing::TestWithParam<RescaleCase> {};

TEST_P(Rescale, IsExactOrRefused) {
    const RescaleCase& c = GetParam();
    std::int64_t out = 4242;
    EXPECT_EQ(convert::rescale(c.value, c.from, c.to, out), c.fits);
    // A refusal leaves the output alone.
    EXPECT_EQ(out, c.fits ? c.expected : 4242);
}

// The limit cases sit on either side of overflow: kMax / 100 is 92233720368547758, which times 100
// still fits, while one more does not. A scale difference of 19 is refused even for zero, since 10
// to the 19th exceeds a 64-bit signed integer. Each case's name becomes part of the test name, so
// it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Rescale,
    ::testing::Values(RescaleCase{"sameScaleKeepsAnything", kMin, 40, 40, true, kMin},
                      RescaleCase{"upNegative", -1234, 2, 4, true, -123400},
                      RescaleCase{"upToTheTopLimit", kMax / 100, 0, 2, true, 9223372036854775800},
                      RescaleCase{"upPastTheTopLimit", kMax / 100 + 1, 0, 2, false, 0},
                      RescaleCase{"upToTheBottomLimit", kMin / 10, 0, 1, true, -9223372036854775800},
                      RescaleCase{"upPastTheBottomLimit", kMin / 10 - 1, 0, 1, false, 0},
                      RescaleCase{"upByEighteen", -1, 0, 18, true, -1000000000000000000},
                      RescaleCase{"upByNineteenOverflows", 1, 0, 19, false, 0},
                      RescaleCase{"zeroUpByNineteenStaysRefused", 0, 0, 19, false, 0},
                      RescaleCase{"negativeScaleUp", 5, -1, 0, true, 50},
                      RescaleCase{"negativeScaleDown", -50, 0, -1, true, -5},
                      RescaleCase{"downExact", 12340, 3, 2, true, 1234},
                      RescaleCase{"downTieIsRefusedNotRounded", 12345, 3, 2, false, 0},
                      RescaleCase{"downNegativeTieIsRefused", -125, 2, 1, false, 0},
                      RescaleCase{"downEvenTieIsRefused", 25, 1, 0, false, 0},
                      RescaleCase{"downNegativeExact", -1250, 2, 1, true, -125},
                      RescaleCase{"downFromTheBottomLimitLosesDigits", kMin, 1, 0, false, 0},
                      RescaleCase{"downNearTheBottomLimit", -9223372036854775800, 2, 0, true,
                                  -92233720368547758},
                      RescaleCase{"downByEighteen", -9000000000000000000, 18, 0, true, -9},
                      RescaleCase{"downByEighteenLosesDigits", kMax, 18, 0, false, 0},
                      RescaleCase{"zeroDownByNineteenStaysRefused", 0, 19, 0, false, 0}),
    [](const ::testing::TestParamInfo<RescaleCase>& p) { return std::string(p.param.name); });

} // namespace
