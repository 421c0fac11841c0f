// Graphs of one table passing pipelines on at the loop: two real graphs of
// a time-code clip in one window, seeked together as a table is. The graph
// seeked first stops where the second begins; when both are seeked back,
// the second takes the first one's pipeline, which stands at its target,
// and shows its picture at once; the first takes the table's spare, which
// waits at its target, and the pipeline left over becomes the next spare.
#include "engine/Truncate.h"
#include "engine/media/gst/PipelineRelay.h"
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"
#include "tests/media/TimeCodeCell.h"
#include "tests/support/TimeCodeFrames.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int Fps = 25;
constexpr int Seconds = 10;

// A cell's window, at (x, 0) of its panel.
using Cell = TimeCodeCell;

// The table's phase changes, as the media log tells them ("table <file>
// (<owner>): <from> -> <to>, ..."), while it lives.
class TablePhaseLog {
public:
    TablePhaseLog()
    {
        changes().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("tessaplay.media.debug=true"));
        previous_ = qInstallMessageHandler(record);
    }
    ~TablePhaseLog()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    TablePhaseLog(const TablePhaseLog &) = delete;
    TablePhaseLog &operator=(const TablePhaseLog &) = delete;

    static bool seen(const std::string &change)
    {
        return std::find(changes().begin(), changes().end(), change) != changes().end();
    }

    // Whether the changes came in this order (others may come between).
    static ::testing::AssertionResult cameInOrder(const std::vector<std::string> &expected)
    {
        std::size_t next = 0;
        for (const std::string &change : changes()) {
            if (next < expected.size() && change == expected[next])
                ++next;
        }
        if (next == expected.size())
            return ::testing::AssertionSuccess();
        std::string seen;
        for (const std::string &change : changes())
            seen += "\n  " + change;
        return ::testing::AssertionFailure() << "missing \"" << expected[next] << "\"; seen:" << seen;
    }

private:
    static std::vector<std::string> &changes()
    {
        static std::vector<std::string> all;
        return all;
    }

    static void record(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (!context.category || std::string(context.category) != "tessaplay.media" ||
            !message.startsWith(QStringLiteral("table ")))
            return;
        // "<from> -> <to>" between the owner's ": " and the next ", ".
        const qsizetype from = message.indexOf(QStringLiteral("): "));
        const qsizetype end = message.indexOf(QStringLiteral(", "), from);
        if (from >= 0 && end > from)
            changes().push_back(message.mid(from + 3, end - from - 3).toStdString());
    }

    QtMessageHandler previous_ = nullptr;
};

class GraphRelay : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (QWidget *p : {&table, &elsewhere}) {
            p->resize(600, 150);
            p->show();
        }
        // With reordered pictures, as most films are encoded: the streams'
        // time stamps then start a little after the film's time line.
        ClipRecipe recipe = TimeCode::Recipe(Fps, Seconds, Fps);
        recipe.fileName = QStringLiteral("timecode_reordered.mp4");
        recipe.outputArgs << QStringLiteral("-bf") << QStringLiteral("2");
        clip = ClipPath(recipe);
        ASSERT_FALSE(clip.isEmpty());
    }

    void TearDown() override
    {
        for (Cell &c : cells)
            c.g.release();
    }

    // A running graph of the clip (of `seconds`) in panel at x.
    Cell &addCell(QWidget &panel, int x, int seconds = Seconds)
    {
        Cell &c = cells.emplace_back();
        c.open(panel, x, clip, TimeCode::BitsFor(Fps * seconds));
        EXPECT_GE(c.g.control->Run(), 0);
        return c;
    }

    // Seeks the cells to their targets in one go, as a table does.
    static void seekTogether(std::initializer_list<std::pair<Cell *, double>> seeks)
    {
        for (const auto &[cell, seconds] : seeks)
            EXPECT_EQ(S_OK, SeekToSeconds(cell->g.seek.get(), seconds));
    }

    // Waits until the cell stands still at the end of its stretch, just
    // before `stop`, showing a frame just before it: never one past it,
    // and on a busy machine maybe not the very last, which may come too
    // late to be shown.
    static void expectStopsBefore(Cell &c, double stop)
    {
        ASSERT_TRUE(PollUntil([&] { return c.position() > stop - 1.0 / Fps; }, 30s)) << c.position();
        ProcessEventsFor(600ms);
        EXPECT_NEAR(c.position(), stop, 1.0 / Fps);
        const int before = TruncToInt(stop * Fps) - 1;
        EXPECT_LE(c.shown(), before);
        EXPECT_GE(c.shown(), before - Fps / 2);
    }

    // The first picture the cell shows that is not `old`, and how many
    // frames' time went by since `since` until it was seen.
    static std::pair<int, int> firstNewPicture(const Cell &c, int old, const QElapsedTimer &since)
    {
        int shown = old;
        EXPECT_TRUE(PollUntil([&] { return (shown = c.shown()) != old && shown >= 0; }, 20s));
        return {shown, TruncToInt(std::ceil(since.elapsed() / 1000.0 * Fps))};
    }

    // The cell's first new picture is the one at `target`, or one that
    // followed it in the time since the seek.
    static void expectStartsAt(const Cell &c, int old, double target, const QElapsedTimer &since)
    {
        const auto [shown, passed] = firstNewPicture(c, old, since);
        const int due = TruncToInt(target * Fps);
        EXPECT_GE(shown, due - 1);
        EXPECT_LE(shown, due + passed + 1);
    }

    std::deque<Cell> cells;
    QWidget table, elsewhere;
    QString clip;
    TablePhaseLog phases;
};

TEST_F(GraphRelay, AGraphSeekedToWhereAnotherStopsTakesItsPipelineAndShowsItsPictureAtOnce)
{
    ASSERT_FALSE(HasFatalFailure());
    Cell &a = addCell(table, 0);
    Cell &b = addCell(table, 200);
    seekTogether({{&a, 0.0}, {&b, 2.0}});
    ASSERT_NO_FATAL_FAILURE(expectStopsBefore(a, 2.0));
    // The graph with the last target plays on.
    EXPECT_GT(b.position(), 2.5);
    // The table's timer sees a wait at its stop.
    EXPECT_TRUE(PollUntil([] { return TablePhaseLog::seen("playing -> at the stops"); }, 2s));

    const long long served = relay::SeeksServedWithoutSeeking();
    const int aBefore = a.shown(), bBefore = b.shown();
    QElapsedTimer since;
    since.start();
    seekTogether({{&a, 0.0}, {&b, 2.0}});
    // The positions move at once.
    EXPECT_DOUBLE_EQ(a.position(), 0.0);
    EXPECT_DOUBLE_EQ(b.position(), 2.0);

    // The first new picture of b is the one at its target, taken over from
    // a; a's is the spare's, which waited at the start.
    expectStartsAt(b, bBefore, 2.0, since);
    expectStartsAt(a, aBefore, 0.0, since);
    EXPECT_EQ(relay::SeeksServedWithoutSeeking(), served + 2);
    // The table went round once: it landed together, played, waited at the
    // stop, and looped without seeking.
    EXPECT_TRUE(TablePhaseLog::cameInOrder({"idle -> seeking", "seeking -> landing", "landing -> playing",
                                            "playing -> at the stops", "at the stops -> seeking",
                                            "seeking -> looping", "looping -> playing"}));

    // Both play on in step, to the frame, a stopping before 2 s again.
    EXPECT_TRUE(PollUntil([&] { return b.position() > 3.0; }, 10s));
    EXPECT_NEAR(b.position() - a.position(), 2.0, 1.0 / Fps);
    EXPECT_NEAR(b.shown() - a.shown(), 2 * Fps, 1);
    ASSERT_NO_FATAL_FAILURE(expectStopsBefore(a, 2.0));

    // The pipeline b left over waits at the start for the next loop.
    const long long servedBefore = relay::SeeksServedWithoutSeeking();
    const int aAgain = a.shown(), bAgain = b.shown();
    since.restart();
    seekTogether({{&a, 0.0}, {&b, 2.0}});
    expectStartsAt(b, bAgain, 2.0, since);
    expectStartsAt(a, aAgain, 0.0, since);
    EXPECT_EQ(relay::SeeksServedWithoutSeeking(), servedBefore + 2);
    EXPECT_TRUE(PollUntil([&] { return b.position() > 3.0; }, 10s));
    EXPECT_NEAR(b.position() - a.position(), 2.0, 1.0 / Fps);
    EXPECT_NEAR(b.shown() - a.shown(), 2 * Fps, 1);
}

// A cell waits at its stop for the loop; when the loop does not come (the
// graph that should bring it got stuck), it plays on after a few seconds
// instead of standing still for good, and its next seek is a real one.
TEST_F(GraphRelay, ACellWhoseLoopDoesNotComePlaysOnAfterAWhile)
{
    ASSERT_FALSE(HasFatalFailure());
    Cell &a = addCell(table, 0);
    Cell &b = addCell(table, 200);
    seekTogether({{&a, 0.0}, {&b, 2.0}});
    ASSERT_NO_FATAL_FAILURE(expectStopsBefore(a, 2.0));

    // Far behind its time line by then, it catches up from a later key frame.
    EXPECT_TRUE(PollUntil([&] { return a.shown() > 2 * Fps; }, 15s)) << a.shown();
    EXPECT_GT(a.position(), 2.5);
    EXPECT_TRUE(TablePhaseLog::cameInOrder({"playing -> at the stops", "at the stops -> stops let go"}));

    const long long served = relay::SeeksServedWithoutSeeking();
    const int aBefore = a.shown();
    QElapsedTimer since;
    since.start();
    seekTogether({{&a, 0.0}, {&b, 2.0}});
    expectStartsAt(a, aBefore, 0.0, since);
    EXPECT_EQ(relay::SeeksServedWithoutSeeking(), served);
}

struct UnmatchedCase {
    const char *name;
    double target; // of the second graph, when the first stands at 2 s
};

void PrintTo(const UnmatchedCase &c, std::ostream *os)
{
    *os << c.name;
}

class GraphRelayUnmatched : public GraphRelay, public ::testing::WithParamInterface<UnmatchedCase> {};

TEST_P(GraphRelayUnmatched, ATargetWhereNoPipelineStandsIsSeeked)
{
    ASSERT_FALSE(HasFatalFailure());
    Cell &a = addCell(table, 0);
    Cell &b = addCell(table, 200);
    seekTogether({{&a, 0.0}, {&b, 2.0}});
    ASSERT_NO_FATAL_FAILURE(expectStopsBefore(a, 2.0));

    const long long served = relay::SeeksServedWithoutSeeking();
    const double target = GetParam().target;
    const int aBefore = a.shown(), bBefore = b.shown();
    QElapsedTimer since;
    since.start();
    seekTogether({{&a, 0.0}, {&b, target}});
    EXPECT_DOUBLE_EQ(b.position(), target);
    expectStartsAt(b, bBefore, target, since);
    expectStartsAt(a, aBefore, 0.0, since);
    EXPECT_EQ(relay::SeeksServedWithoutSeeking(), served);
}

INSTANTIATE_TEST_SUITE_P(Targets, GraphRelayUnmatched,
                         ::testing::Values(UnmatchedCase{"OneSecondOn", 3.0},
                                           UnmatchedCase{"AFrameShort", 2.0 - 1.0 / Fps},
                                           UnmatchedCase{"BeforeTheStop", 1.0}),
                         [](const auto &info) { return std::string(info.param.name); });

// A graph of the same file in another window (the single view) is no cell
// of the table, even when seeked together with it: it neither sets where
// the cells stop nor stops itself.
TEST_F(GraphRelay, AGraphInAnotherWindowIsNoPartOfTheTable)
{
    ASSERT_FALSE(HasFatalFailure());
    Cell &a = addCell(table, 0);
    Cell &single = addCell(elsewhere, 0);
    Cell &b = addCell(table, 200);
    seekTogether({{&a, 0.0}, {&single, 1.0}, {&b, 2.0}});
    ASSERT_NO_FATAL_FAILURE(expectStopsBefore(a, 2.0));
    EXPECT_TRUE(PollUntil([&] { return single.position() > 3.0; }, 10s)) << single.position();

    // Seeked together again to where a's pipeline stands, the graph in the
    // other window seeks its own; the table's second cell takes a's, and a
    // the table's spare.
    const long long served = relay::SeeksServedWithoutSeeking();
    const int singleBefore = single.shown(), bBefore = b.shown();
    QElapsedTimer since;
    since.start();
    seekTogether({{&a, 0.0}, {&single, 2.0}, {&b, 2.0}});
    expectStartsAt(single, singleBefore, 2.0, since);
    expectStartsAt(b, bBefore, 2.0, since);
    EXPECT_EQ(relay::SeeksServedWithoutSeeking(), served + 2);
    EXPECT_TRUE(PollUntil([&] { return single.position() > 4.5; }, 10s)) << single.position();
}

// Seeked together, a cell whose target lies far from the key frame before it
// lands long after one whose target is a key frame. The table starts only
// once both have landed: until then the quick one stands at its target, and
// from then on both play in step, neither skipping ahead to catch up.
TEST_F(GraphRelay, CellsSeekedTogetherStartOnceTheSlowestHasLanded)
{
    ASSERT_FALSE(HasFatalFailure());
    constexpr int Length = 120;
    ClipRecipe recipe = TimeCode::Recipe(Fps, Length, Length * Fps); // one key frame, at the start
    recipe.fileName = QStringLiteral("timecode_one_key_frame.mp4");
    clip = ClipPath(recipe);
    ASSERT_FALSE(clip.isEmpty());
    Cell &a = addCell(table, 0, Length);
    Cell &b = addCell(table, 200, Length);
    seekTogether({{&a, 0.0}, {&b, 1.0}});
    ASSERT_TRUE(PollUntil([&] { return a.shown() > Fps / 2; }, 30s)) << a.shown();

    // b decodes two minutes of pictures before it shows its first one.
    constexpr double Far = Length - 1.0;
    const int farFrame = TruncToInt(Far * Fps);
    seekTogether({{&a, 0.0}, {&b, Far}});
    int aMeanwhile = -1;
    double aPositionMeanwhile = -1.0;
    ASSERT_TRUE(PollUntil(
        [&] {
            aMeanwhile = a.shown();
            aPositionMeanwhile = a.position();
            return b.shown() >= farFrame - 1;
        },
        30s))
        << b.shown();
    EXPECT_LE(aMeanwhile, 1);
    EXPECT_LE(aPositionMeanwhile, 1.0 / Fps);

    // Both move on from there at once.
    ASSERT_TRUE(PollUntil([&] { return a.shown() >= 5; }, 10s)) << a.shown();
    EXPECT_GE(b.shown(), farFrame + 2);

    EXPECT_TRUE(PollUntil([&] { return a.position() > 0.5; }, 10s)) << a.position();
    EXPECT_NEAR(b.position() - a.position(), Far, 1.0 / Fps);
    EXPECT_NEAR(b.shown() - a.shown(), farFrame, 1);
}

} // namespace
