// Layouts and start offsets whose exact value lies a hair beside a whole
// number, where only plain IEEE double arithmetic gives the truncation that
// x86-64 gives. Extended-precision (x87) arithmetic lands on the other side
// of the whole number in every case below, so an i386 build without SSE2
// math fails here.
#include "engine/Truncate.h"
#include "table/CellLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct LayoutCase {
    GridLayoutInput in;
    int cell;
    CellRect expected;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << "panel " << c.in.panelWidth << "x" << c.in.panelHeight << ", " << c.in.cols << "x" << c.in.rows
        << " cells, video " << c.in.videoWidth << "x" << c.in.videoHeight << ", cell " << c.cell;
}

class CellLayoutPrecisionTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CellLayoutPrecisionTest, TruncatesAsDoubleArithmeticGives)
{
    const CellRect r = ComputeCellRect(GetParam().in, GetParam().cell);
    const CellRect &e = GetParam().expected;
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.top, e.top);
    EXPECT_EQ(r.width, e.width);
    EXPECT_EQ(r.height, e.height);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeOfWholePixel, CellLayoutPrecisionTest,
    ::testing::Values(
        // x87 gives a width of 98.
        LayoutCase{{808, 385, 5, 5, 640, 480}, 2, {355, 2, 97, 73}},
        LayoutCase{{808, 385, 5, 5, 640, 480}, 12, {355, 156, 97, 73}},
        // x87 gives top 6 and height 39.
        LayoutCase{{612, 310, 6, 6, 1920, 800}, 0, {2, 5, 98, 40}},
        LayoutCase{{612, 310, 6, 6, 1920, 800}, 3, {308, 5, 98, 40}},
        // x87 gives top 61 and height 48.
        LayoutCase{{206, 170, 3, 3, 640, 480}, 4, {70, 60, 65, 49}}));

struct OffsetCase {
    double seconds;
    std::int64_t units;
};

class StartOffsetPrecisionTest : public ::testing::TestWithParam<OffsetCase> {};

// Start offsets of a 90-second film in a 5 x 5 table (cells 7, 9 and 18) and
// of a 1-second film (cell 3): x87 gives one unit less each time.
TEST_P(StartOffsetPrecisionTest, SecondsBecomeWholeUnitsAsDoubleArithmeticGives)
{
    EXPECT_EQ(SecondsToUnits(GetParam().seconds), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(EdgeOfWholeUnit, StartOffsetPrecisionTest,
                         ::testing::Values(OffsetCase{7 * 90.0 / 25, 252000000}, OffsetCase{9 * 90.0 / 25, 324000000},
                                           OffsetCase{18 * 90.0 / 25, 648000000}, OffsetCase{3 * 1.0 / 25, 1200000}));

} // namespace
