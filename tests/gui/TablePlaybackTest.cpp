// Opening a file as a table, its failures, its transport, and the table-size
// commands that stop and reopen it.
#include "app/widgets/TPageControl.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "engine/media/com/Com.h"
#include "tests/support/FormFixture.h"

#include <QAction>
#include <QPushButton>

namespace {

using Strings = std::vector<std::string>;
using fake::FailStep;

// The serial counts graphs in order of creation over the whole test, not cells. The two agree for
// the first table opened; after a stop and a reopening of a nine-cell table, cell 0 is g9.
std::string G(int serial, const std::string &call)
{
    return "g" + std::to_string(serial) + "." + call;
}

// What closing one cell or the single view writes, in order.
Strings CloseCalls(int serial, bool seekingBeforeControl = false)
{
    // The two closing orders differ in one place: the single view releases its seeking interface
    // before the control interface, a table cell the other way round. In both, the window goes
    // first and the graph last.
    if (seekingBeforeControl)
        return {G(serial, "Release(window)"), G(serial, "Stop"), G(serial, "Release(event)"),
                G(serial, "Release(seeking)"), G(serial, "Release(control)"), G(serial, "Release(graph)")};
    return {G(serial, "Release(window)"), G(serial, "Stop"), G(serial, "Release(event)"),
            G(serial, "Release(control)"), G(serial, "Release(seeking)"), G(serial, "Release(graph)")};
}

// Closing a whole table of n cells, last cell first.
Strings TableCloseCalls(int n)
{
    Strings out;
    // Cell k is taken to own graph serial k, so this fits a table whose graphs were the first ones
    // created in the test. For n = 9 the list runs from g8.Release(window) to g0.Release(graph),
    // 54 entries.
    for (int k = n - 1; k >= 0; --k)
        for (const std::string &c : CloseCalls(k))
            out.push_back(c);
    return out;
}

Strings Concat(std::initializer_list<Strings> parts)
{
    Strings out;
    for (const Strings &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Only the entries that name one of the given calls (e.g. "Release", "Stop").
Strings Only(const Strings &calls, std::initializer_list<const char *> kinds)
{
    // An entry matches when the kind follows a dot, as in "g3.Stop", or opens the entry, which
    // covers entries without a serial such as "ShowMessage(...)". Kinds are prefixes, so "Release"
    // takes in the release of every interface.
    Strings out;
    for (const std::string &c : calls)
        for (const char *k : kinds)
            if (c.find(std::string(".") + k) != std::string::npos || c.rfind(k, 0) == 0) {
                out.push_back(c);
                // An entry that fits several kinds is still kept once, in its place in the log.
                break;
            }
    return out;
}

class TablePlayback : public FormFixture {
protected:
    int Page() const { return form->PageControl1->activePageIndex(); }
    // The position is set before the click, so it is already in place when the handler runs. A
    // failing ASSERT leaves this helper but not the calling test, which then carries on without a
    // single view.
    void OpenSingleView(double at = 20.0)
    {
        player.CurrentSec = at;
        form->Openone1Click();
        ASSERT_TRUE(player.OPENED1);
    }
};

TEST_F(TablePlayback, OpeningBuildsCellZeroReadsTheFormatThenBuildsTheOthers)
{
    OpenTable(QStringLiteral("/films/clip.mp4"));
    EXPECT_TRUE(player.OPENED);
    EXPECT_FALSE(player.PAUSED);
    // Nine cells add one COM initialisation between them, not one each.
    EXPECT_EQ(ComInitCount(), comBaseline + 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(graphs.created(), 9);

    // Cell 0: built, then the format is read and the window moved to the
    // layout of the real video size, before cell 1 exists.
    const Strings g0 = graphs.callsStartingWith("g0.");
    // Cell 0 starts at offset 0, so its seek is the marker that ends the ordinary building of the
    // cell. What follows is extra work for cell 0: the format is read, the IBasicVideo reference
    // is given back, and the window is moved.
    const Strings afterSeek(std::find(g0.begin(), g0.end(), "g0.SetPositions(0)") + 1, g0.end());
    EXPECT_EQ(afterSeek, (Strings{"g0.QueryInterface(IBasicVideo)", "g0.get_VideoWidth", "g0.get_VideoHeight",
                                  "g0.get_AvgTimePerFrame", "g0.Release(basic)",
                                  "g0.SetWindowPosition(55,2,172,128)"}));
    const auto lastOfCell0 = std::find(graphs.calls.begin(), graphs.calls.end(), "g0.SetWindowPosition(55,2,172,128)");
    const auto firstOfCell1 = std::find(graphs.calls.begin(), graphs.calls.end(), "g1.Create");
    EXPECT_LT(std::count(graphs.calls.begin(), lastOfCell0, "g0.SetWindowPosition(55,2,172,128)"), 2);
    EXPECT_LT(lastOfCell0, firstOfCell1);

    // Every later cell is placed at its own rectangle and seeked once.
    for (int i = 1; i < 9; ++i) {
        // In the first table of a test, cell i holds the graph with serial i, which lets the log
        // entries be searched by cell number.
        EXPECT_EQ(CellGraph(i), graphs.graph(i));
        EXPECT_EQ(graphs.callsContaining(G(i, "Run")).size(), 1u);
        // The format belongs to the file, and cell 0 has read it already, so the later cells do
        // not ask for IBasicVideo.
        EXPECT_EQ(graphs.callsContaining(G(i, "QueryInterface(IBasicVideo)")).size(), 0u);
        const fake::FakeFilterGraph *g = CellGraph(i);
        EXPECT_EQ(g->left, player._Left[i]);
        EXPECT_EQ(g->top, player._Top[i]);
        EXPECT_EQ(g->state, fake::FakeFilterGraph::RunState::Running);
    }
    // Five references stay held per cell: graph, control, event, seeking and window. One kept by
    // mistake after reading the format would make this 46.
    EXPECT_EQ(graphs.refsHeld(), 9 * 5);
}

TEST_F(TablePlayback, OffsetsOfA100SecondFilmIn3By3)
{
    graphs.duration = 1005000000; // 100.5 s: whole seconds count
    OpenTable();
    ASSERT_EQ(player.DurationSec, 100.0);
    // Offsets are cut, not rounded, to 100 ns units. Cell 8 starts at 800 / 9 = 88.888... s, which
    // is 888888888.9 units and is sent as 888888888.
    const char *seeks[] = {"0",         "111111111", "222222222", "333333333", "444444444",
                           "555555555", "666666666", "777777777", "888888888"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(player.POSITION[i], i * 100.0 / 9.0) << i;
        EXPECT_EQ(graphs.callsContaining(G(i, "SetPositions")), Strings{G(i, std::string("SetPositions(") + seeks[i] + ")")});
    }
}

TEST_F(TablePlayback, OffsetsOfA100SecondFilmIn2By2)
{
    // No table is open yet, so the command just sets the grid that the next opening uses.
    form->N2x21Click();
    OpenTable();
    EXPECT_EQ(graphs.created(), 4);
    // The graph's duration is left as the fixture has it, and the expected values follow from 100
    // s: 100 / 4 = 25 s per cell, or 250000000 units. These values are exact in a double, so plain
    // equality will do.
    const double expected[] = {0.0, 25.0, 50.0, 75.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(player.POSITION[i], expected[i]);
    EXPECT_EQ(graphs.callsContaining("SetPositions"),
              (Strings{"g0.SetPositions(0)", "g1.SetPositions(250000000)", "g2.SetPositions(500000000)",
                       "g3.SetPositions(750000000)"}));
}

TEST_F(TablePlayback, AFilmShorterThanASecondStartsEveryCellAtTheBeginning)
{
    // 0.9 s is cut to 0 whole seconds, so each offset is i * 0 / 9 = 0. The table must still open,
    // with all nine cells playing from the start.
    graphs.duration = 9000000; // 0.9 s
    OpenTable();
    ASSERT_TRUE(player.OPENED);
    EXPECT_EQ(player.DurationSec, 0.0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(player.POSITION[i], 0.0);
    EXPECT_EQ(Panel(3), "Duration: 0:00:00 (0 sec)");
    EXPECT_EQ(graphs.callsContaining("SetPositions(0)").size(), 9u);
}

struct FormatCase {
    long width, height;
    // Seconds per frame. The panel shows the reciprocal with three decimals: 0.04 gives 25.000 and
    // 1001 / 30000 gives 29.970. A zero must come out as 0.000, not as a division by zero.
    double timePerFrame;
    const char *text;
};

class TableFormatText : public TablePlayback, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TableFormatText, ShowsDurationAndVideoFormat)
{
    graphs.videoWidth = GetParam().width;
    graphs.videoHeight = GetParam().height;
    graphs.timePerFrame = GetParam().timePerFrame;
    // 5025 s is 1 h 23 min 45 s, long enough to show both the hours and the space that groups the
    // thousands in "5 025".
    graphs.duration = 50250000000; // 5025 s
    // Seeded with old text, so that the empty panel expected below proves that opening blanks it.
    form->StatusBar1->setPanelText(2, QStringLiteral("Position: old"));
    OpenTable();
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(Panel(3), "Duration: 1:23:45 (5 025 sec)");
    EXPECT_EQ(Panel(4), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Examples, TableFormatText,
                         ::testing::Values(FormatCase{640, 480, 0.04, "Video: 640x480@25.000"},
                                           FormatCase{720, 480, 1001.0 / 30000.0, "Video: 720x480@29.970"},
                                           FormatCase{1920, 1080, 1.0 / 60.0, "Video: 1920x1080@60.000"},
                                           // A variable frame rate reports no frame time.
                                           FormatCase{640, 360, 0.0, "Video: 640x360@0.000"}));

TEST_F(TablePlayback, TheRealVideoSizeRelaysTheCellsBeforeCellOneIsBuilt)
{
    graphs.videoWidth = 1920;
    graphs.videoHeight = 1080;
    OpenTable();
    EXPECT_EQ(player.VIDEO_WIDTH, 1920);
    EXPECT_EQ(player.VIDEO_HEIGHT, 1080);
    // First at the previous file's 4:3 layout, then moved to the 16:9 one.
    const Strings moves = graphs.callsContaining("g0.SetWindowPosition");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], "g0.SetWindowPosition(55,2,172,128)");
    // The wider rectangle keeps the centre of the first one: 55 + 172 / 2 and 26 + 230 / 2 are
    // both 141.
    EXPECT_EQ(moves[1], "g0.SetWindowPosition(26,2,230,128)");
    // Cell 1 is placed once, straight at the 16:9 layout, because the size was known before it was
    // built.
    EXPECT_EQ(graphs.callsContaining("g1.SetWindowPosition"), Strings{"g1.SetWindowPosition(309,2,230,128)"});
}

TEST_F(TablePlayback, AGraphWithoutVideoFormatStillOpensWithTheFallbackLayout)
{
    graphs.failAt(FailStep::BasicVideo);
    OpenTable();
    EXPECT_TRUE(player.OPENED);
    // The panel shows the zeros that were read, while the layout size falls back to 640x480.
    // Without that fallback the cells would have no proportions to be laid out by.
    EXPECT_EQ(Panel(4), "Video: 0x0@0.000");
    EXPECT_EQ(player.VIDEO_WIDTH, 640);
    EXPECT_EQ(player.VIDEO_HEIGHT, 480);
    EXPECT_EQ(CellGraph(8)->width, 172);
}

TEST_F(TablePlayback, AFailureAtCellZeroClosesNothingAndLeavesTheStatusBar)
{
    // The second argument picks the graph serial at which the step fails; serial 0 is cell 0 here.
    graphs.failAt(FailStep::Render, 0);
    form->StatusBar1->setPanelText(3, QStringLiteral("Duration: old"));
    form->StatusBar1->setPanelText(4, QStringLiteral("Video: old"));
    // Set beforehand to show that a failed opening leaves the flag as it was. A successful one
    // clears it.
    player.PAUSED = true;
    OpenTable();
    // When the failure comes up through opening a table, the render message also names the file on
    // a second line.
    EXPECT_EQ(messages, Strings{"zideza: unable to render\n/films/clip.mp4"});
    EXPECT_FALSE(player.OPENED);
    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(ComInitCount(), comBaseline);
    // Opening gives up at the first cell that fails, so cells 1 to 8 are never started.
    EXPECT_EQ(graphs.created(), 1);
    EXPECT_EQ(graphs.refsHeld(), 0);
    EXPECT_EQ(Panel(3), "Duration: old");
    EXPECT_EQ(Panel(4), "Video: old");
}

class FailureAtCellThree : public TablePlayback, public ::testing::WithParamInterface<FailStep> {};

TEST_P(FailureAtCellThree, ClosesCellsZeroToTwoInOrderAndKeepsTheNewFilesTexts)
{
    graphs.failAt(GetParam(), 3);
    graphs.duration = 900000000;
    player.PAUSED = true;
    OpenTable();
    ASSERT_EQ(messages.size(), 1u);
    // The message is written into the same log as the graph calls, which makes it possible to
    // check what happened before and after it.
    const auto shown = std::find(graphs.calls.begin(), graphs.calls.end(), "ShowMessage(" + messages[0] + ")");
    ASSERT_NE(shown, graphs.calls.end());
    // After cell 3's own clean-up, cells 0, 1, 2 close in ascending order.
    const Strings after(shown + 1, graphs.calls.end());
    // This clean-up runs upwards from cell 0, unlike an ordinary stop, which closes the last cell
    // first. TableCloseCalls therefore does not fit here.
    const Strings closes = Concat({CloseCalls(0), CloseCalls(1), CloseCalls(2)});
    ASSERT_GE(after.size(), closes.size());
    // Only the tail is compared, since cell 3's own clean-up differs with the step that failed:
    // nothing after Create, six calls after Render or Run. The size check above keeps the iterator
    // inside the list.
    EXPECT_EQ(Strings(after.end() - static_cast<std::ptrdiff_t>(closes.size()), after.end()), closes);

    EXPECT_FALSE(player.OPENED);
    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(ComInitCount(), comBaseline);
    EXPECT_EQ(graphs.refsHeld(), 0);
    // The attempt that fails is counted as well, even when it is the creation itself, so every
    // step gives four.
    EXPECT_EQ(graphs.created(), 4);
    // Cell 0 had been built and had supplied duration and format before cell 3 failed, and the
    // clean-up does not take these texts back.
    EXPECT_EQ(Panel(3), "Duration: 0:01:30 (90 sec)");
    EXPECT_EQ(Panel(4), "Video: 640x480@25.000");
    // All offsets are worked out before cell 3 is built, including those of cells that never
    // exist: 8 * 90 / 9 = 80 s.
    EXPECT_EQ(player.POSITION[8], 80.0);
}

INSTANTIATE_TEST_SUITE_P(EveryBuildingStep, FailureAtCellThree,
                         ::testing::Values(FailStep::Create, FailStep::Control, FailStep::Event, FailStep::Render,
                                           FailStep::Run));

TEST_F(TablePlayback, TicksDuringAFailureMessageLeaveTheHalfBuiltTableAlone)
{
    graphs.failAt(FailStep::Run, 5);
    std::size_t atMessage = 0;
    duringMessage = [&] {
        // The hook runs once the message is in the log, so this mark points at the first call made
        // after it. Any graph call caused by the ticks would land there.
        atMessage = Mark();
        // The point is the top left corner of cell 0, which is built and running at that moment.
        // The press would therefore have a real cell to act on if the ticks took notice of it.
        PressMiddleAt({55, 2});
        form->Timer1Timer();
        form->Timer1Timer();
    };
    OpenTable();
    ASSERT_EQ(messages, Strings{"zideza: unable to run"});
    // Nothing between the message and the clean-up that follows it.
    EXPECT_EQ(graphs.calls[atMessage], "g5.Release(window)");
    // The middle button is not even polled while the table is unfinished.
    EXPECT_EQ(middlePolls, 0);
    EXPECT_FALSE(player.OPENED1);
    EXPECT_EQ(graphs.refsHeld(), 0);
}

TEST_F(TablePlayback, StopClosesTheCellsLastFirstThenTheSingleView)
{
    OpenTable();
    OpenSingleView(); // the tenth graph, serial 9
    form->StatusBar1->setPanelText(1, QStringLiteral("Table playing: 50%"));
    form->StatusBar1->setPanelText(2, QStringLiteral("Position: x"));
    form->Pause1Click();
    const auto mark = Mark();
    form->Stop1Click();

    // The single view goes after the whole table, although its graph is the newest. Its entry uses
    // the single view's own order, with seeking released before control.
    EXPECT_EQ(CallsSince(mark), Concat({TableCloseCalls(9), CloseCalls(9, true)}));
    EXPECT_EQ(ComInitCount(), comBaseline);
    EXPECT_FALSE(player.OPENED);
    EXPECT_FALSE(player.OPENED1);
    EXPECT_TRUE(player.PAUSED); // left for the next opening to clear
    EXPECT_EQ(Panel(1), "");
    EXPECT_EQ(Panel(2), ""); // blanked by closing the single view
    EXPECT_EQ(Panel(3), "");
    // Stop leaves the format text alone, so the last file's format stays on show.
    EXPECT_EQ(Panel(4), "Video: 640x480@25.000");
    EXPECT_EQ(graphs.refsHeld(), 0);
    // References keep their old values.
    EXPECT_EQ(CellGraph(8), graphs.graph(8));
}

TEST_F(TablePlayback, StopWithoutATableMakesNoCallButBlanksPanelsOneAndThree)
{
    for (int i = 1; i <= 4; ++i)
        form->StatusBar1->setPanelText(i, QStringLiteral("text %1").arg(i));
    form->Stop1Click();
    EXPECT_TRUE(graphs.calls.empty());
    EXPECT_EQ(ComInitCount(), comBaseline);
    EXPECT_EQ(Panel(1), "");
    // With no single view open there is none to close, and it is that closing which blanks this
    // panel.
    EXPECT_EQ(Panel(2), "text 2");
    EXPECT_EQ(Panel(3), "");
    EXPECT_EQ(Panel(4), "text 4");
}

enum class TableState { Closed, Running, Paused };
enum class Command { Play, Pause, Rewind };

struct TransportCase {
    TableState state;
    Command command;
    const char *call; // made on every cell in ascending order, or "" for none
    // Not compared for a closed table, where the test looks at the calls and at OPENED alone.
    bool pausedAfter;
};

class TableTransport : public TablePlayback, public ::testing::WithParamInterface<TransportCase> {};

TEST_P(TableTransport, FollowsTheStateTable)
{
    const TransportCase &c = GetParam();
    // 90 s over nine cells is 10 s a cell, so cell i rewinds to exactly i * 100000000 units and
    // the expected text needs no rounding.
    graphs.duration = 900000000;
    if (c.state != TableState::Closed)
        OpenTable();
    if (c.state == TableState::Paused)
        form->Pause1Click();
    const auto mark = Mark();
    switch (c.command) {
    case Command::Play: form->BitBtn1->click(); break;
    case Command::Pause: form->BitBtn2->click(); break;
    case Command::Rewind: form->Rewind1->trigger(); break;
    }
    Strings expected;
    if (*c.call)
        for (int i = 0; i < 9; ++i) {
            std::string call = c.call;
            // Of the calls in the table, this is the one logged with an argument that depends on
            // the cell.
            if (call == "SetPositions")
                call += "(" + std::to_string(i * 100000000LL) + ")";
            expected.push_back(G(i, call));
        }
    EXPECT_EQ(CallsSince(mark), expected);
    if (c.state != TableState::Closed) {
        EXPECT_EQ(player.PAUSED, c.pausedAfter);
    }
    EXPECT_EQ(player.OPENED, c.state != TableState::Closed);
}

// A command that asks for the state already in force makes no call. Rewind seeks in both open
// states and leaves the paused flag as it finds it.
INSTANTIATE_TEST_SUITE_P(
    States, TableTransport,
    ::testing::Values(TransportCase{TableState::Closed, Command::Play, "", false},
                      TransportCase{TableState::Closed, Command::Pause, "", false},
                      TransportCase{TableState::Closed, Command::Rewind, "", false},
                      TransportCase{TableState::Running, Command::Play, "", false},
                      TransportCase{TableState::Running, Command::Pause, "Pause", true},
                      TransportCase{TableState::Running, Command::Rewind, "SetPositions", false},
                      TransportCase{TableState::Paused, Command::Play, "Run", false},
                      TransportCase{TableState::Paused, Command::Pause, "", true},
                      TransportCase{TableState::Paused, Command::Rewind, "SetPositions", true}));

TEST_F(TablePlayback, RewindPassesOffsetsBeyond32Bits)
{
    graphs.duration = 72000000000; // 2 hours
    OpenTable();
    const auto mark = Mark();
    form->Rewind1Click();
    const Strings calls = CallsSince(mark);
    ASSERT_EQ(calls.size(), 9u);
    // 7200 / 9 is 800 s a cell, so cell 8 starts at 6400 s, or 64000000000 units. A 32-bit value
    // ends near 4.29 billion and would cut this offset short.
    EXPECT_EQ(calls[8], "g8.SetPositions(64000000000)");
}

TEST_F(TablePlayback, ATableSizeCommandWithoutATableOnlyChangesTheGrid)
{
    form->StatusBar1->setPanelText(1, QStringLiteral("x"));
    form->StatusBar1->setPanelText(3, QStringLiteral("y"));
    form->N4x41->trigger();
    EXPECT_EQ(player.COLS, 4);
    EXPECT_EQ(player.ROWS, 4);
    EXPECT_EQ(player.ITEMS, 16);
    EXPECT_TRUE(form->N4x41->isChecked());
    EXPECT_FALSE(form->N3x31->isChecked());
    EXPECT_EQ(Panel(1), "");
    EXPECT_EQ(Panel(3), "");
    // The command turns to the table page when it reopens a table; with nothing open the page
    // stays where it was.
    EXPECT_EQ(Page(), 0);
    EXPECT_TRUE(graphs.calls.empty());
}

struct SizeCommand {
    // Pointers to members, because the cases are built before any window exists. The test applies
    // them to the form its fixture made.
    QAction *TForm1::*item;
    void (TForm1::*handler)();
    int n;
};

class TableSizeCommand : public TablePlayback, public ::testing::WithParamInterface<SizeCommand> {};

TEST_P(TableSizeCommand, StopsAnOpenTableAndReopensItAtTheNewSizeOnTheTablePage)
{
    const SizeCommand &c = GetParam();
    // 360 s splits into a whole number of 100 ns units for 4, 9, 16, 25 and 36 cells, so the
    // integer sum at the end loses nothing.
    graphs.duration = 3600000000; // 360 s
    OpenTable();
    form->Pause1Click();
    // Leaving the table page and pausing first give the later checks something to prove: the
    // reopening must bring the page back and clear the flag.
    form->PageControl1->setActivePageIndex(0);
    const auto mark = Mark();
    (form.get()->*c.handler)();

    const int items = c.n * c.n;
    EXPECT_EQ(player.ITEMS, items);
    EXPECT_TRUE((form.get()->*c.item)->isChecked());
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(player.OPENED);
    EXPECT_FALSE(player.PAUSED);
    // The stop gives back its COM initialisation before the reopening takes a new one, so the
    // count does not grow with each change of size.
    EXPECT_EQ(ComInitCount(), comBaseline + 1);
    EXPECT_EQ(graphs.created(), 9 + items);
    // The old cells close last first before the first new graph exists.
    const Strings since = CallsSince(mark);
    const Strings closes = TableCloseCalls(9);
    ASSERT_GT(since.size(), closes.size());
    EXPECT_EQ(Strings(since.begin(), since.begin() + static_cast<std::ptrdiff_t>(closes.size())), closes);
    // Serials go on from the nine old graphs, so g9 is the new cell 0. It must follow the last
    // release directly, with no other call in between.
    EXPECT_EQ(since[closes.size()], "g9.Create");
    // The new cells start from the new offsets.
    const int last = items - 1;
    EXPECT_DOUBLE_EQ(player.POSITION[last], last * 360.0 / items);
    // For 6x6 the last cell is 35, at 35 * 360 / 36 = 350 s, which is 3500000000 units.
    EXPECT_EQ(CellGraph(last)->position, static_cast<LONGLONG>(last * 3600000000LL / items));
}

// The 3x3 case asks for the size already in use, and it too closes and rebuilds the whole table.
INSTANTIATE_TEST_SUITE_P(FiveSizes, TableSizeCommand,
                         ::testing::Values(SizeCommand{&TForm1::N2x21, &TForm1::N2x21Click, 2},
                                           SizeCommand{&TForm1::N3x31, &TForm1::N3x31Click, 3},
                                           SizeCommand{&TForm1::N4x41, &TForm1::N4x41Click, 4},
                                           SizeCommand{&TForm1::N5x51, &TForm1::N5x51Click, 5},
                                           SizeCommand{&TForm1::N6x61, &TForm1::N6x61Click, 6}));

TEST_F(TablePlayback, OpeningWhileOpenClosesTheOldTableLastCellFirstAndTheSingleView)
{
    OpenTable(QStringLiteral("/films/first.mp4"));
    OpenSingleView();
    form->Pause1Click();
    const auto mark = Mark();
    OpenTable(QStringLiteral("/films/second.mp4"));

    const Strings since = CallsSince(mark);
    const Strings closes = Concat({TableCloseCalls(9), CloseCalls(9, true)});
    ASSERT_GT(since.size(), closes.size());
    EXPECT_EQ(Strings(since.begin(), since.begin() + static_cast<std::ptrdiff_t>(closes.size())), closes);
    // Serials 0 to 8 were the old cells and 9 the single view, so the new table begins at 10.
    EXPECT_EQ(graphs.callsContaining("g10.RenderFile"), Strings{"g10.RenderFile(/films/second.mp4)"});
    EXPECT_TRUE(player.OPENED);
    EXPECT_FALSE(player.PAUSED);
    EXPECT_FALSE(player.OPENED1);
    EXPECT_EQ(ComInitCount(), comBaseline + 1);
    // Exactly one table's worth of references: nothing of the old cells or of the single view is
    // still held.
    EXPECT_EQ(graphs.refsHeld(), 9 * 5);
}

TEST_F(TablePlayback, ReopeningAfterStopStartsFromTheOffsetsAgain)
{
    graphs.duration = 900000000;
    OpenTable();
    form->Pause1Click();
    form->Stop1Click();
    const auto mark = Mark();
    OpenTable();
    EXPECT_FALSE(player.PAUSED);
    const Strings seeks = Only(CallsSince(mark), {"SetPositions"});
    ASSERT_EQ(seeks.size(), 9u);
    EXPECT_EQ(seeks[0], "g9.SetPositions(0)");
    // The new graphs are 9 to 17, and each is sought to its offset from the file's start: cell 8
    // at 80 s, wherever the first run had got to.
    EXPECT_EQ(seeks[8], "g17.SetPositions(800000000)");
}

} // namespace
