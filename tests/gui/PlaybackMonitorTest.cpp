// The 200 ms tick's table sections: progress text and bar, the loop, the
// middle-button jump into the single view, and the seek by a click on the
// table's progress bar.
#include "app/widgets/TPageControl.h"
#include "app/widgets/TProgressBar.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

using Strings = std::vector<std::string>;
using fake::FailStep;

// One entry of the call log, as in G(8, "Pause") giving "g8.Pause". Serials follow the order of
// creation: cells 0 to 8 come first, the single view is 9, and a view that replaces it is 10.
std::string G(int serial, const std::string &call)
{
    return "g" + std::to_string(serial) + "." + call;
}

// A 3 x 3 table of a 90.5 s film (90 whole seconds): segments of 10 s, cell
// 8 starts at 80 s and the film ends half a second past its segment.
class Monitor : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // Positions and durations count in units of 100 ns, so this is 90.5 s. It has to be set
        // before the table opens, which derives its segments from it.
        graphs.duration = 905000000;
        OpenTable();
        ASSERT_TRUE(player.OPENED);
        // The expected numbers of the tests below rest on this layout, so a different one stops
        // the test here.
        ASSERT_EQ(player.POSITION[8], 80.0);
    }
    // The log of one seek per cell, in cell order; units gives the target for a cell index in 100
    // ns.
    Strings SeeksOfEveryCell(const std::function<long long(int)> &units) const
    {
        Strings out;
        for (int i = 0; i < 9; ++i)
            out.push_back(G(i, "SetPositions(" + std::to_string(units(i)) + ")"));
        return out;
    }
    // Each cell back at the start of its segment: cell 3 at 300000000, which is 30 s.
    Strings Rewinds() const
    {
        return SeeksOfEveryCell([](int i) { return i * 100000000LL; });
    }
    // Only the press is sent, since the bar seeks on that and needs no release. sendEvent delivers
    // it before returning, so the log can be read straight afterwards.
    void ClickBar(TProgressBar *bar, int x, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 5), bar->mapToGlobal(QPointF(x, 5)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
    }
    int Page() const { return form->PageControl1->activePageIndex(); }
};

// Where the last cell stands in 100 ns units, whether the tick must rewind the table, and the
// status text and bar value (out of 1000) expected after it.
struct TickCase {
    long long p;
    bool loops;
    const char *text;
    int bar;
};

class MonitorTick : public Monitor, public ::testing::WithParamInterface<TickCase> {};

TEST_P(MonitorTick, ShowsTheTablesProgressAndLoopsPastOneSegment)
{
    const TickCase &c = GetParam();
    // No case expects 777, so a tick that left the bar alone would fail in all of them.
    form->ProgressBar1->setValue(777);
    const auto mark = Mark();
    TickWithLastCellAt(c.p);
    const Strings seeks = graphs.callsContaining("SetPositions");
    const Strings since = CallsSince(mark);
    // Progress is read from the last cell alone.
    EXPECT_EQ(since.front(), "g8.GetCurrentPosition");
    // Only seeks after the mark count, because opening the table has already logged one for each
    // cell.
    Strings seeksSince;
    for (const std::string &call : since)
        if (call.find("SetPositions") != std::string::npos)
            seeksSince.push_back(call);
    EXPECT_EQ(seeksSince, c.loops ? Rewinds() : Strings{});
    EXPECT_EQ(Panel(1), c.text);
    EXPECT_EQ(form->ProgressBar1->value(), c.bar);
}

// Progress is the distance from 80 s over the 10 s segment. At 81.2341 s that is 12.341 percent:
// the text rounds up to the next tenth, 12.4, while the bar cuts 123.41 down to 123. The same
// rounding turns a single unit past the start into 0.1% with the bar still at 0. Only 90.01 s lies
// past the segment and loops.
INSTANTIATE_TEST_SUITE_P(
    NinetySecondFilm, MonitorTick,
    ::testing::Values(TickCase{800000000, false, "Table playing: 0%", 0},
                      TickCase{800000001, false, "Table playing: 0.1%", 0},
                      TickCase{812341000, false, "Table playing: 12.4%", 123},
                      TickCase{850000000, false, "Table playing: 50%", 500},
                      TickCase{900000000, false, "Table playing: 100%", 1000}, // equal is not past
                      TickCase{900100000, true, "Table playing: 0%", 0}));

// A film of exactly 90 s ends where the last cell's segment ends: the cell
// stands at the end, never past it, and the table must loop all the same.
TEST_F(Monitor, ALastCellAtTheEndOfAWholeSecondFilmLoopsTheTable)
{
    // Only the graph of the last cell is shortened; the table keeps the segments it worked out
    // when it opened.
    CellGraph(8)->duration = 900000000;
    TickWithLastCellAt(900000000);
    EXPECT_EQ(CellGraph(8)->position, 800000000);
    EXPECT_EQ(CellGraph(0)->position, 0);
    EXPECT_EQ(Panel(1), "Table playing: 0%");

    // Short of the end, equal is still not past.
    CellGraph(8)->duration = 900000001;
    TickWithLastCellAt(900000000);
    EXPECT_EQ(CellGraph(8)->position, 900000000);
    EXPECT_EQ(Panel(1), "Table playing: 100%");
}

TEST_F(Monitor, AfterTheLoopTheTablePlaysOnFromItsOffsets)
{
    TickWithLastCellAt(900100000);
    EXPECT_EQ(CellGraph(8)->position, 800000000);
    EXPECT_EQ(CellGraph(3)->position, 300000000);
    // A second tick measures from the rewound position. The loop only seeks, so the table is still
    // running and needs no new start.
    form->Timer1Timer();
    EXPECT_EQ(Panel(1), "Table playing: 0%");
    EXPECT_FALSE(player.PAUSED);
    EXPECT_EQ(CellGraph(0)->state, fake::FakeFilterGraph::RunState::Running);
}

TEST_F(Monitor, ALastCellBeforeItsOffsetPutsTheBarAtItsStart)
{
    // Starting from a full bar shows that the tick really moves it.
    form->ProgressBar1->setValue(1000);
    TickWithLastCellAt(790000000); // a second before its offset
    // (79 - 80) / 10 gives -10%. The text shows the negative value, the bar stops at its lower
    // end.
    EXPECT_EQ(Panel(1), "Table playing: -10%");
    EXPECT_EQ(form->ProgressBar1->value(), 0);
}

TEST_F(Monitor, APausedTableGetsNoProgressAndNoLoop)
{
    form->Pause1Click();
    // Values no tick would produce here, so any update would show. The position set below would
    // make a playing table loop.
    form->StatusBar1->setPanelText(1, QStringLiteral("Table playing: 42%"));
    form->ProgressBar1->setValue(420);
    const auto mark = Mark();
    TickWithLastCellAt(900100000);
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_EQ(Panel(1), "Table playing: 42%");
    EXPECT_EQ(form->ProgressBar1->value(), 420);
}

TEST_F(Monitor, AFailedPositionQueryShowsTheCellAtItsStart)
{
    // With no answer from the graph the cell counts as standing at its offset of 80 s, which is
    // 0%.
    graphs.failAt(FailStep::Position);
    form->Timer1Timer();
    EXPECT_EQ(Panel(1), "Table playing: 0%");
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    // Nine seeks are those of the opening; a loop would have made it eighteen.
    EXPECT_TRUE(graphs.callsContaining("SetPositions(").size() == 9u) << "no loop";

    // A jump then opens the single view at the cell's start.
    PressMiddleAt({338, 134});
    form->Timer1Timer();
    // Cell 4 starts at 4 x 10 s.
    EXPECT_EQ(player.CurrentSec, 40.0);
}

// Apart from Monitor, whose SetUp has already opened the 90.5 s film.
class ShortFilmMonitor : public FormFixture {};

TEST_F(ShortFilmMonitor, ADurationOfZeroShowsZeroProgress)
{
    // 0.9 s has no whole second, so the duration and with it every segment is 0. Progress must not
    // be divided by that length.
    graphs.duration = 9000000;
    OpenTable();
    ASSERT_EQ(player.DurationSec, 0.0);
    for (long long p : {0LL, 5000000LL}) {
        TickWithLastCellAt(p);
        EXPECT_EQ(Panel(1), "Table playing: 0%");
        EXPECT_EQ(form->ProgressBar1->value(), 0);
    }
    // A seek has no segment to move in: every cell goes to its start.
    const auto mark = Mark();
    // The handler is called directly with x = 200. Any share of an empty segment is 0, so where
    // the click lands makes no difference.
    form->ProgressBar1MouseDown(Qt::LeftButton, Qt::NoModifier, 200, 5);
    EXPECT_EQ(CallsSince(mark).size(), 9u);
    EXPECT_EQ(graphs.callsContaining("SetPositions").back(), "g8.SetPositions(0)");
}

TEST_F(Monitor, ASeekOnA460PixelBarMovesEveryCellIntoItsSegment)
{
    // One pixel wider than designed makes x = 230 exactly half of the bar. The events are
    // processed so that the layout has taken the new width before it is checked.
    form->resize(form->width() + 1, form->height());
    QApplication::processEvents();
    ASSERT_EQ(form->ProgressBar1->width(), 460);
    const auto mark = Mark();
    ClickBar(form->ProgressBar1, 230);
    // Half of each 10 s segment: cell 3 goes to 35 s, or 350000000.
    EXPECT_EQ(CallsSince(mark), SeeksOfEveryCell([](int i) { return (10LL * i + 5) * 10000000LL; }));
    EXPECT_EQ(form->ProgressBar1->value(), 500);
}

TEST_F(Monitor, ASeekOnTheDesigned459PixelBarWithAnyButtonWhilePaused)
{
    ASSERT_EQ(form->ProgressBar1->width(), 459);
    form->Pause1Click();
    form->StatusBar1->setPanelText(1, QStringLiteral("Table playing: 3%"));
    const auto mark = Mark();
    ClickBar(form->ProgressBar1, 229, Qt::RightButton);
    // 229 / 459 is 0.49891067..., which is 4.9891067 s into each segment; the rest is cut off. The
    // bar value is cut in the same way, from 498.9 to 498.
    EXPECT_EQ(CallsSince(mark), SeeksOfEveryCell([](int i) { return 100000000LL * i + 49891067; }));
    EXPECT_EQ(form->ProgressBar1->value(), 498);
    // Seeking does not start a paused table, and the text waits for a tick while it plays.
    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(Panel(1), "Table playing: 3%");
}

TEST_F(Monitor, ASeekWithoutAnOpenTableDoesNothing)
{
    form->Stop1Click();
    const auto mark = Mark();
    ClickBar(form->ProgressBar1, 229);
    EXPECT_TRUE(CallsSince(mark).empty());
    // With a table open this click would have put the bar at 498.
    EXPECT_EQ(form->ProgressBar1->value(), 0);
}

TEST_F(Monitor, AMiddleClickOnACellOpensItsMomentInTheSingleView)
{
    CellGraph(4)->position = 532500000; // cell 4 stands at 53.25 s
    PressMiddleAt({338, 134});          // cell 4's top-left corner
    const auto mark = Mark();
    form->Timer1Timer();

    const Strings since = CallsSince(mark);
    Strings pauses;
    for (int i = 0; i < 9; ++i)
        pauses.push_back(G(i, "Pause"));
    // g8's progress query comes first, then the jump.
    ASSERT_GT(since.size(), 11u);
    EXPECT_EQ(since[0], "g8.GetCurrentPosition");
    EXPECT_EQ(Strings(since.begin() + 1, since.begin() + 10), pauses);
    // The moment is read after all cells are paused, so the clicked cell no longer moves while the
    // jump uses its position.
    EXPECT_EQ(since[10], "g4.GetCurrentPosition");
    EXPECT_EQ(since[11], "g9.Create");

    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(player.CurrentSec, 53.25);
    EXPECT_TRUE(player.OPENED1);
    EXPECT_FALSE(player.PAUSED1);
    // The position goes through seconds as a double and comes back to the same unit: 53.25 s is
    // 532500000.
    EXPECT_EQ(graphs.callsContaining("g9.SetPositions"), Strings{"g9.SetPositions(532500000)"});
    EXPECT_EQ(SingleGraph()->owner, form->Panel3);
    // The resize that follows letterboxes the new view at once (4:3 in
    // 849 x 398) and the single view's section shows its position.
    EXPECT_EQ(graphs.callsContaining("g9.SetWindowPosition").back(), "g9.SetWindowPosition(0,0,531,398)");
    // The fraction of 53.25 s is dropped in the display.
    EXPECT_EQ(Panel(2), "Position: 0:00:53 (53 sec)");
}

// The point is in the coordinates of Panel1, which holds the cells.
struct Miss {
    const char *why;
    QPoint at;
};

class MiddleClickMiss : public Monitor, public ::testing::WithParamInterface<Miss> {};

TEST_P(MiddleClickMiss, OutsideEveryCellDoesNothing)
{
    PressMiddleAt(GetParam().at);
    const auto mark = Mark();
    form->Timer1Timer();
    // The progress query belongs to every tick of a playing table; a hit would have added the
    // pauses and a new graph.
    EXPECT_EQ(CallsSince(mark), Strings{"g8.GetCurrentPosition"});
    EXPECT_EQ(Page(), 1);
    EXPECT_FALSE(player.PAUSED);
}

// Cell 0 covers 172 x 129 pixels from (55, 1). Its left and top edges belong to it, its right and
// bottom edges do not: x = 227 is 55 + 172 and y = 130 is 1 + 129, each the first pixel outside.
INSTANTIATE_TEST_SUITE_P(Points, MiddleClickMiss,
                         ::testing::Values(Miss{"right edge of cell 0", {227, 50}},
                                           Miss{"bottom edge of cell 0", {100, 130}},
                                           Miss{"left of the table", {54, 50}}, Miss{"outside the panel", {-5, -5}},
                                           Miss{"below the panel", {100, 500}}));

TEST_F(Monitor, TheBottomRightPixelOfACellHitsIt)
{
    CellGraph(8)->position = 812340000;
    // Cell 8 begins at (621, 267), so its last pixel is (792, 395).
    PressMiddleAt({621 + 172 - 1, 267 + 129 - 1});
    const auto mark = Mark();
    form->Timer1Timer();
    const Strings since = CallsSince(mark);
    EXPECT_NE(std::find(since.begin(), since.end(), "g8.Pause"), since.end());
    EXPECT_EQ(player.CurrentSec, 81.234);
}

TEST_F(Monitor, WhereCellsOverlapTheLowerIndexIsOpened)
{
    CellGraph(1)->position = 110000000;
    CellGraph(2)->position = 220000000;
    // Cell 2 is laid exactly over cell 1. The hit test goes through the cells from index 0 and
    // takes the first match, so 11 s is expected and not the 22 s of cell 2.
    player._Left[2] = player._Left[1];
    PressMiddleAt({400, 50});
    form->Timer1Timer();
    EXPECT_EQ(player.CurrentSec, 11.0);
}

TEST_F(Monitor, TheMiddleButtonDoesNothingOnTheFilesOrVideoPage)
{
    for (int page : {0, 2}) {
        form->PageControl1->setActivePageIndex(page);
        // The same point opens cell 4 when the table page shows.
        PressMiddleAt({338, 134});
        const int polls = middlePolls;
        const auto mark = Mark();
        form->Timer1Timer();
        EXPECT_EQ(middlePolls, polls + 1) << "the button is polled on every tick";
        EXPECT_EQ(CallsSince(mark), Strings{"g8.GetCurrentPosition"}) << "page " << page;
        EXPECT_EQ(Page(), page);
        EXPECT_FALSE(player.OPENED1);
    }
}

TEST_F(Monitor, WithoutAPressNothingIsHitTested)
{
    middleDown = false;
    // The cursor rests on cell 4, so only the missing button press keeps the jump from happening.
    cursorOnScreen = form->Panel1->mapToGlobal(QPoint(338, 134));
    form->Timer1Timer();
    EXPECT_FALSE(player.OPENED1);
    EXPECT_EQ(Page(), 1);
}

TEST_F(Monitor, APausedTableStillJumps)
{
    form->Pause1Click();
    CellGraph(0)->position = 12345678;
    // The leftmost pixel column of cell 0, one to the right of the miss at x = 54.
    PressMiddleAt({55, 2});
    const auto mark = Mark();
    form->Timer1Timer();
    const Strings since = CallsSince(mark);
    EXPECT_EQ(since.front(), "g0.GetCurrentPosition"); // no progress query, no second pause
    EXPECT_TRUE(player.OPENED1);
    EXPECT_EQ(Page(), 2);
    EXPECT_DOUBLE_EQ(player.CurrentSec, 1.2345678);
}

TEST_F(Monitor, AJumpWhileTheSingleViewIsOpenReplacesIt)
{
    CellGraph(1)->position = 150000000;
    PressMiddleAt({338, 2});
    form->Timer1Timer();
    ASSERT_TRUE(player.OPENED1);
    // The jump works only from the table page, and the first one has left the Video page showing.
    form->PageControl1->setActivePageIndex(1);

    CellGraph(7)->position = 760000000;
    PressMiddleAt({338, 267});
    const auto mark = Mark();
    form->Timer1Timer();
    const Strings since = CallsSince(mark);
    // The window goes first, then the graph is stopped, and the graph itself is released last,
    // after the interfaces obtained from it.
    const Strings closeOld{"g9.Release(window)",  "g9.Stop",           "g9.Release(event)",
                           "g9.Release(seeking)", "g9.Release(control)", "g9.Release(graph)"};
    // The six calls must stand together in this order, and the new graph is created right after
    // them: the old view is closed completely before the next one opens.
    const auto at = std::search(since.begin(), since.end(), closeOld.begin(), closeOld.end());
    ASSERT_NE(at, since.end());
    EXPECT_EQ(*(at + 6), "g10.Create");
    EXPECT_EQ(graphs.callsContaining("g10.SetPositions"), Strings{"g10.SetPositions(760000000)"});
    EXPECT_EQ(player.CurrentSec, 76.0);
    // Nine cells and one single view with five references each; a leftover of the replaced view
    // would raise the count.
    EXPECT_EQ(graphs.refsHeld(), 10 * 5);
}

TEST_F(Monitor, TicksDuringAFailedJumpsMessageRepeatNothing)
{
    // Serial 9 is the single view, so the table is not affected by the failure.
    graphs.failAt(FailStep::Render, 9);
    std::vector<std::string> nested;
    // Runs while the message is up, as the timer would go on ticking inside the message's own
    // event loop.
    duringMessage = [&] {
        const auto mark = Mark();
        form->Timer1Timer(); // the button is still down over cell 4
        nested = CallsSince(mark);
    };
    PressMiddleAt({338, 134});
    form->Timer1Timer();
    ASSERT_EQ(messages, Strings{"zideza: unable to render\n/films/clip.mp4"});
    // The Video page is up and the table paused: no jump, no progress, no
    // single view section.
    EXPECT_TRUE(nested.empty());
    // Nine cells and the view that failed; a jump repeated by the nested tick would have made an
    // eleventh.
    EXPECT_EQ(graphs.created(), 10);
    EXPECT_FALSE(player.OPENED1);
    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(Page(), 2);
    // The moment of the click stays set even though the view did not open.
    EXPECT_EQ(player.CurrentSec, 40.0);
}

TEST_F(Monitor, NoTableMeansNoButtonPoll)
{
    form->Stop1Click();
    PressMiddleAt({338, 134});
    const auto mark = Mark();
    form->Timer1Timer();
    // With a table open the button is polled on each tick; without one the tick does not even ask
    // for it.
    EXPECT_EQ(middlePolls, 0);
    EXPECT_TRUE(CallsSince(mark).empty());
}

} // namespace
