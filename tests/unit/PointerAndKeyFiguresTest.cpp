// The figures behind the keyboard and the pointer: where a keyboard seek
// lands, the time a point of each bar stands for and how it reads, the
// cells' names, and the first window on a small screen.
#include "app/WindowFit.h"
#include "engine/TimeText.h"
#include "table/CellTexts.h"
#include "table/ProgressFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct SeekCase {
    const char *what;
    double now, step, limit, lands;
};

class KeyboardSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(KeyboardSeek, LandsWithinTheStretch)
{
    const SeekCase &c = GetParam();
    EXPECT_DOUBLE_EQ(KeyboardSeekTarget(c.now, c.step, c.limit), c.lands) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardSeek,
    ::testing::Values(SeekCase{"forward", 2.0, 5.0, 10.0, 7.0}, SeekCase{"back", 7.5, -5.0, 10.0, 2.5},
                      SeekCase{"back past the start stops at it", 3.0, -5.0, 10.0, 0.0},
                      SeekCase{"forward past the end stops at it", 8.0, 30.0, 10.0, 10.0},
                      SeekCase{"a position a little before 0 (a failed query) counts from 0", -0.5, 5.0, 10.0, 4.5},
                      SeekCase{"a film shorter than a second has nowhere to go", 0.0, 5.0, 0.0, 0.0},
                      SeekCase{"no number for now", NaN, 5.0, 10.0, 0.0},
                      SeekCase{"no number for the limit", 1.0, 5.0, NaN, 0.0},
                      SeekCase{"an endless limit", 1.0, 5.0, Inf, 0.0}));

TEST(PointerTime, APointOfTheBarStandsForWhatAClickThereWouldSeekTo)
{
    // The worked click: 3 x 3 table of 90 s, 460-pixel bar, x = 230: 5 s into
    // every segment; the single view's 459-pixel bar at 229 of 95 s.
    EXPECT_DOUBLE_EQ(TableOffsetAt(230, 460, 90.0, 9), 5.0);
    EXPECT_NEAR(FilmTimeAt(229, 459, 95.0), 47.3965141, 1e-7);
    // Nothing to divide by: a bar without width, a table without cells.
    EXPECT_EQ(TableOffsetAt(10, 0, 90.0, 9), 0.0);
    EXPECT_EQ(TableOffsetAt(10, 100, 90.0, 0), 0.0);
    EXPECT_EQ(FilmTimeAt(10, 0, 95.0), 0.0);
}

TEST(PointerTime, ReadsAsAClock)
{
    EXPECT_EQ(TableTimeUnderPointer(4.99).toStdString(), "+0:00:04 in every cell");
    EXPECT_EQ(TableTimeUnderPointer(3725.0).toStdString(), "+1:02:05 in every cell");
    EXPECT_EQ(FilmTimeUnderPointer(47.39).toStdString(), "0:00:47");
    EXPECT_EQ(FilmTimeUnderPointer(NaN).toStdString(), "0:00:00");
    EXPECT_EQ(ClockText(36000).toStdString(), "10:00:00");
    EXPECT_EQ(FilmThousandths(47.5, 95.0), 500.0);
    EXPECT_EQ(FilmThousandths(3.0, 0.0), 0.0);
}

TEST(CellNames, SayTheNumberFromOneAndTheMomentTheCellStartsAt)
{
    EXPECT_EQ(CellName(4, 9, 40.0).toStdString(), "Cell 5 of 9, 0:00:40");
    EXPECT_EQ(CellName(0, 36, 0.0).toStdString(), "Cell 1 of 36, 0:00:00");
    EXPECT_EQ(CellName(35, 36, 7100.9).toStdString(), "Cell 36 of 36, 1:58:20");
}

struct FitCase {
    const char *what;
    QSize wanted;
    QRect available;
    QMargins frame;
    QRect client;
};

class FirstWindow : public ::testing::TestWithParam<FitCase> {};

TEST_P(FirstWindow, FitsTheFreeAreaAndStandsInItsMiddle)
{
    const FitCase &c = GetParam();
    const QRect client = FitWindowToScreen(c.wanted, c.available, c.frame);
    EXPECT_EQ(client, c.client) << c.what;
    // Whole on the area, frame and all, wherever the area has room for a frame.
    const QRect frame = client.marginsAdded(c.frame);
    if (c.available.width() > c.frame.left() + c.frame.right() && c.available.height() > c.frame.top() + c.frame.bottom())
        EXPECT_TRUE(c.available.contains(frame)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstWindow,
    ::testing::Values(
        FitCase{"a large screen keeps the design, centred", {857, 504}, {0, 0, 1280, 1024}, {}, {211, 260, 857, 504}},
        FitCase{"800 x 600 less a panel: narrower, never off the left edge",
                {857, 504}, {0, 0, 800, 576}, {4, 30, 4, 4}, {4, 49, 792, 504}},
        FitCase{"a screen lower than the window: shorter, from the top",
                {857, 504}, {0, 24, 1024, 400}, {4, 30, 4, 4}, {83, 54, 857, 366}},
        FitCase{"a second screen to the right", {857, 504}, {1280, 0, 1920, 1080}, {}, {1811, 288, 857, 504}},
        FitCase{"an area smaller than the frame still gives a window", {857, 504}, {0, 0, 6, 6}, {4, 30, 4, 4},
                {4, 30, 1, 1}}));

} // namespace
