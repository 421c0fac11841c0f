// The arithmetic of the table's progress display and of both seek bars.
#include "table/ProgressFigures.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressFigures, PercentIsRoundedUpToTheNextTenth)
{
    EXPECT_EQ(ProgressPercent(0.0), 0.0);
    EXPECT_EQ(ProgressPercent(0.00009), 0.1); // any progress shows at least 0.1
    // The argument counts thousandths: 123.41 goes up to 124, which is 12.4 percent. A whole count
    // such as 500 stays as it is.
    EXPECT_EQ(ProgressPercent(123.41), 12.4);
    EXPECT_EQ(ProgressPercent(500.0), 50.0);
    EXPECT_EQ(ProgressPercent(1000.0), 100.0);
}

// The duration is split evenly by the first argument: 90 seconds in 9 segments make 10 seconds
// each, so 5 seconds are 500 thousandths. With 4 segments of 100 seconds, 1 second out of 25 gives
// 40.
TEST(ProgressFigures, ThousandthsOfASegmentFromElapsedTime)
{
    EXPECT_DOUBLE_EQ(TableProgressThousandths(9, 5.0, 90.0), 500.0);
    EXPECT_DOUBLE_EQ(TableProgressThousandths(9, 10.0, 90.0), 1000.0);
    EXPECT_DOUBLE_EQ(TableProgressThousandths(4, 1.0, 100.0), 40.0);
}

// Unguarded, the first call would compute 0 / 0, a NaN that equals nothing, and the second would
// give infinity.
TEST(ProgressFigures, ADurationOfZeroShowsNoProgressInsteadOfDividingByIt)
{
    EXPECT_EQ(TableProgressThousandths(9, 0.0, 0.0), 0.0);
    EXPECT_EQ(TableProgressThousandths(9, 3.0, 0.0), 0.0);
}

struct ClickCase {
    int x, width, bar;
    double fraction;
};

class SeekClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(SeekClick, GivesTheBarPositionAndTheClickedFraction)
{
    const ClickCase &c = GetParam();
    EXPECT_EQ(BarPositionForClick(1000, c.x, c.width), c.bar);
    EXPECT_DOUBLE_EQ(ClickedFraction(c.x, c.width), c.fraction);
}

// The bar position is cut, not rounded: 1000 x 229 / 459 = 498.9 gives 498. The last pixel of a
// bar 459 wide is 458, so a click there reaches 997 and not 1000.
INSTANTIATE_TEST_SUITE_P(Examples, SeekClick,
                         ::testing::Values(ClickCase{230, 460, 500, 0.5}, ClickCase{229, 459, 498, 229.0 / 459.0},
                                           ClickCase{0, 459, 0, 0.0}, ClickCase{458, 459, 997, 458.0 / 459.0},
                                           // A bar without width: nothing to divide by.
                                           ClickCase{10, 0, 0, 0.0}));

} // namespace
