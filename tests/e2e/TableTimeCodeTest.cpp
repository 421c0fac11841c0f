// The table as a user sees it, with the real filter graph: a clip whose every
// frame shows its own number as bars is opened as a table; the picture in
// each cell is read back from the grabbed panel. Each cell must show its
// own start offset, the table must loop back to the offsets, and a middle
// click must open the clicked cell's moment in the single view. At 6 x 6,
// with stretches as long as the clip's key-frame interval, every cell must
// keep moving and keep its offset through the loops. A 6 x 6 table of a
// film whose picture ends long before its sound must keep looping.
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "engine/media/video/VideoWindow.h"
#include "table/MiddleButton.h"
#include "tests/support/MediaClips.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RealWindowFixture.h"
#include "tests/support/TimeCodeFrames.h"

#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace std::chrono_literals;

namespace {

// A clip and the table it is opened as.
struct TableShape {
    int fps;
    int seconds;
    int keyframeInterval; // frames
    int side;             // cells per row and column

    constexpr int cells() const { return side * side; }
    // The frame where cell i starts: i x seconds / cells, in whole seconds
    // as the table works them out, at the frame rate.
    constexpr double offsetFrame(int cell) const { return static_cast<double>(cell) * seconds / cells() * fps; }
};

// 3 x 3 cells of a 36 s clip at 10 frames/s: a segment of 4 s, offsets 0,
// 4, ... 32 s.
constexpr TableShape ThreeByThree{10, 36, 10, 3};
// 6 x 6 cells of a 90 s clip at 25 frames/s: 2.5 s per cell, as long as
// the key-frame interval.
constexpr TableShape SixBySix{25, 90, 62, 6};

QRect CellRect(int i)
{
    return QRect(player._Left[i], player._Top[i], player._Width[i], player._Height[i]);
}

// The last cell's time since its own offset, in seconds: the table's
// progress through its segment.
double LastCellElapsed()
{
    const int last = player.ITEMS - 1;
    LONGLONG p = 0;
    player.g_pSeek[last]->GetCurrentPosition(&p);
    return UnitsToSeconds(p) - player.POSITION[last];
}

class TableOnScreen : public RealWindowFixture {
protected:
    explicit TableOnScreen(TableShape shape) : shape(shape) {}

    static void TearDownTestSuite()
    {
        delete clips;
        clips = nullptr;
    }

    void SetUp() override
    {
        if (!clips)
            clips = new MediaClips;
        clip = clips->make(Recipe());
        ASSERT_FALSE(clip.isEmpty()) << clips->lastError().toStdString();
        RealWindowFixture::SetUp();
    }

    void OpenClipAsTable()
    {
        switch (shape.side) {
        case 3: form->N3x31Click(); break;
        case 6: form->N6x61Click(); break;
        default: FAIL() << "no table command for this size";
        }
        OpenFromList(clip);
        ASSERT_TRUE(player.OPENED) << FirstMessage();
        ASSERT_EQ(player.ITEMS, shape.cells());
        ASSERT_EQ(player.DurationSec, shape.seconds);
    }

    // Frame numbers shown by the cells now.
    std::vector<int> ShownFrames() const
    {
        const QImage image = form->Panel1->grab().toImage();
        std::vector<int> frames;
        for (int i = 0; i < shape.cells(); ++i)
            frames.push_back(TimeCode::ReadFrameNumber(image, CellRect(i), TimeCode::BitsFor(shape.fps * shape.seconds)));
        return frames;
    }

    int OffsetFrame(int cell) const { return TruncToInt(shape.offsetFrame(cell)); }

    virtual ClipRecipe Recipe() const { return TimeCode::Recipe(shape.fps, shape.seconds, shape.keyframeInterval); }

    // Waits for the table to loop: its progress falls back.
    static bool WaitForLoop(double segment)
    {
        return PollUntil([&] { return LastCellElapsed() > segment / 2; }, 60s) &&
               PollUntil([&] { return LastCellElapsed() < segment / 2; }, 30s);
    }

    const TableShape shape;
    static MediaClips *clips;
    QString clip;
};

MediaClips *TableOnScreen::clips = nullptr;

class TableTimeCode : public TableOnScreen {
protected:
    TableTimeCode() : TableOnScreen(ThreeByThree) {}
    static constexpr int Cells = ThreeByThree.cells();
    static constexpr int Fps = ThreeByThree.fps;
    static constexpr int Seconds = ThreeByThree.seconds;
};

TEST_F(TableTimeCode, EveryCellShowsItsOwnStartOffset)
{
    OpenClipAsTable();
    form->Pause1Click();
    form->Rewind1Click();

    std::vector<int> shown;
    const bool settled = PollUntil(
        [&] {
            shown = ShownFrames();
            for (int i = 0; i < Cells; ++i)
                if (std::abs(shown[i] - OffsetFrame(i)) > 1)
                    return false;
            return true;
        },
        30s);
    for (int i = 0; i < Cells; ++i)
        EXPECT_NEAR(shown[i], OffsetFrame(i), 1) << "cell " << i;
    EXPECT_TRUE(settled);
}

TEST_F(TableTimeCode, TheTableLoopsBackToTheOffsetsInStep)
{
    OpenClipAsTable();
    form->Timer1->start();

    // The last cell runs past its 4 s segment and the monitor rewinds all.
    const auto lastCellElapsed = LastCellElapsed;
    ASSERT_TRUE(PollUntil([&] { return lastCellElapsed() > 3.0; }, 30s));
    ASSERT_TRUE(PollUntil([&] { return lastCellElapsed() < 2.0; }, 15s)) << "the table did not loop";
    form->Timer1->stop();
    form->Pause1Click();

    // Paused just after the loop: every cell stands the same short way past
    // its own offset, within a few frames of the others. The rewinding seeks
    // may still be under way, and the frames from just before the loop stand
    // in step too, so wait for pictures near the offsets.
    const int nearOffset = 2 * Fps + 3;
    std::vector<int> past;
    PollUntil(
        [&] {
            const std::vector<int> shown = ShownFrames();
            past.clear();
            for (int i = 0; i < Cells; ++i)
                past.push_back(shown[i] - OffsetFrame(i));
            const auto [lo, hi] = std::minmax_element(past.begin(), past.end());
            return *lo >= 0 && *hi <= nearOffset && *hi - *lo <= 3;
        },
        15s);
    const auto [lo, hi] = std::minmax_element(past.begin(), past.end());
    EXPECT_GE(*lo, 0);
    EXPECT_LE(*hi, nearOffset) << "cells should be near their offsets right after the loop";
    EXPECT_LE(*hi - *lo, 3) << "cells drifted apart";
}

TEST_F(TableTimeCode, AMiddleClickOpensTheCellsMomentFullSize)
{
    OpenClipAsTable();
    form->Pause1Click();
    form->Rewind1Click();
    ASSERT_TRUE(PollUntil([&] { return std::abs(ShownFrames()[4] - OffsetFrame(4)) <= 1; }, 30s));

    const int picked = 4;
    bool pressed = true;
    SetPointerSource({[&] { return std::exchange(pressed, false); },
                      [&] { return form->Panel1->mapToGlobal(CellRect(picked).center()); }});
    form->PageControl1->setActivePageIndex(1);
    form->Timer1Timer();

    ASSERT_EQ(form->PageControl1->activePageIndex(), 2);
    ASSERT_TRUE(player.OPENED1) << (messages.empty() ? "" : messages.front());
    EXPECT_NEAR(player.CurrentSec, picked * Seconds / Cells, 0.15);

    form->Pauseone1Click();
    LONGLONG p = 0;
    player.g_pSeek1->GetCurrentPosition(&p);
    const int expected = TruncToInt(UnitsToSeconds(p) * Fps);
    int shown = -1;
    PollUntil(
        [&] {
            const QImage image = form->Panel3->grab().toImage();
            shown = TimeCode::ReadFrameNumber(image, image.rect(), TimeCode::BitsFor(Fps * Seconds));
            return std::abs(shown - expected) <= 1;
        },
        30s);
    EXPECT_NEAR(shown, expected, 1);
    EXPECT_NEAR(shown, picked * Seconds / Cells * Fps, Fps) << "the single view should start at the cell's moment";
}

// Middle clicks at random moments of a playing table, across ten loops, on
// tables whose stretches are 2 s long: each jump must open the moment the
// clicked cell shows, within a frame, whether the table has looped or not
// and whether the cell plays a pipeline handed over at the loop.
class JumpAcrossLoops : public TableOnScreen, public ::testing::WithParamInterface<TableShape> {
protected:
    JumpAcrossLoops() : TableOnScreen(GetParam()) {}

    // A middle click on cell `picked` with the next tick, made now. Returns
    // the frame the cell showed as the tick came: nothing reaches the
    // window between the picture's reading and the tick.
    int ClickCellNow(int picked)
    {
        bool pressed = true;
        SetPointerSource({[&pressed] { return std::exchange(pressed, false); },
                          [this, picked] { return form->Panel1->mapToGlobal(CellRect(picked).center()); }});
        const int shown = ShownFrames()[picked];
        form->Timer1Timer();
        SetPointerSource({});
        return shown;
    }

    static void Wait(std::chrono::milliseconds span)
    {
        QElapsedTimer waited;
        waited.start();
        PollUntil([&] { return waited.elapsed() >= span.count(); }, span + 1s);
    }
};

TEST_P(JumpAcrossLoops, EveryClickOpensTheMomentTheCellShows)
{
    ASSERT_NO_FATAL_FAILURE(OpenClipAsTable());
    const double segment = static_cast<double>(shape.seconds) / shape.cells();
    std::mt19937 random(20270102);
    std::uniform_int_distribution<int> anyCell(0, shape.cells() - 1);
    std::uniform_int_distribution<int> delayMs(0, TruncToInt(segment * 1000));
    form->Timer1->start();

    int loops = 0, clicks = 0, afterLoops = 0;
    std::string wrong;
    QElapsedTimer clock;
    clock.start();
    double lastProgress = LastCellElapsed();
    while (loops < 10) {
        ASSERT_LT(clock.elapsed(), 240000) << "fewer than ten loops in 240 s";
        // Plays a random while, counting the loops on the way.
        const qint64 until = clock.elapsed() + delayMs(random);
        while (clock.elapsed() < until) {
            Wait(50ms);
            const double progress = LastCellElapsed();
            if (progress < lastProgress - segment / 2)
                ++loops;
            lastProgress = progress;
        }
        const int picked = anyCell(random);
        const int shown = ClickCellNow(picked);
        ASSERT_TRUE(player.OPENED1 && form->PageControl1->activePageIndex() == 2) << "click " << clicks << ": no jump";
        const double opened = player.CurrentSec * shape.fps;
        ++clicks;
        afterLoops += loops > 0;
        // The picture shown, or the one right after it that was on its way.
        if (opened < shown - 0.01 || opened > shown + 1.01)
            wrong += " " + std::to_string(clicks) + ": cell " + std::to_string(picked) + " showed frame " +
                     std::to_string(shown) + ", opened " + std::to_string(opened) + " (loop " +
                     std::to_string(loops) + ");";
        form->Pauseone1Click();
        form->PageControl1->setActivePageIndex(1);
        form->Play1Click();
        lastProgress = LastCellElapsed();
    }
    EXPECT_TRUE(wrong.empty()) << "of " << clicks << " clicks, " << afterLoops << " after a loop:" << wrong;
}

INSTANTIATE_TEST_SUITE_P(ShortStretches, JumpAcrossLoops,
                         ::testing::Values(TableShape{25, 18, 25, 3}, TableShape{25, 72, 50, 6}),
                         [](const auto &info) { return std::to_string(info.param.side) + "x" +
                                                       std::to_string(info.param.side); });

// A table's film: its shape, and how it is stored (no file name: H.264 in
// MP4).
struct LoopCase {
    const char *name;
    TableShape shape;
    const char *file = nullptr;
    const char *video = nullptr;
    const char *sound = nullptr;
};

void PrintTo(const LoopCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoopingTable : public TableOnScreen, public ::testing::WithParamInterface<LoopCase> {
protected:
    LoopingTable() : TableOnScreen(GetParam().shape) {}

    ClipRecipe Recipe() const override
    {
        ClipRecipe recipe = TableOnScreen::Recipe();
        if (const LoopCase &c = GetParam(); c.file) {
            recipe.fileName = QString::fromLatin1(c.file);
            recipe.videoCodec = QString::fromLatin1(c.video);
            recipe.audioCodec = QString::fromLatin1(c.sound);
        }
        return recipe;
    }
};

// What the panel showed at one moment, with the table's progress read just
// before and just after the picture was taken.
struct Sample {
    double at;      // seconds since sampling began
    double before;  // the last cell's time since its offset
    double after;
    std::vector<int> frames;
};

// Through two loops, read back once every tenth of a second. Each cell
// stands within two frames of its offset plus the table's progress: of the
// time the table shows (what most cells show, so that cells keep their
// offsets exactly), and of the progress its last cell reports (less the
// 100 ms the GUI thread may take to put a picture on screen). A cell
// waiting at the end of its stretch for the loop counts as there; in the
// first 200 ms after the loop a cell may still show that picture, or be on
// its way from its offset to the table's time.
// No cell shows the same picture for a second.
TEST_P(LoopingTable, EveryCellMovesAndKeepsItsOffsetThroughTheLoops)
{
    ASSERT_NO_FATAL_FAILURE(OpenClipAsTable());
    form->Timer1->start();

    // From the second loop on: the opening's seeks, made all at once from
    // the middle of key-frame intervals, are well behind.
    const double segment = static_cast<double>(shape.seconds) / shape.cells();
    ASSERT_TRUE(WaitForLoop(segment)) << "the table did not loop";
    ASSERT_TRUE(WaitForLoop(segment)) << "the table did not loop again";

    std::vector<Sample> samples;
    int loops = 0;
    QElapsedTimer clock;
    clock.start();
    double lastProgress = LastCellElapsed();
    while (loops < 2 || samples.empty() || samples.back().before < segment / 2) {
        ASSERT_LT(clock.elapsed(), 30000) << "fewer than two loops in 30 s";
        const double before = LastCellElapsed();
        std::vector<int> frames = ShownFrames();
        const double after = LastCellElapsed();
        if (before < lastProgress - segment / 2)
            ++loops;
        lastProgress = after;
        // A loop between the two readings leaves the picture's moment open.
        if (after >= before)
            samples.push_back({clock.elapsed() / 1000.0, before, after, std::move(frames)});
        const double next = clock.elapsed() + 100.0;
        PollUntil([&] { return clock.elapsed() >= next; }, 1s);
    }

    const double slack = 2.0; // frames
    // How long after the loop's tick a cell may take to show its offset.
    constexpr double LoopLatency = 0.2;
    // How late the GUI thread may take a picture from its mailbox (the
    // most a tick may come late): the picture on screen lags the position
    // by that much, whichever cell it is.
    constexpr double GuiLatency = 0.1;
    int misplaced = 0;
    for (const Sample &s : samples) {
        // How far past its offset each cell stands, in frames; a cell still
        // waiting where its stretch ends counts as the table's progress.
        std::vector<double> past;
        for (int i = 0; i < shape.cells(); ++i) {
            // The middle of the frame shown, so that offsets in the middle
            // of a frame (odd cells at 25 frames/s) count as fairly as whole
            // ones.
            const double at = s.frames[i] + 0.5 - shape.offsetFrame(i);
            const bool waiting = std::abs(at - (segment * shape.fps - 1)) <= slack &&
                                 (s.before >= segment || s.before < LoopLatency);
            past.push_back(waiting ? std::min(s.before, segment) * shape.fps : at);
        }
        std::vector<double> sorted = past;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double shown = sorted[sorted.size() / 2];
        const double lo = (std::min(s.before, segment) - GuiLatency) * shape.fps - slack;
        const double hi = std::min(s.after, segment) * shape.fps + slack;
        int here = 0;
        std::string cellsAway;
        for (int i = 0; i < shape.cells(); ++i) {
            // In the first moments after the loop a cell may still be on its
            // way from its offset to the table's time (the one that seeks).
            const bool catchingUp = s.before < LoopLatency && past[i] >= -slack && past[i] <= shown + slack;
            if ((std::abs(past[i] - shown) > slack || past[i] < lo || past[i] > hi) && !catchingUp) {
                ++here;
                cellsAway += " " + std::to_string(i) + ":" + std::to_string(TruncToInt(std::round(past[i] - shown)));
            }
        }
        if (here > 0)
            ADD_FAILURE() << "at " << s.at << " s (progress " << s.before << " to " << s.after << " s, shown "
                          << shown / shape.fps << " s) " << here
                          << " cells away from their moment (cell:frames off the table's)" << cellsAway;
        misplaced += here;
    }
    EXPECT_EQ(misplaced, 0) << "pictures away from their moment, of " << samples.size() * shape.cells();

    // The longest any cell showed one picture: from the first sample that
    // showed it to the first that showed another.
    for (int i = 0; i < shape.cells(); ++i) {
        double since = samples.front().at, longest = 0.0;
        for (std::size_t k = 1; k < samples.size(); ++k) {
            if (samples[k].frames[i] != samples[k - 1].frames[i]) {
                longest = std::max(longest, samples[k].at - since);
                since = samples[k].at;
            }
        }
        longest = std::max(longest, samples.back().at - since);
        EXPECT_LT(longest, 1.0) << "cell " << i << " stood still";
    }
}

// At 6 x 6 with stretches as long as the key-frame interval; and an MPEG-2
// program stream, whose demuxer lands its seeks late and estimates its
// length short, at 3 x 3.
INSTANTIATE_TEST_SUITE_P(
    Films, LoopingTable,
    ::testing::Values(LoopCase{"H264Mp4SixBySix", SixBySix},
                      LoopCase{"Mpeg2ProgramStreamThreeByThree", {25, 36, 12, 3}, "timecode_mpeg2_mp2_36s.vob",
                               "mpeg2video", "mp2"}),
    [](const auto &info) { return std::string(info.param.name); });

// A film whose picture ends long before its sound (a closing piece of
// music, a recording cut short): at 6 x 6 the cells past the end of the
// picture have only sound, the last of them too, and the table must still
// loop, however those cells' sound fares on a sound server busy with 36
// streams.
class PictureEndsBeforeSound : public TableOnScreen {
protected:
    PictureEndsBeforeSound() : TableOnScreen({25, 15, 25, 6}) {}

    ClipRecipe Recipe() const override
    {
        ClipRecipe recipe = TableOnScreen::Recipe();
        recipe.fileName = QStringLiteral("timecode_picture_ends_at_6s.mp4");
        recipe.videoFilters << QStringLiteral("trim=end=6");
        return recipe;
    }
};

TEST_F(PictureEndsBeforeSound, TheTableKeepsLooping)
{
    ASSERT_NO_FATAL_FAILURE(OpenClipAsTable());
    form->Timer1->start();
    const double segment = static_cast<double>(shape.seconds) / shape.cells();
    for (int loop = 1; loop <= 5; ++loop)
        ASSERT_TRUE(WaitForLoop(segment)) << "the table stood still before loop " << loop;
    // The cells past the picture's end are black, but the film is whole:
    // none of them says it is damaged.
    for (const VideoWindow *w : form->Panel1->findChildren<VideoWindow *>())
        EXPECT_EQ(w->accessibleDescription().toStdString(), "");
}

} // namespace
