// The cells' moments and a sheet's pictures: the table's offsets i x D / N²
// as exactly as a cell's seek reaches them, the duration counted in whole
// seconds, a sheet picture's size from the film's shown size, and where each
// picture of a sheet lies.
#include "table/CellMoments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CellMoments, StartOffsetsAreTheTablesOwn)
{
    struct Case {
        int cell;
        double durationSec;
        int items;
        double offset;
    };
    const Case cases[] = {
        {0, 100.0, 9, 0.0},
        {1, 100.0, 9, 100.0 / 9.0},
        {8, 100.0, 9, 800.0 / 9.0},
        {3, 100.0, 4, 75.0},
        {5, 0.0, 9, 0.0},    // a film shorter than a second
        {3, 100.0, 0, 0.0},  // no cells: nothing to divide by
        {2, 100.0, -4, 0.0}, // nor a count below none
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell << " of " << c.items << " over " << c.durationSec);
        EXPECT_DOUBLE_EQ(c.offset, CellStartOffset(c.cell, c.durationSec, c.items));
    }
}

TEST(CellMoments, DurationIsWholeSecondsOfTheUnits)
{
    EXPECT_EQ(100.0, WholeSecondsOfUnits(1000000000));
    EXPECT_EQ(99.0, WholeSecondsOfUnits(999999999));
    EXPECT_EQ(0.0, WholeSecondsOfUnits(9999999));
    EXPECT_EQ(0.0, WholeSecondsOfUnits(0));
    EXPECT_EQ(0.0, WholeSecondsOfUnits(-5));
}

TEST(CellMoments, SheetMomentsAreWhereTheCellsSeek)
{
    // 100.5 s: D = 100; 3 x 3 cells, cell 1 seeks to 111 111 111 units.
    const std::vector<std::int64_t> three = SheetMomentsNs(100500000000, 3);
    ASSERT_EQ(9u, three.size());
    EXPECT_EQ(0, three[0]);
    EXPECT_EQ(11111111100, three[1]);
    EXPECT_EQ(88888888800, three[8]);
    // A single picture is the first one.
    EXPECT_EQ(std::vector<std::int64_t>{0}, SheetMomentsNs(100500000000, 1));
    // 12 x 12 of 2 h: 144 moments 50 s apart, in order.
    const std::vector<std::int64_t> big = SheetMomentsNs(std::int64_t{7200} * 1000000000, 12);
    ASSERT_EQ(144u, big.size());
    EXPECT_EQ(std::int64_t{50} * 1000000000, big[1]);
    EXPECT_EQ(std::int64_t{7150} * 1000000000, big[143]);
    // No duration: every cell at the start; no grid: no moments.
    for (std::int64_t moment : SheetMomentsNs(0, 4))
        EXPECT_EQ(0, moment);
    EXPECT_TRUE(SheetMomentsNs(100500000000, 0).empty());
}

TEST(CellMoments, SheetPictureSize)
{
    struct Case {
        const char *name;
        long width, height;
        int grid, asked;
        QSize size;
    };
    const Case cases[] = {
        {"FilmWidthOverGrid", 1920, 1080, 6, 0, QSize(320, 180)},
        {"AtMost640", 3840, 2160, 2, 0, QSize(640, 360)},
        {"WidthAsked", 1920, 1080, 6, 100, QSize(100, 56)},      // 56.25 rounds down
        {"HeightRoundsToNearest", 1024, 576, 3, 0, QSize(341, 192)}, // 191.8 rounds up
        {"Upright", 1080, 1920, 3, 0, QSize(360, 640)},
        {"AskedBeyondTheLargest", 1920, 1080, 1, 100000, QSize(4096, 2304)},
        {"TinyFilmStillAPixel", 5, 1, 12, 0, QSize(1, 1)},
        {"NoFilmSize", 0, 1080, 3, 0, QSize()},
        {"NoGrid", 1920, 1080, 0, 0, QSize()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.size, SheetPictureSize(c.width, c.height, c.grid, c.asked));
    }
}

TEST(CellMoments, SheetGeometryLaysPicturesOutAsTheTable)
{
    const SheetGeometry g{3, QSize(100, 50), 20};
    EXPECT_EQ(QSize(4 + 3 * 104, 20 + 4 + 3 * 54), g.size());
    EXPECT_EQ(QRect(4, 24, 100, 50), g.pictureRect(0));
    EXPECT_EQ(QRect(4 + 2 * 104, 24, 100, 50), g.pictureRect(2));   // top right
    EXPECT_EQ(QRect(4, 24 + 54, 100, 50), g.pictureRect(3));         // second row
    EXPECT_EQ(QRect(4 + 2 * 104, 24 + 2 * 54, 100, 50), g.pictureRect(8));
    EXPECT_TRUE(g.pictureRect(-1).isNull());
    EXPECT_TRUE((SheetGeometry{0, QSize(100, 50), 0}).size().isEmpty());
}

} // namespace
