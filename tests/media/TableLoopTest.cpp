// A real table looping through a film of time codes and a steady tone, as
// a user watches and hears it: the main window, its 200 ms tick, a sound
// server's null sink. At the loop the table goes on without a pause: every
// cell shows the frame its time line is at through the loop, none stands
// still for more than a frame or two, the table's time line is where it
// would have been without a loop, and the sink never falls silent. A table
// whose cells cannot keep up with their time line (its decoders slowed by
// the test) is looped by the window's tick instead, as it always was.
#include "engine/media/video/VideoWindow.h"
#include "engine/Truncate.h"
#include "tests/media/SlowVideoDecoders.h"
#include "tests/media/TableOnSoundServer.h"
#include "tests/support/TimeCodeFrames.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int Fps = 25;
// 3 x 3 cells of 1.33 s: a loop every 6.67 ticks of the window's 200 ms
// timer, so a loop the tick made would come at a different lateness each
// time (0 to 200 ms).
constexpr int Side = 3;
constexpr int FilmSeconds = 12;
constexpr int MonitorRate = 48000;
// -80 dBFS of a signed 16-bit sample.
constexpr int SilentBelow = 4;

// The longest run of digital silence in raw stereo samples, in seconds.
double LongestSilence(const QByteArray &raw)
{
    const std::size_t frames = static_cast<std::size_t>(raw.size()) / 4;
    std::size_t run = 0, longest = 0;
    for (std::size_t k = 0; k < frames; ++k) {
        bool silent = true;
        for (int c = 0; c < 2; ++c) {
            std::int16_t sample = 0;
            std::memcpy(&sample, raw.constData() + 4 * k + 2 * c, 2);
            silent = silent && std::abs(static_cast<int>(sample)) < SilentBelow;
        }
        run = silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / MonitorRate;
}

// What one cell showed: the frame number and when it was first seen.
struct Shown {
    double at;
    int frame;
};

class TableLoop : public TableOnSoundServer {
protected:
    static void SetUpTestSuite()
    {
        TableOnSoundServer::SetUpTestSuite();
        SlowVideoDecoders::Prepare();
    }

    void OpenTable(int filmSeconds = FilmSeconds)
    {
        stretch_ = static_cast<double>(filmSeconds) / (Side * Side);
        TableOnSoundServer::OpenTable(Side, ClipPath(TimeCode::Recipe(Fps, filmSeconds, Fps)));
        if (HasFatalFailure())
            return;
        for (int i = 0; i < player.ITEMS; ++i) {
            for (VideoWindow *w : form->Panel1->findChildren<VideoWindow *>()) {
                if (w->geometry().topLeft() == QPoint(player._Left[i], player._Top[i]))
                    windows_.push_back(w);
            }
        }
        ASSERT_EQ(windows_.size(), static_cast<std::size_t>(player.ITEMS));
    }

    // How far into its stretch a frame shown by cell i is, in seconds.
    double IntoStretch(int cell, int frame) const
    {
        return (frame + 0.5) / Fps - cell * stretch_;
    }

    // How far a shown frame is behind the one due on a time line started at
    // `origin` (seconds), in frames, around the stretch (ahead: negative).
    double FramesBehind(int cell, const Shown &s, double origin) const
    {
        const double due = std::fmod(s.at - origin, stretch_);
        return std::remainder(due - IntoStretch(cell, s.frame), stretch_) * Fps;
    }

    // The frame number a cell shows now; -1 before any picture.
    int ShownBy(std::size_t cell) const
    {
        const QImage frame = windows_[cell]->frame();
        const int frames = TruncToInt(stretch_ * Side * Side * Fps);
        return frame.isNull() ? -1 : TimeCode::ReadFrameNumber(frame, frame.rect(), TimeCode::BitsFor(frames));
    }

    // Every cell shows the frame due on the line the pictures showed before
    // the loop, around it, and none stands still for more than a frame or
    // two (a picture is painted once the event loop runs).
    void ExpectInStepThrough(double loop, double origin) const
    {
        const double frame = 1.0 / Fps;
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            double worstBehind = 0.0, longestStill = 0.0;
            for (std::size_t k = 0; k < shown_[i].size(); ++k) {
                const Shown &s = shown_[i][k];
                if (s.at < loop - 0.3 || s.at > loop + 0.3)
                    continue;
                worstBehind = std::max(worstBehind, std::abs(FramesBehind(static_cast<int>(i), s, origin)));
                if (k + 1 < shown_[i].size())
                    longestStill = std::max(longestStill, shown_[i][k + 1].at - s.at);
            }
            EXPECT_LE(worstBehind, 2.5) << "cell " << i << ", loop at " << loop << " s";
            EXPECT_LE(longestStill, 2.5 * frame) << "cell " << i << ", loop at " << loop << " s";
        }
    }

    // The line after a loop is the line before it, to a frame.
    void ExpectLineKept(double before, double after, const char *what) const
    {
        const double drift = std::remainder(after - before, stretch_);
        std::cout << what << ": the line moved " << drift * 1000.0 << " ms\n";
        EXPECT_LE(std::abs(drift), 1.0 / Fps) << what;
    }

    // Watches every cell's picture and listens to the sink for `span`.
    void WatchAndListen(std::chrono::milliseconds span)
    {
        shown_.assign(windows_.size(), {});
        QElapsedTimer clock;
        clock.start();
        QTimer sample;
        sample.setTimerType(Qt::PreciseTimer);
        QObject::connect(&sample, &QTimer::timeout, [&] {
            const double now = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            for (std::size_t i = 0; i < windows_.size(); ++i) {
                const int n = ShownBy(i);
                if (n >= 0 && (shown_[i].empty() || shown_[i].back().frame != n))
                    shown_[i].push_back({now, n});
            }
        });
        sample.start(5);
        heard_ = RecordNullSink(server_->Address(), MonitorRate, span);
        watched_ = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    // The moments cell 0 went back to the film's start.
    std::vector<double> Loops() const
    {
        std::vector<double> loops;
        for (std::size_t k = 1; k < shown_[0].size(); ++k) {
            if (shown_[0][k].frame < shown_[0][k - 1].frame - stretch_ * Fps / 2)
                loops.push_back(shown_[0][k].at);
        }
        return loops;
    }

    // The table's time line read off the pictures in [from, to): when the
    // pictures seen there say every cell's stretch began (the median).
    double OriginWithin(double from, double to) const
    {
        std::vector<double> origins;
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            for (const Shown &s : shown_[i]) {
                const double into = IntoStretch(static_cast<int>(i), s.frame);
                if (s.at >= from && s.at < to && into >= 0.0 && into < stretch_)
                    origins.push_back(s.at - into);
            }
        }
        if (origins.empty())
            return NAN;
        // One stretch apart are the same line: fold them onto the first.
        const double first = origins.front();
        for (double &o : origins)
            o = first + std::remainder(o - first, stretch_);
        std::sort(origins.begin(), origins.end());
        return origins[origins.size() / 2];
    }

    double stretch_ = 0.0; // seconds
    std::vector<VideoWindow *> windows_;
    std::vector<std::vector<Shown>> shown_;
    QByteArray heard_;
    double watched_ = 0.0; // seconds
};

TEST_F(TableLoop, TheFilmGoesOnThroughTheLoopInPictureAndSound)
{
    OpenTable();
    ASSERT_FALSE(HasFatalFailure());
    // The table has landed and plays before it is watched.
    ProcessEventsFor(1500ms);
    WatchAndListen(7s);

    // Each with the pictures of a stretch before and after it.
    std::vector<double> loops = Loops();
    std::erase_if(loops, [this](double loop) { return loop < 1.0 || loop > watched_ - 1.0; });
    ASSERT_GE(loops.size(), 3u) << "the table did not loop";
    // No loop came late, nor early: the line keeps to its first.
    const double before = OriginWithin(loops.front() - 0.9, loops.front() - 0.1);
    ExpectLineKept(before, OriginWithin(loops.back() + 0.1, loops.back() + 0.9), "over the loops");
    for (const double loop : loops)
        ExpectInStepThrough(loop, before);

    // The tone goes on through every loop.
    ASSERT_GT(heard_.size(), MonitorRate * 4) << "the monitor gave nothing";
    const double silence = LongestSilence(heard_.mid(MonitorRate * 4 / 2)); // the recorder's own start
    std::cout << "longest silence " << silence * 1000.0 << " ms\n";
    EXPECT_LE(silence, 0.020);
}

// Paused half a second before a loop, the table stands; played again, it
// goes on from there and loops on the moment its line gives, in step.
TEST_F(TableLoop, APauseJustBeforeTheLoopKeepsTheTableInStep)
{
    OpenTable();
    ASSERT_FALSE(HasFatalFailure());
    ProcessEventsFor(1500ms);
    const int stop = TruncToInt(stretch_ * Fps);
    ASSERT_TRUE(PollUntil(
        [&] {
            const int n = ShownBy(0);
            return n >= stop - 12 && n < stop - 8;
        },
        10s));
    form->Pause1Click();
    ProcessEventsFor(1s);
    QTimer::singleShot(300ms, form.get(), [this] { form->Play1Click(); });
    WatchAndListen(2500ms);

    std::vector<double> loops = Loops();
    ASSERT_FALSE(loops.empty()) << "the table did not loop after the pause";
    const double loop = loops.front();
    // Played at 0.3 s, a third of a second on its line from the loop.
    EXPECT_GT(loop, 0.45);
    EXPECT_LT(loop, 1.0);
    const double before = OriginWithin(0.4, loop - 0.05);
    ExpectLineKept(before, OriginWithin(loop + 0.1, loop + 0.9), "after the pause");
    ExpectInStepThrough(loop, before);
}

// A table whose cells cannot keep up with their time line (every picture
// is decoded slowly, as a heavy film's are on a busy machine) does not loop
// itself at its line's moment: its cells come to their stops behind the
// line and wait there, and the window's tick loops it once the last cell
// has played its stretch, as it always did. The sound then is silent at
// the loop only as long as it always was there.
TEST_F(TableLoop, ATableThatCannotKeepUpLeavesItsLoopToTheWindow)
{
    // 25 frames/s asked of decoders that give at most 8; 3 s stretches.
    const SlowVideoDecoders slow(120ms);
    OpenTable(27);
    ASSERT_FALSE(HasFatalFailure());
    ProcessEventsFor(1500ms);

    // Without the window's tick, to 2 s past the line's moment (a stop the
    // line passed by 3 s is let go): no cell goes back, and every cell but
    // the last has played its stretch to its stop and waits there.
    form->Timer1->stop();
    WatchAndListen(3500ms);
    const std::vector<double> ownLoops = Loops();
    EXPECT_TRUE(ownLoops.empty()) << "the table looped itself at " << ownLoops.front() << " s";
    const int perStretch = TruncToInt(stretch_ * Fps);
    for (std::size_t i = 0; i + 1 < shown_.size(); ++i) {
        ASSERT_FALSE(shown_[i].empty()) << "cell " << i << " showed nothing";
        const int stop = static_cast<int>(i + 1) * perStretch;
        // The picture before the stop, or the key frame at it, shown early.
        EXPECT_GE(shown_[i].back().frame, stop - 1) << "cell " << i;
        EXPECT_LE(shown_[i].back().frame, stop) << "cell " << i;
    }

    // The window loops it, every time.
    form->Timer1->start();
    WatchAndListen(7s);
    ASSERT_GE(Loops().size(), 2u) << "the window did not loop the table";
    // Held at the stops until the window's tick loops the table, the sound
    // stands silent meanwhile: 120-340 ms here, as before the table looped
    // itself; never the second a loop left to the window after the sound
    // had run on past the stops fell silent.
    const double silence = LongestSilence(heard_.mid(MonitorRate * 4 / 2));
    std::cout << "longest silence " << silence * 1000.0 << " ms\n";
    EXPECT_LE(silence, 0.500);
}

// Cells that fall behind after the table chose to loop itself (every
// picture decoded slowly from 0.45 s before the loop until just after it)
// go on through the loop where they stand, behind: none is sought back,
// which would leave it standing still for its seek's run-up, and the sound
// goes on.
TEST_F(TableLoop, CellsFallingBehindAfterTheChoiceGoOnThroughTheLoop)
{
    OpenTable();
    ASSERT_FALSE(HasFatalFailure());
    ProcessEventsFor(1500ms);
    // A second before the loop: the choice comes half a second before it.
    const int stop = TruncToInt(stretch_ * Fps);
    ASSERT_TRUE(PollUntil(
        [&] {
            const int n = ShownBy(0);
            return n >= stop - 26 && n < stop - 23;
        },
        10s));
    constexpr auto PerPicture = 200ms;
    std::unique_ptr<SlowVideoDecoders> slow;
    QTimer::singleShot(550ms, form.get(), [&] { slow = std::make_unique<SlowVideoDecoders>(PerPicture); });
    QTimer::singleShot(1150ms, form.get(), [&] { slow.reset(); });
    WatchAndListen(1800ms);

    ASSERT_EQ(Loops().size(), 1u);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        double longestStill = 0.0;
        for (std::size_t k = 0; k + 1 < shown_[i].size(); ++k)
            longestStill = std::max(longestStill, shown_[i][k + 1].at - shown_[i][k].at);
        // Two slow pictures and a frame; a seek's run-up takes many.
        EXPECT_LE(longestStill, 2.0 * std::chrono::duration<double>(PerPicture).count() + 1.0 / Fps) << "cell " << i;
    }
    const double silence = LongestSilence(heard_.mid(MonitorRate * 4 / 2));
    std::cout << "longest silence " << silence * 1000.0 << " ms\n";
    EXPECT_LE(silence, 0.020);
}

} // namespace
