// The single view on the "Video" page: opening at a moment, its failures,
// close, transport, the tick's position text and loop, seek and letterbox.
#include "app/widgets/TPageControl.h"
#include "app/widgets/TProgressBar.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "engine/media/com/Com.h"
#include "tests/support/FormFixture.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>

namespace {

using Strings = std::vector<std::string>;
using fake::FailStep;

// The single view's graph is the tenth made: serial 9, after the 3 x 3
// table's. The film is 95.6 s long.
class SingleView : public FormFixture {
protected:
    // The table is opened first because its nine graphs take serials 0 to 8, which is what makes
    // every "g9." in these tests mean the single view. It is then paused, so tests can check that
    // PAUSED stays true whatever the view does.
    void SetUp() override
    {
        FormFixture::SetUp();
        // Counted in units of 100 ns, like the positions in the call log: 956000000 is 95.6 s. The
        // fraction is deliberate, as the player keeps only the 95 whole seconds.
        graphs.duration = 956000000;
        OpenTable();
        ASSERT_TRUE(player.OPENED);
        form->Pause1Click(); // as the jump leaves it
        // Set by the program, not by the user, so the page-change guard does not run.
        form->PageControl1->setActivePageIndex(2);
    }
    // The opening moment travels through player.CurrentSec, not through an argument of the click
    // handler; 53.25 s must arrive at the graph as SetPositions(532500000).
    void Open(double at = 53.25)
    {
        player.CurrentSec = at;
        form->Openone1Click();
    }
    // Takes changes in size, not sizes: the page inside grows or shrinks by the same amount as the
    // window. Events are processed here so that the resize has reached the panels before the
    // caller checks them.
    void Resize(int dw, int dh)
    {
        form->resize(form->width() + dw, form->height() + dh);
        QApplication::processEvents();
    }
};

// PAUSED1 and DurationSec start with stale values, so the checks at the end prove that the opening
// itself sets them.
TEST_F(SingleView, OpensInPanel3AtCurrentSecWithItsOwnRate)
{
    player.Speed1 = 3.5;
    player.PAUSED1 = true;
    player.DurationSec = 0.0;
    const int com = ComInitCount();
    const auto mark = Mark();
    Open(53.25);
    // The whole list is compared, so order counts: the window gets its owner, style and place
    // before Run and does not appear on its own first, while rate and position are set once the
    // graph runs.
    EXPECT_EQ(CallsSince(mark), (Strings{
                                    "g9.Create",
                                    "g9.QueryInterface(IGraphBuilder)",
                                    "g9.Release(unknown)",
                                    "g9.QueryInterface(IMediaControl)",
                                    "g9.QueryInterface(IMediaEvent)",
                                    "g9.QueryInterface(IMediaSeeking)",
                                    "g9.RenderFile(/films/clip.mp4)",
                                    "g9.QueryInterface(IVideoWindow)",
                                    "g9.put_Owner(Panel3)",
                                    "g9.put_WindowStyle(0x44000000)",
                                    "g9.SetWindowPosition(0,0,849,398)",
                                    "g9.Run",
                                    "g9.GetDuration",
                                    "g9.SetRate(3.5)",
                                    "g9.SetPositions(532500000)",
                                }));
    EXPECT_TRUE(player.OPENED1);
    EXPECT_FALSE(player.PAUSED1);
    // 95.6 s cut down to whole seconds, not rounded to 96. The tick's loop point and the seek bar
    // both work from this value.
    EXPECT_EQ(player.DurationSec, 95.0);
    EXPECT_EQ(ComInitCount(), com); // relies on the table's initialisation
    // One reference each for graph, control, event, seeking and window, the five that closing
    // releases. The unknown pointer from Create has already been given back.
    EXPECT_EQ(SingleGraph()->refs(), 5);
    EXPECT_TRUE(messages.empty());
}

// One building step that fails, the exact message it shows, and the calls expected after that
// message. An empty list means that nothing had been obtained and so nothing is released.
struct SingleFailure {
    FailStep step;
    const char *message;
    Strings after;
};

class SingleViewFailure : public SingleView, public ::testing::WithParamInterface<SingleFailure> {};

// Order in which an open view is taken down: the video window goes before the graph is stopped,
// and the graph itself is released last. The failure tests share this list because a late failure
// cleans up in the same way.
const Strings singleCloseOrder{"g9.Release(window)",  "g9.Stop",             "g9.Release(event)",
                               "g9.Release(seeking)", "g9.Release(control)", "g9.Release(graph)"};

TEST_P(SingleViewFailure, ShowsItsMessageReleasesWhatItGotAndStaysClosed)
{
    const SingleFailure &c = GetParam();
    graphs.failAt(c.step, 9);
    form->StatusBar1->setPanelText(2, QStringLiteral("Position: old"));
    Open();
    EXPECT_EQ(messages, Strings{c.message});
    // The message is logged among the graph calls, so its place shows that it comes before the
    // cleanup. Everything after it must equal the expected releases, with no call left over.
    const auto shown = std::find(graphs.calls.begin(), graphs.calls.end(), std::string("ShowMessage(") + c.message + ")");
    ASSERT_NE(shown, graphs.calls.end());
    EXPECT_EQ(Strings(shown + 1, graphs.calls.end()), c.after);
    EXPECT_FALSE(player.OPENED1);
    EXPECT_LT(player.hr, 0);
    EXPECT_EQ(Panel(2), "Position: old");
    // Nine cells with five references each, 45 in all. A single reference leaked by the failed
    // view would make it 46.
    EXPECT_EQ(graphs.refsHeld(), 9 * 5); // the table's only
    // The table stays paused and the page stays.
    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(form->PageControl1->activePageIndex(), 2);
}

// The later the step, the more there is to release: nothing after Create, the graph after Control,
// control and graph after Event. Render and Run expect the full closing order, including the
// window interface and Stop, even though the render has failed.
INSTANTIATE_TEST_SUITE_P(
    EveryBuildingStep, SingleViewFailure,
    ::testing::Values(SingleFailure{FailStep::Create, "zideza: CoCreateInstance() failure\n", {}},
                      SingleFailure{FailStep::Control, "zideza: unable to obtain IMediaControl interface\n",
                                    {"g9.Release(graph)"}},
                      SingleFailure{FailStep::Event, "zideza: unable to obtain IMediaEvent interface\n",
                                    {"g9.Release(control)", "g9.Release(graph)"}},
                      SingleFailure{FailStep::Render, "zideza: unable to render\n/films/clip.mp4", singleCloseOrder},
                      SingleFailure{FailStep::Run, "zideza: unable to run", singleCloseOrder}));

// Opening again closes the old view before building the new one, so a failure leaves no view at
// all. The second view's graph has serial 10, which is why the failure is set there while the
// closing calls still carry g9.
TEST_F(SingleView, AFailedReopeningLeavesTheOldViewClosedAndPanel2Blank)
{
    Open(10.0);
    form->Timer1Timer();
    ASSERT_EQ(Panel(2), "Position: 0:00:10 (10 sec)");
    graphs.failAt(FailStep::Render, 10);
    const auto mark = Mark();
    Open(20.0);
    const Strings since = CallsSince(mark);
    // Must stop the test when the log is too short, since the next line takes iterators six calls
    // in.
    ASSERT_GE(since.size(), 6u);
    EXPECT_EQ(Strings(since.begin(), since.begin() + 6), singleCloseOrder);
    EXPECT_FALSE(player.OPENED1);
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(player.CurrentSec, 20.0);
}

// The view is paused first to show that closing leaves PAUSED1 as it was. The panel text is
// planted, so a blank panel can only come from the close.
TEST_F(SingleView, CloseReleasesInOrderAndBlanksPanel2)
{
    Open();
    form->Pauseone1Click();
    form->Timer1Timer();
    form->StatusBar1->setPanelText(2, QStringLiteral("Position: x"));
    const auto mark = Mark();
    form->Closeone1Click();
    EXPECT_EQ(CallsSince(mark), singleCloseOrder);
    EXPECT_FALSE(player.OPENED1);
    EXPECT_TRUE(player.PAUSED1); // the next opening clears it
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(SingleGraph()->refs(), 0);
}

// Blanking Panel 2 belongs to closing an open view; with none open, the handler must leave the
// text alone.
TEST_F(SingleView, CloseOnAClosedViewLeavesPanel2)
{
    form->StatusBar1->setPanelText(2, QStringLiteral("Position: x"));
    const auto mark = Mark();
    form->Closeone1Click();
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_EQ(Panel(2), "Position: x");
}

enum class ViewState { Closed, Playing, Paused };

// An empty call means that the click must reach no graph. For the Closed state pausedAfter is not
// checked.
struct ViewTransportCase {
    ViewState state;
    bool play; // else pause
    const char *call;
    bool pausedAfter;
};

class SingleViewTransport : public SingleView, public ::testing::WithParamInterface<ViewTransportCase> {};

TEST_P(SingleViewTransport, FollowsTheStateTable)
{
    const ViewTransportCase &c = GetParam();
    if (c.state != ViewState::Closed)
        Open();
    if (c.state == ViewState::Paused)
        form->BitBtn4->click();
    // Taken after the state has been set up, so the Pause that brings about the Paused state is
    // not counted.
    const auto mark = Mark();
    if (c.play)
        form->BitBtn3->click();
    else
        form->BitBtn4->click();
    EXPECT_EQ(CallsSince(mark), *c.call ? Strings{std::string("g9.") + c.call} : Strings{});
    if (c.state != ViewState::Closed) {
        EXPECT_EQ(player.PAUSED1, c.pausedAfter);
    }
    EXPECT_TRUE(player.PAUSED); // the table is never touched
}

INSTANTIATE_TEST_SUITE_P(States, SingleViewTransport,
                         ::testing::Values(ViewTransportCase{ViewState::Closed, true, "", false},
                                           ViewTransportCase{ViewState::Closed, false, "", false},
                                           ViewTransportCase{ViewState::Playing, true, "", false},
                                           ViewTransportCase{ViewState::Playing, false, "Pause", true},
                                           ViewTransportCase{ViewState::Paused, true, "Run", false},
                                           ViewTransportCase{ViewState::Paused, false, "", true}));

// The view was opened at 53.25 s, yet rewind seeks to 0. Once the view is closed, the same click
// makes no call.
TEST_F(SingleView, RewindGoesToTheFilmsStartNotToTheOpeningMoment)
{
    Open(53.25);
    const auto mark = Mark();
    form->Rewindone1Click();
    EXPECT_EQ(CallsSince(mark), Strings{"g9.SetPositions(0)"});
    form->Closeone1Click();
    const auto closed = Mark();
    form->Rewindone1Click();
    EXPECT_TRUE(CallsSince(closed).empty());
}

// p is the graph's position in 100 ns units, and bar is the expected progress in thousandths of
// the whole-second duration.
struct ViewTickCase {
    long long p;
    bool rewinds;
    const char *text;
    int bar;
};

class SingleViewTick : public SingleView, public ::testing::WithParamInterface<ViewTickCase> {};

TEST_P(SingleViewTick, ShowsThePositionAndLoopsAtTheLastWholeSecond)
{
    const ViewTickCase &c = GetParam();
    Open();
    ASSERT_EQ(player.DurationSec, 95.0);
    SingleGraph()->position = c.p;
    // A value that no case expects, so a bar at 0 shows that the tick wrote it.
    form->ProgressBar2->setValue(321);
    const auto mark = Mark();
    form->Timer1Timer();
    Strings expected{"g9.GetCurrentPosition"};
    if (c.rewinds)
        expected.push_back("g9.SetPositions(0)");
    EXPECT_EQ(CallsSince(mark), expected);
    EXPECT_EQ(Panel(2), c.text);
    EXPECT_EQ(form->ProgressBar2->value(), c.bar);
}

// At 94.9 s the bar is 94.9 / 95 * 1000 = 998.9, cut to 998; one unit short of 95 s gives 999. At
// exactly 95 s the view rewinds, although the film has 0.6 s left, and the text and bar show the
// start in the same tick.
INSTANTIATE_TEST_SUITE_P(Duration95, SingleViewTick,
                         ::testing::Values(ViewTickCase{949000000, false, "Position: 0:01:34 (94 sec)", 998},
                                           ViewTickCase{949999999, false, "Position: 0:01:34 (94 sec)", 999},
                                           ViewTickCase{950000000, true, "Position: 0:00:00 (0 sec)", 0},
                                           ViewTickCase{955000000, true, "Position: 0:00:00 (0 sec)", 0},
                                           ViewTickCase{0, false, "Position: 0:00:00 (0 sec)", 0}));

// The position is put at the loop point, where a playing view would rewind. A paused one is not
// even asked for its position.
TEST_F(SingleView, APausedViewIsNotUpdatedByTheTick)
{
    Open();
    form->Pauseone1Click();
    form->StatusBar1->setPanelText(2, QStringLiteral("Position: kept"));
    SingleGraph()->position = 950000000;
    const auto mark = Mark();
    form->Timer1Timer();
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_EQ(Panel(2), "Position: kept");
}

// 0.9 s gives a DurationSec of 0, so the position of 0.3 s is already past the loop point, and the
// bar's share of the length would be a division by zero.
TEST_F(SingleView, AFilmShorterThanASecondRewindsEveryTickWithoutDividingByZero)
{
    graphs.duration = 9000000;
    Open(0.0);
    ASSERT_EQ(player.DurationSec, 0.0);
    SingleGraph()->position = 3000000;
    form->Timer1Timer();
    EXPECT_EQ(Panel(2), "Position: 0:00:00 (0 sec)");
    EXPECT_EQ(form->ProgressBar2->value(), 0);
    EXPECT_EQ(graphs.callsContaining("g9.SetPositions").back(), "g9.SetPositions(0)");
    // A click has no length to seek in: the start.
    form->ProgressBar2MouseDown(Qt::LeftButton, Qt::NoModifier, 229, 5);
    EXPECT_EQ(graphs.callsContaining("g9.SetPositions").back(), "g9.SetPositions(0)");
}

// The failed query counts as position 0, so the text and bar fall back to the start and show no
// stale value.
TEST_F(SingleView, AFailedPositionQueryShowsTheStart)
{
    Open();
    graphs.failAt(FailStep::Position, 9);
    form->Timer1Timer();
    EXPECT_EQ(Panel(2), "Position: 0:00:00 (0 sec)");
    EXPECT_EQ(form->ProgressBar2->value(), 0);
}

// 229 of 459 pixels of 95 s is 47.3965141 s, and the bar gets 229 * 1000 / 459 = 498, both cut,
// not rounded. Any mouse button or modifier will do, as the middle button with Shift shows. The
// text stays, because a seek does not write it and the tick skips a paused view.
TEST_F(SingleView, ASeekOnThe459PixelBarWhilePaused)
{
    Open();
    form->Pauseone1Click();
    form->StatusBar1->setPanelText(2, QStringLiteral("Position: kept"));
    ASSERT_EQ(form->ProgressBar2->width(), 459);
    const auto mark = Mark();
    emit form->ProgressBar2->mouseDown(Qt::MiddleButton, Qt::ShiftModifier, 229, 3);
    EXPECT_EQ(CallsSince(mark), Strings{"g9.SetPositions(473965141)"});
    EXPECT_EQ(form->ProgressBar2->value(), 498);
    EXPECT_TRUE(player.PAUSED1);
    EXPECT_EQ(Panel(2), "Position: kept");
}

TEST_F(SingleView, ASeekWithoutAViewDoesNothing)
{
    const auto mark = Mark();
    form->ProgressBar2MouseDown(Qt::LeftButton, Qt::NoModifier, 229, 5);
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_EQ(form->ProgressBar2->value(), 0);
}

struct LetterboxCase {
    int videoW, videoH;
    QRect panel3;
};

class SingleViewLetterbox : public SingleView, public ::testing::WithParamInterface<LetterboxCase> {};

// The letterbox is made of layout margins on Panel6, equal on opposite sides, and Panel3 takes
// what they leave. The video window is then placed at 0,0 because it is positioned inside Panel3.
TEST_P(SingleViewLetterbox, CentresTheVideoAndFillsPanel3WithIt)
{
    const LetterboxCase &c = GetParam();
    Open();
    player.VIDEO_WIDTH = c.videoW;
    player.VIDEO_HEIGHT = c.videoH;
    const auto mark = Mark();
    form->FormResize();
    EXPECT_EQ(form->Panel3->geometry(), c.panel3);
    const QMargins m = form->Panel6->layout()->contentsMargins();
    EXPECT_EQ(m, QMargins(c.panel3.left(), c.panel3.top(), c.panel3.left(), c.panel3.top()));
    const Strings since = CallsSince(mark);
    ASSERT_FALSE(since.empty());
    EXPECT_EQ(since.back(), "g9.SetWindowPosition(0,0," + std::to_string(c.panel3.width()) + "," +
                                std::to_string(c.panel3.height()) + ")");
    // Qt's own layout pass keeps the same geometry.
    QApplication::processEvents();
    EXPECT_EQ(form->Panel3->geometry(), c.panel3);
}

// Worked for the 849 x 398 page: 640 x 480 at full height is 530 wide, the margin is (849 - 530) /
// 2 = 159, and Panel3 gets 849 - 318 = 531, the odd pixel included. 1920 x 800 is limited by width
// instead: 353 high, margins of 22, 354 left.
INSTANTIATE_TEST_SUITE_P(DesignPage, SingleViewLetterbox,
                         ::testing::Values(LetterboxCase{640, 480, QRect(159, 0, 531, 398)},
                                           LetterboxCase{1920, 800, QRect(0, 22, 849, 354)},
                                           LetterboxCase{1920, 1080, QRect(71, 0, 707, 398)}));

// 600 x 450 has the video's own 4:3 ratio, so neither direction needs a margin.
TEST_F(SingleView, AnEqualRatioPageIsFilledByHeight)
{
    Open();
    Resize(600 - 849, 450 - 398);
    ASSERT_EQ(form->Panel6->size(), QSize(600, 450));
    EXPECT_EQ(form->Panel3->geometry(), QRect(0, 0, 600, 450));
    EXPECT_EQ(SingleGraph()->width, 600);
    EXPECT_EQ(SingleGraph()->height, 450);
}

// Without a view, Panel3 simply fills the wider page and no graph is called. With one open, the
// same handler brings back the 4:3 box of the 849-pixel page.
TEST_F(SingleView, AWindowResizeLetterboxesAnOpenViewOnly)
{
    Resize(100, 0);
    EXPECT_TRUE(graphs.callsContaining("g9.").empty());
    EXPECT_EQ(form->Panel3->geometry(), QRect(0, 0, 949, 398));

    Open();
    Resize(-100, 0);
    EXPECT_EQ(form->Panel3->geometry(), QRect(159, 0, 531, 398));
    EXPECT_EQ(graphs.callsContaining("g9.SetWindowPosition").back(), "g9.SetWindowPosition(0,0,531,398)");
}

// The hidden page must be measured at its new size: 398 high gives 530 wide and margins of (1000 -
// 530) / 2 = 235. Showing the page afterwards must not move the panel.
TEST_F(SingleView, AResizeWhileTheTableShowsLetterboxesForTheNewPageSize)
{
    Open();
    form->PageControl1->setActivePageIndex(1);
    Resize(151, 0); // Panel6 becomes 1000 x 398 though it is not shown
    EXPECT_EQ(form->Panel6->size(), QSize(1000, 398));
    EXPECT_EQ(form->Panel3->geometry(), QRect(235, 0, 530, 398));
    EXPECT_EQ(graphs.callsContaining("g9.SetWindowPosition").back(), "g9.SetWindowPosition(0,0,530,398)");
    form->PageControl1->setActivePageIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(form->Panel3->geometry(), QRect(235, 0, 530, 398));
}

TEST_F(SingleView, APageWithoutHeightKeepsAllItsWidthAsMargin)
{
    Open();
    // The window cannot be made that low, but the page can be squeezed.
    form->Panel6->setFixedHeight(0);
    QApplication::processEvents();
    ASSERT_EQ(form->Panel6->size(), QSize(849, 0));
    form->FormResize();
    // With no height the video's width is 0, so the margins share all 849 pixels: 849 / 2 = 424 on
    // each side, which leaves Panel3 the one odd pixel.
    EXPECT_EQ(form->Panel6->layout()->contentsMargins(), QMargins(424, 0, 424, 0));
    EXPECT_EQ(form->Panel3->geometry(), QRect(424, 0, 1, 0));
    EXPECT_EQ(graphs.callsContaining("g9.SetWindowPosition").back(), "g9.SetWindowPosition(0,0,1,0)");
}

} // namespace
