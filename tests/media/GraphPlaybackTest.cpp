// Running, pausing, seeking and rate of the real graph, read back through
// positions and the frames that reach the video window.
#include "engine/Truncate.h"
#include "engine/media/gst/DecodingTaskPool.h"
#include "engine/media/gst/StreamingPriority.h"
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FrameSeconds = 0.04; // the clip runs at 25 frames per second

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Holds the calling thread, and the threads it starts, to one processor
// while it lives.
class OneProcessor {
public:
    OneProcessor()
    {
        sched_getaffinity(0, sizeof(before_), &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof(before_), &before_); }
    OneProcessor(const OneProcessor &) = delete;
    OneProcessor &operator=(const OneProcessor &) = delete;

private:
    cpu_set_t before_{};
};

class GraphPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(640, 480);
        panel.show();
        OpenInPanel(g, panel, ClipPath(H264AacMp4Recipe()));
    }

    void TearDown() override { g.release(); }

    double position() { return PositionSeconds(g.seek.get()); }

    VideoWindow *window() { return panel.findChild<VideoWindow *>(); }

    double shownFrameSeconds()
    {
        VideoWindow *w = window();
        return w && GST_CLOCK_TIME_IS_VALID(w->frameStreamTime()) ? static_cast<double>(w->frameStreamTime()) / GST_SECOND
                                                                   : -1.0;
    }

    // Position gained per second of wall time while running.
    double measuredRate(std::chrono::milliseconds span)
    {
        const double p0 = position();
        const Clock::time_point t0 = Clock::now();
        ProcessEventsFor(span);
        const double p1 = position();
        return (p1 - p0) / secondsSince(t0);
    }

    QWidget panel;
    TestGraph g;
};

// Held means held: within a millisecond over 0.4 s (a running graph moves
// 400 times that far).
constexpr double StillTolerance = 0.001;

TEST_F(GraphPlayback, PositionStandsStillWhilePausedOrStoppedAndAdvancesWhileRunning)
{
    const double atStart = position();
    ProcessEventsFor(std::chrono::milliseconds(400));
    EXPECT_NEAR(atStart, position(), StillTolerance);

    // Stop holds the place like Pause, and Run goes on from there.
    double held = atStart;
    for (HRESULT (IMediaControl::*hold)() : {&IMediaControl::Pause, &IMediaControl::Stop}) {
        ASSERT_GE(g.control->Run(), 0);
        ASSERT_TRUE(PollUntil([&] { return position() > held + 0.3; }));
        ASSERT_GE((g.control.get()->*hold)(), 0);
        held = SettledPositionSeconds(g.seek.get());
        ProcessEventsFor(std::chrono::milliseconds(400));
        EXPECT_NEAR(held, position(), StillTolerance);
    }
}

struct SeekCase {
    bool running;
    double target;
};

void PrintTo(const SeekCase &c, std::ostream *os)
{
    *os << (c.running ? "running to " : "paused to ") << c.target;
}

class AccurateSeek : public GraphPlayback, public ::testing::WithParamInterface<SeekCase> {};

// Key frames are 2 s apart, so every target lies between two of them.
TEST_P(AccurateSeek, LandsWithinAFrameOfTheTarget)
{
    const SeekCase &c = GetParam();
    if (c.running) {
        ASSERT_GE(g.control->Run(), 0);
        ASSERT_TRUE(PollUntil([&] { return position() > 0.3; }));
    }

    const double beforeSeek = position();
    const Clock::time_point asked = Clock::now();
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), c.target));
    // The position moves at once (a running graph may already have played
    // on a little when the thread gets to ask).
    const double atOnce = position();
    EXPECT_GE(atOnce, c.target - FrameSeconds);
    EXPECT_LE(atOnce, c.target + secondsSince(asked) + FrameSeconds);

    if (c.running) {
        // Once it plays on, it has come from the target: when it first
        // passes the target, by no more than the time since the seek. And no
        // frame between the key frame before the target and the target is
        // shown (frames from before the seek, still on their way, are no
        // later than a moment after where it was).
        const double lastBeforeSeek = beforeSeek + 0.5;
        ASSERT_LT(lastBeforeSeek, c.target - 1.0) << "the seek came too late to tell";
        double earliestShown = HUGE_VAL;
        double firstPast = -1.0;
        double firstPastAfter = 0.0;
        ASSERT_TRUE(PollUntil([&] {
            const double shown = shownFrameSeconds();
            if (shown > lastBeforeSeek)
                earliestShown = std::min(earliestShown, shown);
            const double now = position();
            if (firstPast < 0.0 && now > c.target) {
                firstPast = now;
                firstPastAfter = secondsSince(asked);
            }
            return now > c.target + 0.5;
        }));
        EXPECT_LE(firstPast - c.target, firstPastAfter + FrameSeconds);
        EXPECT_GE(earliestShown, c.target - FrameSeconds);
    } else {
        EXPECT_NEAR(c.target, SettledPositionSeconds(g.seek.get()), FrameSeconds);
        // The frame for that moment reaches the window although nothing plays.
        EXPECT_TRUE(PollUntil([&] { return std::abs(shownFrameSeconds() - c.target) < FrameSeconds; }))
            << "shown: " << shownFrameSeconds();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, AccurateSeek,
                         ::testing::Values(SeekCase{false, 3.3}, SeekCase{false, 7.72}, SeekCase{false, 0.0},
                                           SeekCase{true, 3.3}, SeekCase{true, 6.06}));

TEST_F(GraphPlayback, SeekBeyondTheEndStopsAtTheEnd)
{
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, g.seek->GetDuration(&duration));
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 3600.0));
    EXPECT_LE(position(), UnitsToSeconds(duration));
    EXPECT_LE(SettledPositionSeconds(g.seek.get()), UnitsToSeconds(duration));
    // And back to the start, as the monitor's loop does.
    ASSERT_GE(g.control->Run(), 0);
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 0.0));
    EXPECT_TRUE(PollUntil([&] { return position() > 0.2 && position() < 5.0; }));
}

// The nice value and name of each of this process's threads.
std::vector<std::pair<std::string, int>> threadNices()
{
    std::vector<std::pair<std::string, int>> threads;
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the parenthesised name: state is the 3rd field,
        // nice the 19th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16)
            threads.emplace_back(comm.readAll().trimmed().toStdString(), fields[16].toInt());
    }
    return threads;
}

// Decoding threads run far below the others, and a seek (which pauses and
// restarts every task) leaves each thread where it was: a sink never runs
// in a lowered decoding thread.
TEST_F(GraphPlayback, StreamingThreadsRunBelowTheGuiThreadAndDecodersFarBelow)
{
    // A test run started below normal priority keeps it everywhere.
    const int gui = getpriority(PRIO_PROCESS, 0);
    ASSERT_GE(g.control->Run(), 0);
    ASSERT_TRUE(PollUntil([&] { return position() > 0.3; }));
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 0.1));
    ASSERT_TRUE(PollUntil([&] { return position() > 0.3; }));
    int decoding = 0;
    int other = 0;
    for (const auto &[name, nice] : threadNices()) {
        if (name.rfind("multiqueue", 0) == 0) {
            ++decoding;
            EXPECT_EQ(std::max(gui, DecodingThreadNice), nice) << name;
        } else if (name.rfind("qtdemux", 0) == 0 || name.rfind("vqueue", 0) == 0 || name.rfind("aqueue", 0) == 0) {
            ++other;
            EXPECT_EQ(std::max(gui, StreamingThreadNice), nice) << name;
        }
    }
    EXPECT_GT(decoding, 0);
    EXPECT_GT(other, 0);
    EXPECT_EQ(gui, getpriority(PRIO_PROCESS, 0)) << "the GUI thread keeps its priority";
}

// Played to its end, a film stands exactly at its duration, wherever its
// last picture or sound stopped short of it: the table's loop waits for
// its last cell to get there. A seek afterwards starts it moving again.
TEST_F(GraphPlayback, PlayedToTheEndStandsAtTheDuration)
{
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, g.seek->GetDuration(&duration));
    ASSERT_GE(g.control->Run(), 0);
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), UnitsToSeconds(duration) - 0.5));
    LONGLONG p = 0;
    EXPECT_TRUE(PollUntil([&] { return SUCCEEDED(g.seek->GetCurrentPosition(&p)) && p == duration; },
                          std::chrono::seconds(20)))
        << "stands at " << p << " of " << duration;

    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 1.0));
    EXPECT_LT(position(), 1.1);
    EXPECT_TRUE(PollUntil([&] { return position() > 1.3 && position() < 5.0; }));
}

// A graph far behind at the film's end skips its last pictures, which no
// key frame follows: the picture sink then stands at its stream's end, while
// the sound and the clock go on towards it. The position goes on with the
// clock, never ahead of it: a table whose last cell reported the end early
// looped before its other cells had reached their stops, and every cell
// sought afresh. Here the lag is a seek's run-up through a film of one key
// frame, too long to be worth decoding on one processor.
TEST(FilmsEndSkipped, PositionGoesOnWithTheClock)
{
    const OneProcessor oneProcessor; // the graph's threads start on it
    QWidget panel;
    panel.resize(320, 240);
    panel.show();
    ClipRecipe recipe = H264AacMp4Recipe();
    recipe.fileName = QStringLiteral("h264_aac_one_key_frame.mp4");
    recipe.width = 640;
    recipe.height = 480;
    recipe.seconds = 120.0;
    recipe.keyframeInterval = 120 * recipe.fps;
    TestGraph g;
    OpenInPanel(g, panel, ClipPath(recipe));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_GE(g.control->Run(), 0);
    constexpr double Target = 118.0;
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), Target));
    const Clock::time_point start = Clock::now();
    double ahead = -1.0;
    while (secondsSince(start) < 1.8) {
        ProcessEventsFor(std::chrono::milliseconds(40));
        ahead = std::max(ahead, PositionSeconds(g.seek.get()) - Target - secondsSince(start));
    }
    g.release();
    EXPECT_LT(ahead, 0.1) << "the position ran ahead of the clock";
}

// Graphs seeked in one go share one time line, however long it takes to
// seek them all (a table's opening builds its cells one by one): each stands
// the same way past its own target.
TEST(SharedTimeLine, GraphsSeekedInOneGoKeepTheirOffsets)
{
    const QString path = ClipPath(H264AacMp4Recipe());
    ASSERT_FALSE(path.isEmpty());
    std::vector<TestGraph> graphs(2);
    for (TestGraph &g : graphs) {
        g = CreateTestGraph();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
    }
    const double targets[] = {1.0, 4.0};
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        ASSERT_GE(graphs[i].control->Run(), 0);
        ASSERT_EQ(S_OK, SeekToSeconds(graphs[i].seek.get(), targets[i]));
        // The second seek comes well after the first, with no event loop
        // run in between.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    const auto played = [&](std::size_t i) { return PositionSeconds(graphs[i].seek.get()) - targets[i]; };
    ASSERT_TRUE(PollUntil([&] { return played(0) > 1.0 && played(1) > 1.0; }));
    EXPECT_NEAR(played(0), played(1), 0.1);
}

class PlaybackRate : public GraphPlayback, public ::testing::WithParamInterface<double> {};

// Wall-clock rates on a loaded machine: a wide band, still far from 1.0.
constexpr double RateTolerance = 0.35;

TEST_P(PlaybackRate, PositionAdvancesAtTheRate)
{
    const double rate = GetParam();
    ASSERT_GE(g.control->Run(), 0);
    ASSERT_TRUE(PollUntil([&] { return position() > 0.3; }));

    const double before = position();
    const Clock::time_point asked = Clock::now();
    ASSERT_EQ(S_OK, g.seek->SetRate(rate));
    // The rate changes where the film is: no jump beyond the time it took.
    EXPECT_NEAR(before, position(), secondsSince(asked) + FrameSeconds);
    ASSERT_TRUE(PollUntil([&] { return position() > before + 0.1; }));
    const double measured = measuredRate(std::chrono::milliseconds(2000));
    std::printf("[ figures  ] rate %.2f measured %.3f\n", rate, measured);
    EXPECT_NEAR(rate, measured, rate * RateTolerance);

    // A seek keeps the rate.
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 1.0));
    ASSERT_TRUE(PollUntil([&] { return position() > 1.1; }));
    EXPECT_NEAR(rate, measuredRate(std::chrono::milliseconds(1500)), rate * RateTolerance);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlaybackRate, ::testing::Values(2.0, 0.5));

TEST_F(GraphPlayback, RefusesRatesThatAreNoSpeed)
{
    for (double rate : {0.0, -1.0, std::nan(""), HUGE_VAL})
        EXPECT_EQ(E_INVALIDARG, g.seek->SetRate(rate)) << rate;
    EXPECT_EQ(S_OK, g.seek->SetRate(1.0));
}

} // namespace
