// Building and closing one table cell's graph: the order of calls, the
// "zideza: " failures with their result codes and what each leaves held,
// durations in whole seconds and start offsets in 100 ns units.
#include "engine/PlayerState.h"
#include "engine/VideoSlots.h"
#include "tests/support/FormFixture.h"

#include <QWidget>

namespace {

using Strings = std::vector<std::string>;
using fake::FailStep;

class VideoSlots : public FormFixture {
protected:
    // The base set-up must come first, as it prepares the player and window these tests use.
    // PlayVideo takes the file and rectangle from the player state, so slot 0 is filled by hand
    // instead of by opening a table.
    void SetUp() override
    {
        FormFixture::SetUp();
        player.PlayFile = QStringLiteral("/films/clip.mp4");
        player._Left[0] = 55;
        player._Top[0] = 2;
        player._Width[0] = 172;
        player._Height[0] = 128;
    }
};

TEST_F(VideoSlots, PlayVideoBuildsPlacesRunsAndSeeksInOrder)
{
    player.POSITION[0] = 0.0;
    player.Speed = 2.5;
    EXPECT_EQ(PlayVideo(0), 0);
    // The whole log is compared, so an added, missing or moved call fails the test. The rate and
    // the position are set after Run, on a graph that is already running.
    EXPECT_EQ(graphs.calls, (Strings{
                                "g0.Create",
                                "g0.QueryInterface(IGraphBuilder)",
                                "g0.Release(unknown)",
                                "g0.QueryInterface(IMediaControl)",
                                "g0.QueryInterface(IMediaEvent)",
                                "g0.QueryInterface(IMediaSeeking)",
                                "g0.RenderFile(/films/clip.mp4)",
                                "g0.QueryInterface(IVideoWindow)",
                                "g0.put_Owner(Panel1)",
                                "g0.put_WindowStyle(0x44000000)",
                                "g0.SetWindowPosition(55,2,172,128)",
                                // every cell of nine, at its share of the sound
                                "g0.QueryInterface(IBasicAudio)",
                                "g0.put_Volume(-1104)",
                                "g0.Release(audio)",
                                "g0.Run",
                                "g0.GetDuration",
                                "g0.SetRate(2.5)",
                                "g0.SetPositions(0)",
                            }));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(player.hr, S_OK);
    // All five references are held, one each.
    const fake::FakeFilterGraph *g = CellGraph(0);
    ASSERT_NE(g, nullptr);
    // The reference from creation has gone back with Release(unknown) and the sound interface with
    // Release(audio), which leaves the five that the slot keeps.
    EXPECT_EQ(g->refs(), 5);
    for (fake::Facet f : {fake::Facet::Graph, fake::Facet::Control, fake::Facet::Event, fake::Facet::Seeking,
                          fake::Facet::Window})
        EXPECT_EQ(g->refs(f), 1);
    EXPECT_EQ(g->owner, form->Panel1);
}

TEST_F(VideoSlots, PlayVideoFillsTheSlotOfItsIndex)
{
    player._Left[4] = 338;
    player._Top[4] = 134;
    player._Width[4] = 172;
    player._Height[4] = 129;
    ASSERT_EQ(PlayVideo(4), 0);
    // Cell number and serial differ here: cell 4 is the first one built, so it owns graph 0.
    EXPECT_EQ(CellGraph(4), graphs.graph(0));
    EXPECT_EQ(graphs.owning(player.pControl[4]), graphs.graph(0));
    EXPECT_EQ(graphs.owning(player.pEvent[4]), graphs.graph(0));
    EXPECT_EQ(graphs.owning(player.g_pSeek[4]), graphs.graph(0));
    EXPECT_EQ(graphs.owning(player.pVidWin[4]), graphs.graph(0));
    // Slot 0 has a rectangle but was not asked for, so it must stay empty.
    EXPECT_EQ(player.pGraph[0], nullptr);
    EXPECT_EQ(graphs.callsContaining("SetWindowPosition"), Strings{"g0.SetWindowPosition(338,134,172,129)"});
}

struct FailureCase {
    FailStep step;
    std::int32_t code;
    const char *message;
    Strings afterMessage; // the calls that follow the message
};

class VideoSlotFailure : public VideoSlots, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VideoSlotFailure, ShowsItsMessageReturnsItsCodeAndHoldsNothing)
{
    const FailureCase &c = GetParam();
    graphs.failAt(c.step);
    EXPECT_EQ(PlayVideo(0), c.code);
    EXPECT_EQ(messages, Strings{c.message});
    // A negative result code is a failed HRESULT; it stays in the player state beside the separate
    // code that PlayVideo returns.
    EXPECT_LT(player.hr, 0);
    EXPECT_EQ(graphs.refsHeld(), 0);
    // There may be no graph to look at when creation itself failed. Otherwise, no references held
    // and no surplus releases together mean that each one was given back exactly once.
    if (const fake::FakeFilterGraph *g = graphs.graph(0)) {
        EXPECT_EQ(g->overReleases(), 0);
    }

    const std::string shown = std::string("ShowMessage(") + c.message + ")";
    const auto at = std::find(graphs.calls.begin(), graphs.calls.end(), shown);
    ASSERT_NE(at, graphs.calls.end());
    EXPECT_EQ(Strings(at + 1, graphs.calls.end()), c.afterMessage);
}

// Shared by the late failures and by the CloseVideo test: once all five interfaces are held, a
// failed build is undone by the same calls as an ordinary close.
const Strings closeOrder{"g0.Release(window)",  "g0.Stop",           "g0.Release(event)",
                         "g0.Release(control)", "g0.Release(seeking)", "g0.Release(graph)"};

// An early failure releases just what it had obtained, newest first: after a failed event
// interface that is control, then graph. The codes do not follow the building order, as rendering
// gives -5 and running, which comes later, gives -4.
INSTANTIATE_TEST_SUITE_P(
    ResultCodes, VideoSlotFailure,
    ::testing::Values(FailureCase{FailStep::Create, -1, "zideza: CoCreateInstance() failure\n", {}},
                      FailureCase{FailStep::Control, -2, "zideza: unable to obtain IMediaControl interface\n",
                                  {"g0.Release(graph)"}},
                      FailureCase{FailStep::Event, -3, "zideza: unable to obtain IMediaEvent interface\n",
                                  {"g0.Release(control)", "g0.Release(graph)"}},
                      FailureCase{FailStep::Render, -5, "zideza: unable to render", closeOrder},
                      FailureCase{FailStep::Run, -4, "zideza: unable to run", closeOrder}));

TEST_F(VideoSlots, AFileThatCannotRenderStillGetsItsWindowPlacedBeforeTheMessage)
{
    graphs.failAt(FailStep::Render);
    ASSERT_EQ(PlayVideo(0), -5);
    const Strings expected{"g0.RenderFile(/films/clip.mp4)",
                           "g0.QueryInterface(IVideoWindow)",
                           "g0.put_Owner(Panel1)",
                           "g0.put_WindowStyle(0x44000000)",
                           "g0.SetWindowPosition(55,2,172,128)",
                           "ShowMessage(zideza: unable to render)"};
    const auto at = std::find(graphs.calls.begin(), graphs.calls.end(), expected.front());
    ASSERT_NE(at, graphs.calls.end());
    // The six entries must follow one another without a gap. The result of rendering is thus acted
    // on after the window has been placed, and the sound is not touched in between.
    EXPECT_EQ(Strings(at, at + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_TRUE(graphs.callsContaining("Run").empty());
}

TEST_F(VideoSlots, AnEmptyPlayFileRendersTheEmptyNameAndFails)
{
    player.PlayFile.clear();
    EXPECT_EQ(PlayVideo(0), -5);
    // An empty name is not caught beforehand; it goes to RenderFile, and the failure comes from
    // there with the usual code and message.
    EXPECT_EQ(graphs.callsContaining("RenderFile"), Strings{"g0.RenderFile()"});
    EXPECT_EQ(messages, Strings{"zideza: unable to render"});
    EXPECT_EQ(graphs.refsHeld(), 0);
}

TEST_F(VideoSlots, StartOffsetsAreTruncatedTo100NanosecondUnits)
{
    // The fraction of a unit is dropped: 12.34567891 s is 123456789.1 units, and 0.00000019 s is
    // 1.9 units, which must give 1 and not 2.
    const struct {
        double seconds;
        const char *call;
    } cases[] = {{12.34567891, "g0.SetPositions(123456789)"},
                 {100.0 / 9.0, "g1.SetPositions(111111111)"},
                 {800.0 / 9.0, "g2.SetPositions(888888888)"},
                 {0.00000019, "g3.SetPositions(1)"}};
    // Serves as cell number and graph serial at once, which holds because each case builds one new
    // cell in a test that starts with no graphs.
    int serial = 0;
    for (const auto &c : cases) {
        player.POSITION[serial] = c.seconds;
        player._Left[serial] = player._Left[0];
        ASSERT_EQ(PlayVideo(serial), 0);
        EXPECT_EQ(graphs.callsContaining("g" + std::to_string(serial) + ".SetPositions"), Strings{c.call});
        ++serial;
    }
}

struct DurationCase {
    LONGLONG units;
    double seconds;
};

class DurationSeconds : public VideoSlots, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(DurationSeconds, AreTheWholeSecondsOfTheGraphsDuration)
{
    graphs.duration = GetParam().units;
    // An old value no case expects, so a duration left unwritten would show up.
    player.DurationSec = 1234.0;
    ASSERT_EQ(PlayVideo(0), 0);
    EXPECT_EQ(player.DurationSec, GetParam().seconds);
}

// The pair around one second marks the edge: 9999999 units still count as 0 s, and 10000000 as 1
// s.
INSTANTIATE_TEST_SUITE_P(Truncation, DurationSeconds,
                         ::testing::Values(DurationCase{2009000000, 200.0}, // 3 min 20.9 s
                                           DurationCase{599900000, 59.0}, DurationCase{5000000, 0.0},
                                           DurationCase{958000000, 95.0}, DurationCase{9999999, 0.0},
                                           DurationCase{10000000, 1.0}, DurationCase{0, 0.0}));

TEST_F(VideoSlots, AGraphThatCannotTellItsDurationLeavesAUsableZero)
{
    graphs.failAt(FailStep::Duration);
    player.DurationSec = 1234.0;
    // A missing duration does not fail the cell. It does have to replace the 1234 left from
    // before, or start offsets would be worked out from another file's length.
    ASSERT_EQ(PlayVideo(0), 0);
    EXPECT_EQ(player.DurationSec, 0.0);
}

// The slot builder takes its cells' owner and its message box from whoever
// installed them: the window, or a host put in the window's place.
TEST_F(VideoSlots, TheInstalledHostGetsTheOwnerAndTheFailureMessages)
{
    QWidget other;
    other.setObjectName(QStringLiteral("OtherOwner"));
    Strings hostMessages;
    // Installing a host returns the one it replaces, kept here so the window's own can be put
    // back.
    const VideoSlotHost window =
        SetVideoSlotHost({&other, [&](const QString &text) { hostMessages.push_back(text.toStdString()); }});
    graphs.failAt(FailStep::Run);
    const std::int32_t code = PlayVideo(0);
    // Put back before the checks and before the local widget and message list go out of scope,
    // since the temporary host refers to both.
    SetVideoSlotHost(window);
    EXPECT_EQ(code, -4);
    EXPECT_EQ(graphs.callsContaining("put_Owner"), Strings{"g0.put_Owner(OtherOwner)"});
    EXPECT_EQ(hostMessages, Strings{"zideza: unable to run"});
    EXPECT_TRUE(messages.empty());
}

// A closed window takes its panel with it: a cell built afterwards has no
// owner (not a dangling one), and its failure does not reach the program's
// message box.
TEST_F(VideoSlots, AClosedWindowLeavesNoOwnerAndNoMessageBoxBehind)
{
    // Destroys the window while the player state lives on, so the next build runs without the host
    // the window had installed.
    form.reset();
    graphs.failAt(FailStep::Render);
    EXPECT_EQ(PlayVideo(0), -5);
    EXPECT_EQ(graphs.callsContaining("put_Owner"), Strings{"g0.put_Owner(null)"});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(graphs.refsHeld(), 0);
}

TEST_F(VideoSlots, CloseVideoReleasesTheWindowBeforeStoppingAndTheGraphLast)
{
    ASSERT_EQ(PlayVideo(0), 0);
    const auto mark = Mark();
    CloseVideo(0);
    EXPECT_EQ(CallsSince(mark), closeOrder);
    EXPECT_EQ(graphs.refsHeld(), 0);
    // References are not cleared: they keep their old values.
    EXPECT_NE(player.pGraph[0], nullptr);
    // A pointer that is not null therefore does not show that a slot is open; after closing it
    // must not be used or released again.
    EXPECT_NE(player.pVidWin[0], nullptr);
}

} // namespace
