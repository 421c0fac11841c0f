// Cells beyond their table's decode budget decode no picture of their own:
// the table's key-frame readers bring them the key frame nearest their time
// line. Two real graphs of a time-code clip with a key frame every second,
// seeked together as a table is, with no room for a second full decoder:
// the second cell shows key frames only (one for each its time line
// passes), all from its own stretch, near its time line, never black once
// it has shown its first, through a loop (where the spare, served too,
// takes the first cell); paused, it stands where its time line stood, not
// at the older key frame it showed.
#include "engine/Truncate.h"
#include "engine/media/gst/TableDecodeMemory.h"
#include "engine/media/gst/KeyFrameServer.h"
#include "tests/media/GraphTestKit.h"
#include "tests/media/TimeCodeCell.h"
#include "tests/support/TimeCodeFrames.h"

#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int Fps = 25;
constexpr int Seconds = 10;
constexpr int KeyFrameEvery = Fps; // frames: one a second
constexpr double Split = 2.3;      // between the key frames at 2 and 3 s
constexpr int SplitFrame = 57;     // the first frame of the second stretch
constexpr int EndFrame = Seconds * Fps;

struct Seen {
    int frame;
    double lineSeconds;
};

class KeyFrameServedCells : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.resize(400, 150);
        table.show();
        // Reordered pictures, as most films are encoded.
        ClipRecipe recipe = TimeCode::Recipe(Fps, Seconds, KeyFrameEvery);
        recipe.fileName = QStringLiteral("timecode_10s_key_every_second.mp4");
        recipe.outputArgs << QStringLiteral("-bf") << QStringLiteral("2");
        clip = ClipPath(recipe);
        ASSERT_FALSE(clip.isEmpty());
        LimitTableDecodeMemory(0); // room for the first cell's decoder alone
    }

    void TearDown() override
    {
        for (TimeCodeCell &c : cells)
            c.g.release();
        LimitTableDecodeMemory(std::nullopt);
    }

    // The table's two cells, started together at 0 and at Split.
    void openTable()
    {
        for (int x : {0, 200}) {
            TimeCodeCell &c = cells.emplace_back();
            c.open(table, x, clip, TimeCode::BitsFor(EndFrame));
            EXPECT_GE(c.g.control->Run(), 0);
        }
        seekTable();
    }

    // As the window's loop does: every cell to its start, in one turn.
    void seekTable()
    {
        EXPECT_EQ(S_OK, SeekToSeconds(cells[0].g.seek.get(), 0.0));
        EXPECT_EQ(S_OK, SeekToSeconds(cells[1].g.seek.get(), Split));
    }

    std::deque<TimeCodeCell> cells;
    QWidget table;
    QString clip;
};

// What the cells show, with their time lines, every 20 ms for `span` once
// each has shown a picture (-1: none).
std::vector<std::vector<Seen>> Watch(const std::deque<TimeCodeCell> &cells, std::chrono::milliseconds span)
{
    EXPECT_TRUE(PollUntil([&] { return cells[0].shown() >= 0 && cells[1].shown() >= 0; }, 20s));
    std::vector<std::vector<Seen>> seen(cells.size());
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < span.count()) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            seen[i].push_back({cells[i].shown(), cells[i].position()});
        ProcessEventsFor(20ms);
    }
    return seen;
}

struct Stretch {
    int first;
    int end;
    bool keyFramesOnly;
};

void ExpectOwnPicturesNearTheLine(const std::vector<Seen> &seen, Stretch stretch, const char *cell)
{
    ASSERT_FALSE(seen.empty()) << cell;
    std::set<int> distinct;
    for (const Seen &picture : seen) {
        ASSERT_GE(picture.frame, 0) << cell << ": black after its first picture";
        distinct.insert(picture.frame);
        EXPECT_GE(picture.frame, stretch.first) << cell;
        EXPECT_LT(picture.frame, stretch.end) << cell;
        // At most a key frames' distance from the time line, and a few
        // frames for the reading and the sampling.
        EXPECT_LE(std::abs(picture.frame / double(Fps) - picture.lineSeconds), 1.0 + 8.0 / Fps)
            << cell << ": " << picture.frame << " at " << picture.lineSeconds;
    }
    EXPECT_GT(seen.back().frame, seen.front().frame) << cell << ": it did not move on";
    // Served, it shows a key frame for each one its time line passes (the
    // one a key-frame seek lands on: within a frame or two of it).
    const double seconds = std::max(0.0, seen.back().lineSeconds - seen.front().lineSeconds);
    if (stretch.keyFramesOnly) {
        EXPECT_LE(static_cast<int>(distinct.size()), TruncToInt(seconds * Fps / KeyFrameEvery) + 2) << cell;
    }
}

TEST_F(KeyFrameServedCells, ShowKeyFramesOfTheirOwnStretchNearTheirTimeLineThroughALoop)
{
    ASSERT_FALSE(HasFatalFailure());
    const long long servedBefore = KeyFrameServer::PicturesServed();
    openTable();
    const std::vector<std::vector<Seen>> first = Watch(cells, 2s);
    ExpectOwnPicturesNearTheLine(first[1], {SplitFrame, EndFrame, true}, "served cell");
    // The first cell decodes every picture.
    EXPECT_TRUE(std::any_of(first[0].begin(), first[0].end(), [](const Seen &s) { return s.frame % KeyFrameEvery; }));
    EXPECT_GT(KeyFrameServer::PicturesServed(), servedBefore);

    // The loop, as the window's tick makes it: both cells have played a
    // stretch of the table's length.
    ASSERT_TRUE(PollUntil(
        [&] { return cells[0].position() > Split - 1.0 / Fps && cells[1].position() > 2 * Split; }, 10s));
    seekTable();
    // A window keeps the picture it held until the pipeline handed to it
    // shows its next, a frame or two later.
    ProcessEventsFor(150ms);
    const std::vector<std::vector<Seen>> looped = Watch(cells, 2500ms);
    // The first cell runs the spare now, served as the cell beyond the
    // budget was; the second goes on with the first cell's full decoder.
    ExpectOwnPicturesNearTheLine(looped[0], {0, SplitFrame, true}, "first cell after the loop");
    ExpectOwnPicturesNearTheLine(looped[1], {SplitFrame, EndFrame, false}, "second cell after the loop");
}

TEST_F(KeyFrameServedCells, PausedStandsAtItsTimeLineNotAtTheKeyFrameShown)
{
    ASSERT_FALSE(HasFatalFailure());
    openTable();
    TimeCodeCell &served = cells[1];
    // Well past a key frame, so the one shown lies behind the line.
    ASSERT_TRUE(PollUntil([&] { return served.shown() >= 0 && served.position() >= 3.6; }, 20s));
    const double line = served.position();
    EXPECT_GE(served.g.control->Pause(), 0);
    ProcessEventsFor(300ms);
    EXPECT_NEAR(line, SettledPositionSeconds(served.g.seek.get()), 0.25);
}

} // namespace
