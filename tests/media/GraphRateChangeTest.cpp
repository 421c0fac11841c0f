// Changing the rate of real graphs of a time-code clip while they play:
// the new rate holds from the moment it is set, the position goes on from
// where it stood (no stall, no jump back to a key frame), the picture shows
// the moment the position names, and the cells of a table changed one
// after another keep their offsets.
#include "engine/Truncate.h"
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"
#include "tests/media/TimeCodeCell.h"
#include "tests/support/TimeCodeFrames.h"

#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int Fps = 25;
constexpr int Seconds = 30;
// Key frames 2 s apart: a seek from the middle of a group decodes up to
// two seconds of pictures first.
constexpr int KeyFrameInterval = 2 * Fps;
constexpr double FrameSeconds = 1.0 / Fps;

using Cell = TimeCodeCell;

struct Sample {
    // Seconds since the rate was set, just before and just after reading
    // the position (a loaded machine may stop the test in between).
    double at;
    double until;
    double position; // seconds
    int shown;       // frame number
};

class GraphRateChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.resize(600, 150);
        table.show();
        clip = ClipPath(TimeCode::Recipe(Fps, Seconds, KeyFrameInterval));
        ASSERT_FALSE(clip.isEmpty());
    }

    void TearDown() override
    {
        for (Cell &c : cells)
            c.g.release();
    }

    Cell &addCell(int x)
    {
        Cell &c = cells.emplace_back();
        c.open(table, x, clip, TimeCode::BitsFor(Fps * Seconds));
        return c;
    }

    // Positions and pictures every 50 ms for `span` after `since`.
    static std::vector<Sample> follow(const Cell &c, const QElapsedTimer &since, std::chrono::milliseconds span)
    {
        std::vector<Sample> samples;
        while (since.elapsed() < span.count()) {
            ProcessEventsFor(50ms);
            Sample s{};
            s.at = since.elapsed() / 1000.0;
            s.position = c.position();
            s.until = since.elapsed() / 1000.0;
            s.shown = c.shown();
            samples.push_back(s);
        }
        return samples;
    }

    // Waits until the cell shows the moment its position names, within
    // two frames; false if it never does.
    static bool pictureAgrees(const Cell &c)
    {
        return PollUntil([&] { return std::abs(c.shown() - c.position() * Fps) <= 2.0; }, 5s);
    }

    std::deque<Cell> cells;
    QWidget table;
    QString clip;
};

struct RateCase {
    const char *name;
    double from;
    double to;
};

void PrintTo(const RateCase &c, std::ostream *os)
{
    *os << c.name;
}

class RateOfAPlayingGraph : public GraphRateChange, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateOfAPlayingGraph, HoldsFromTheMomentItIsSetAndTheFilmGoesOnFromWhereItStood)
{
    ASSERT_FALSE(HasFatalFailure());
    const RateCase &rate = GetParam();
    Cell &c = addCell(0);
    ASSERT_GE(c.g.control->Run(), 0);
    ASSERT_EQ(S_OK, c.g.seek->SetRate(rate.from));
    // Well inside a group of pictures, and the picture up to date.
    ASSERT_TRUE(PollUntil([&] { return c.position() > 3.0; }, 20s)) << c.position();
    ASSERT_TRUE(pictureAgrees(c)) << c.shown() << " at " << c.position();

    const double before = c.position();
    const int shownBefore = c.shown();
    QElapsedTimer since;
    since.start();
    ASSERT_EQ(S_OK, c.g.seek->SetRate(rate.to));
    const std::vector<Sample> samples = follow(c, since, 1200ms);
    ASSERT_GE(samples.size(), 4u);

    // The position goes on from where it stood: never back, never standing
    // still for longer than a frame or so (a seek would, while it decodes
    // up from the key frame), never ahead of what the faster of the two
    // rates covers (a loaded machine may report it late now and then, never
    // early), and at the new rate from the first sample on.
    const double slowest = std::min(rate.from, rate.to), fastest = std::max(rate.from, rate.to);
    double previous = before;
    for (const Sample &s : samples) {
        EXPECT_GE(s.position, previous - 0.001) << "goes back at " << s.at;
        EXPECT_GE(s.position, before + s.at * slowest * 0.5 - FrameSeconds) << "stands still at " << s.at;
        EXPECT_LE(s.position, before + s.until * fastest + FrameSeconds) << "runs ahead at " << s.at;
        previous = s.position;
    }
    const Sample &first = samples.front(), &last = samples.back();
    const auto middle = [](const Sample &s) { return (s.at + s.until) / 2.0; };
    const double measured = (last.position - first.position) / (middle(last) - middle(first));
    EXPECT_NEAR(rate.to, measured, rate.to * 0.1) << "from " << first.position << " to " << last.position;
    EXPECT_NEAR(first.position, before + middle(first) * rate.to,
                first.until * std::abs(rate.to - rate.from) + (first.until - first.at) * rate.to + 0.05);

    // The picture never goes back to an earlier moment, and shows the one
    // the position names.
    int shown = shownBefore;
    for (const Sample &s : samples) {
        EXPECT_GE(s.shown, shown) << "at " << s.at;
        shown = std::max(shown, s.shown);
    }
    EXPECT_TRUE(pictureAgrees(c)) << c.shown() << " at " << c.position();
}

INSTANTIATE_TEST_SUITE_P(Rates, RateOfAPlayingGraph,
                         ::testing::Values(RateCase{"Faster", 1.0, 2.0}, RateCase{"Slower", 1.0, 0.5},
                                           RateCase{"FromFastToSlow", 2.0, 0.5},
                                           RateCase{"FromSlowToNormal", 0.5, 1.0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Set while paused, the rate holds once the graph runs again, from the
// paused picture on.
TEST_F(GraphRateChange, SetWhilePausedHoldsFromTheNextRun)
{
    ASSERT_FALSE(HasFatalFailure());
    Cell &c = addCell(0);
    ASSERT_GE(c.g.control->Run(), 0);
    ASSERT_TRUE(PollUntil([&] { return c.position() > 1.0; }, 20s)) << c.position();
    ASSERT_GE(c.g.control->Pause(), 0);
    const double held = SettledPositionSeconds(c.g.seek.get());
    ASSERT_EQ(S_OK, c.g.seek->SetRate(2.0));
    EXPECT_NEAR(held, c.position(), FrameSeconds);

    ASSERT_GE(c.g.control->Run(), 0);
    ASSERT_TRUE(PollUntil([&] { return c.position() > held + 0.2; }, 10s)) << c.position();
    QElapsedTimer since;
    since.start();
    const std::vector<Sample> samples = follow(c, since, 800ms);
    const double measured = (samples.back().position - samples.front().position) /
                            ((samples.back().at + samples.back().until - samples.front().at - samples.front().until) / 2.0);
    EXPECT_NEAR(2.0, measured, 0.2);
    EXPECT_TRUE(pictureAgrees(c)) << c.shown() << " at " << c.position();
}

// A table's cells get the new rate one after another, as the speed slider
// gives it: they keep their offsets to within a frame, and each shows its
// own moment.
TEST_F(GraphRateChange, CellsChangedTogetherKeepTheirOffsets)
{
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double> offsets{0.0, 6.0, 12.0};
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        Cell &c = addCell(TruncToInt(200.0 * static_cast<double>(i)));
        ASSERT_GE(c.g.control->Run(), 0);
    }
    for (std::size_t i = 0; i < offsets.size(); ++i)
        ASSERT_EQ(S_OK, SeekToSeconds(cells[i].g.seek.get(), offsets[i]));
    ASSERT_TRUE(PollUntil([&] { return cells[0].position() > 1.0; }, 20s)) << cells[0].position();

    const auto expectOffsetsKept = [&](const char *when) {
        const double first = cells[0].position();
        for (std::size_t i = 1; i < cells.size(); ++i)
            EXPECT_NEAR(cells[i].position() - first, offsets[i], FrameSeconds) << when << ", cell " << i;
        for (const Cell &c : cells)
            EXPECT_TRUE(pictureAgrees(c)) << when << ": " << c.shown() << " at " << c.position();
    };
    expectOffsetsKept("before");
    for (double rate : {2.0, 0.5, 1.0}) {
        for (Cell &c : cells)
            ASSERT_EQ(S_OK, c.g.seek->SetRate(rate));
        ProcessEventsFor(700ms);
        expectOffsetsKept(rate == 2.0 ? "faster" : rate == 0.5 ? "slower" : "back to normal");
    }
}

} // namespace
