// Cell rectangles from panel size, grid and video size, and the hit test of
// the middle-button jump.
#include "table/CellLayout.h"

#include <gtest/gtest.h>

#include <vector>

// Found by argument lookup, so beside CellRect in the global namespace.
static bool operator==(const CellRect &a, const CellRect &b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

static void PrintTo(const CellRect &r, std::ostream *os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}

namespace {

struct LayoutCase {
    const char *name;
    GridLayoutInput in;
    std::vector<CellRect> cells; // cells 0, 1, ... in order
};

class CellLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CellLayout, GivesTheExpectedRectangles)
{
    const LayoutCase &c = GetParam();
    for (std::size_t i = 0; i < c.cells.size(); ++i)
        EXPECT_EQ(ComputeCellRect(c.in, static_cast<int>(i)), c.cells[i]) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, CellLayout,
    ::testing::Values(
        // The design size: the first row is one pixel shorter than the others.
        LayoutCase{"DesignSize3x3",
                   {849, 398, 3, 3, 640, 480},
                   {{55, 2, 172, 128},
                    {338, 2, 172, 128},
                    {621, 2, 172, 128},
                    {55, 134, 172, 129},
                    {338, 134, 172, 129},
                    {621, 134, 172, 129},
                    {55, 267, 172, 129},
                    {338, 267, 172, 129},
                    {621, 267, 172, 129}}},
        // A tall panel fills the width and centres vertically.
        LayoutCase{"TallPanelFillsWidth",
                   {400, 600, 2, 2, 640, 480},
                   {{2, 76, 196, 147}, {202, 76, 196, 147}, {2, 376, 196, 147}, {202, 376, 196, 147}}},
        LayoutCase{"WideVideo2x2",
                   {849, 398, 2, 2, 1920, 1080},
                   {{38, 2, 348, 195}, {462, 2, 348, 195}, {38, 201, 348, 195}, {462, 201, 348, 195}}},
        // Inner cell and video have exactly the same ratio (1.25): the height
        // is filled; filling the width would give (2, 1, 119, 96).
        LayoutCase{"EqualRatioFillsHeight", {371, 298, 3, 3, 720, 576}, {{2, 2, 119, 95}}},
        // Too small a cell: negative sizes are passed on unchanged.
        LayoutCase{"TinyPanel6x6", {10, 10, 6, 6, 640, 480}, {{2, 1, -2, -1}}},
        // No room at all: the cell has no ratio, the height branch is taken.
        LayoutCase{"NoInnerRoom", {12, 12, 6, 6, 640, 480}, {{2, 2, -2, -2}}},
        // No inner height and a negative inner width: the width branch.
        LayoutCase{"NoInnerHeightNegativeWidth", {5, 12, 6, 6, 640, 480}, {{2, 2, -3, -2}}},
        LayoutCase{"EmptyPanel", {0, 0, 3, 3, 640, 480}, {{2, 1, -4, -2}}}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

struct Rects {
    std::vector<int> left, top, width, height;
    int hit(int x, int y) const
    {
        return HitTestCells(left.data(), top.data(), width.data(), height.data(), static_cast<int>(left.size()), x,
                            y);
    }
};

TEST(CellHitTest, LeftAndTopEdgesBelongToTheCellRightAndBottomDoNot)
{
    const Rects r{{55, 338}, {2, 2}, {172, 172}, {128, 128}};
    EXPECT_EQ(r.hit(55, 2), 0);
    EXPECT_EQ(r.hit(226, 129), 0);
    EXPECT_EQ(r.hit(227, 50), -1); // 55 + 172: the right edge
    EXPECT_EQ(r.hit(100, 130), -1); // 2 + 128: the bottom edge
    EXPECT_EQ(r.hit(54, 50), -1);
    EXPECT_EQ(r.hit(100, 1), -1);
    EXPECT_EQ(r.hit(338, 2), 1);
}

TEST(CellHitTest, WhereRectanglesOverlapTheLowerIndexWins)
{
    const Rects r{{0, 10, 5}, {0, 10, 5}, {100, 100, 100}, {100, 100, 100}};
    EXPECT_EQ(r.hit(50, 50), 0);   // all three
    EXPECT_EQ(r.hit(7, 7), 0);     // cells 0 and 2
    EXPECT_EQ(r.hit(104, 104), 1); // cells 1 and 2
    EXPECT_EQ(r.hit(100, 7), 2);
}

TEST(CellHitTest, EmptyOrNegativeRectanglesAreNeverHit)
{
    const Rects r{{2, 0}, {1, 0}, {-2, 0}, {-1, 5}};
    EXPECT_EQ(r.hit(2, 1), -1);
    EXPECT_EQ(r.hit(1, 0), -1);
    EXPECT_EQ(r.hit(0, 0), -1);
}

TEST(CellHitTest, RectanglesAtTheIntegerLimitsDoNotOverflow)
{
    const int big = 2147483647;
    const Rects r{{big - 1}, {big - 1}, {big}, {big}};
    EXPECT_EQ(r.hit(big - 1, big - 1), 0);
    EXPECT_EQ(r.hit(0, 0), -1);
}

} // namespace
