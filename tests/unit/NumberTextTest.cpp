// The general float-to-text form of status texts and captions, and the
// guarded double to integer conversions.
#include "engine/NumberText.h"
#include "engine/Truncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TextCase {
    double value;
    const char *text;
};

class FloatText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FloatText, IsTheShortestFormWithUpTo15Digits)
{
    // The std::string makes this a comparison of characters; two char pointers would be compared
    // by address.
    EXPECT_EQ(FloatToStr(GetParam().value).toStdString(), GetParam().text);
}

// 0.09999999999999998 has 16 significant digits, so rounding to 15 carries all the way up and
// gives "0.1".
INSTANTIATE_TEST_SUITE_P(Examples, FloatText,
                         ::testing::Values(TextCase{0.0, "0"}, TextCase{0.1, "0.1"}, TextCase{12.4, "12.4"},
                                           TextCase{50.0, "50"}, TextCase{100.0, "100"},
                                           TextCase{0.09999999999999998, "0.1"}, TextCase{-800.0, "-800"},
                                           TextCase{1234567.5, "1234567.5"}, TextCase{123456789012.25, "123456789012.25"}));

TEST(Truncate, GoesTowardZero)
{
    EXPECT_EQ(TruncToInt(-1.7), -1);
    EXPECT_EQ(TruncToInt(172.9), 172);
    EXPECT_EQ(TruncToInt(-0.9), 0);
    EXPECT_EQ(TruncToInt64(123456789.1), 123456789);
    EXPECT_EQ(SecondsToUnits(12.34567891), 123456789);
    // A unit is a ten-millionth of a second, so this is -1.9 units. Cutting toward zero gives -1,
    // where rounding down would give -2.
    EXPECT_EQ(SecondsToUnits(-0.00000019), -1);
}

// Converting a double that does not fit the integer type is undefined in C++, so values out of
// range must end at the nearest limit. NaN compares false with any bound and needs its own result,
// 0.
TEST(Truncate, NeverOverflowsOrTrustsNaN)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    EXPECT_EQ(TruncToInt(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(TruncToInt(-inf), std::numeric_limits<std::int32_t>::min());
    // Above the largest int as a double, yet in range once the fraction is cut.
    EXPECT_EQ(TruncToInt(2147483647.9), 2147483647);
    // The 64-bit limit is about 9.22e18, so this value is just past it.
    EXPECT_EQ(TruncToInt64(9.3e18), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TruncToInt64(-inf), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(SecondsToUnits(inf), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(SecondsToUnits(std::nan("")), 0);
}

} // namespace
