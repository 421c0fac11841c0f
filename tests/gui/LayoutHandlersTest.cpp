// The cell layout of the real window: rectangles from Panel1's size, the
// 640 x 480 fallback, moving the windows of an open table on resize, and the
// entries beyond the live cells.
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "table/CellLayout.h"
#include "tests/support/FormFixture.h"

#include <QApplication>

#include <array>

namespace {

using Strings = std::vector<std::string>;

// Checks the cell rectangles stored in the player state and the window moves that follow from
// them. The tests change the panel, the grid or the video size, let the window lay itself out, and
// compare the stored numbers with fixed ones or with ComputeCellRect() for the same sizes. Storing
// and moving are separate steps: a resize stores new rectangles in any case, but moves windows
// only while a table is open. Calls are counted from a mark, so those of the opening do not mix
// in.
class LayoutHandlers : public FormFixture {
protected:
    void ResizeWindowBy(int dw, int dh)
    {
        form->resize(form->width() + dw, form->height() + dh);
        // The layout passes the new size on to Panel1 through events, so they must run before a
        // test reads the panel.
        QApplication::processEvents();
    }
    std::string Rect(int i) const
    {
        return std::to_string(player._Left[i]) + "," + std::to_string(player._Top[i]) + "," +
               std::to_string(player._Width[i]) + "," + std::to_string(player._Height[i]);
    }
};

// Panel1 is 849 x 398 here. The columns lie 849 / 3 = 283 apart, but 398 / 3 is not whole, so the
// tops step by 132 and then 133 and the first row is one pixel lower in height than the others.
TEST_F(LayoutHandlers, TheDesignSizeGivesTheWorkedExample)
{
    form->Getcoords1Click();
    const char *expected[] = {"55,2,172,128",   "338,2,172,128",   "621,2,172,128",
                              "55,134,172,129", "338,134,172,129", "621,134,172,129",
                              "55,267,172,129", "338,267,172,129", "621,267,172,129"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Rect(i), expected[i]) << "cell " << i;
}

TEST_F(LayoutHandlers, AZeroVideoSizeFallsBackTo640By480)
{
    // One zero is enough to replace both numbers: 0 x 720 becomes 640 x 480, not 640 x 720.
    for (auto size : {std::pair{0, 720}, std::pair{1280, 0}}) {
        player.VIDEO_WIDTH = size.first;
        player.VIDEO_HEIGHT = size.second;
        form->Getcoords1Click();
        EXPECT_EQ(player.VIDEO_WIDTH, 640);
        EXPECT_EQ(player.VIDEO_HEIGHT, 480);
        EXPECT_EQ(Rect(0), "55,2,172,128");
    }
}

TEST_F(LayoutHandlers, ShrinkingTheGridLeavesTheEntriesBeyondItsCellsAlone)
{
    form->N6x61Click();
    OpenTable();
    ASSERT_EQ(player.ITEMS, 36);
    // A copy of the whole state, taken while all 36 entries hold values of the 6 x 6 grid.
    const PlayerState before = player;

    form->N2x21Click(); // stops and reopens with four cells
    ASSERT_TRUE(player.OPENED);
    ASSERT_EQ(player.ITEMS, 4);
    for (int i = 4; i < MAX_CELLS; ++i) {
        EXPECT_EQ(player._Left[i], before._Left[i]) << i;
        EXPECT_EQ(player._Top[i], before._Top[i]) << i;
        EXPECT_EQ(player._Width[i], before._Width[i]) << i;
        EXPECT_EQ(player._Height[i], before._Height[i]) << i;
        EXPECT_EQ(player.POSITION[i], before.POSITION[i]) << i;
    }
    // Cell 0 must differ, or the loop above would also pass if nothing had been computed at all.
    EXPECT_NE(Rect(0), std::to_string(before._Left[0]) + "," + std::to_string(before._Top[0]) + "," +
                           std::to_string(before._Width[0]) + "," + std::to_string(before._Height[0]));
}

TEST_F(LayoutHandlers, AResizeWithoutAnOpenTableRecomputesButMovesNoWindow)
{
    OpenTable();
    form->Stop1Click();
    // Marked after the stop, whose own calls would otherwise count.
    const auto mark = Mark();
    ResizeWindowBy(90, 30);
    ASSERT_EQ(form->Panel1->size(), QSize(939, 428));
    EXPECT_TRUE(CallsSince(mark).empty());
    // The last cell depends on both the width and the height of the panel, so an old value of
    // either would show.
    const CellRect r = ComputeCellRect({939, 428, 3, 3, 640, 480}, 8);
    EXPECT_EQ(Rect(8), std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) + "," +
                           std::to_string(r.height));
}

TEST_F(LayoutHandlers, AResizeMovesEveryCellOfAnOpenTableInOrder)
{
    OpenTable();
    const auto mark = Mark();
    ResizeWindowBy(-300, -150);
    ASSERT_EQ(form->Panel1->size(), QSize(549, 248));
    Strings expected;
    for (int i = 0; i < 9; ++i) {
        const CellRect r = ComputeCellRect({549, 248, 3, 3, 640, 480}, i);
        expected.push_back("g" + std::to_string(i) + ".SetWindowPosition(" + std::to_string(r.left) + "," +
                           std::to_string(r.top) + "," + std::to_string(r.width) + "," + std::to_string(r.height) +
                           ")");
    }
    // Qt may deliver more than one resize; each applies the same layout.
    const Strings moves = CallsSince(mark);
    // This also guards the next line, which steps nine calls back from the end and needs that many
    // to be there.
    ASSERT_GE(moves.size(), expected.size());
    EXPECT_EQ(Strings(moves.end() - static_cast<std::ptrdiff_t>(expected.size()), moves.end()), expected);
}

TEST_F(LayoutHandlers, AResizeWhileAnotherPageShowsUsesTheTablePanelsNewSize)
{
    OpenTable();
    // With the file list in front the panel is hidden, yet it must take the new width and its
    // cells must follow.
    form->PageControl1->setActivePageIndex(0);
    ResizeWindowBy(90, 0);
    EXPECT_EQ(form->Panel1->size(), QSize(939, 398));
    const CellRect r = ComputeCellRect({939, 398, 3, 3, 640, 480}, 2);
    EXPECT_EQ(Rect(2), std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) + "," +
                           std::to_string(r.height));
    EXPECT_EQ(CellGraph(2)->left, r.left);
    EXPECT_EQ(CellGraph(2)->width, r.width);
}

// Six cells across 10 pixels leave less than two pixels each, so width and height fall below zero.
// They are stored and handed to the window as they are, not raised to 0.
TEST_F(LayoutHandlers, CellsTooSmallForAPictureGetNegativeSizesUnchanged)
{
    form->Panel1->setFixedSize(10, 10);
    QApplication::processEvents();
    ASSERT_EQ(form->Panel1->size(), QSize(10, 10));
    form->N6x61Click();
    OpenTable();
    ASSERT_TRUE(player.OPENED);
    EXPECT_EQ(Rect(0), "2,1,-2,-1");
    // Opening places the window twice with the same rectangle. The pattern fits the first graph
    // alone, as "g10." does not contain "g0.".
    EXPECT_EQ(graphs.callsContaining("g0.SetWindowPosition"),
              (Strings{"g0.SetWindowPosition(2,1,-2,-1)", "g0.SetWindowPosition(2,1,-2,-1)"}));
    EXPECT_EQ(CellGraph(35)->width, player._Width[35]);
}

TEST_F(LayoutHandlers, SetCoordsAppliesTheStoredRectanglesWithoutRecomputing)
{
    OpenTable();
    // Numbers that the layout would not give for cell 1, so a fresh computation would overwrite
    // them and be noticed.
    player._Left[1] = 7;
    player._Top[1] = 8;
    player._Width[1] = 9;
    player._Height[1] = 10;
    const auto mark = Mark();
    form->Setcoords1Click();
    const Strings moves = CallsSince(mark);
    ASSERT_EQ(moves.size(), 9u);
    // The moves go in cell order, so the second one belongs to cell 1.
    EXPECT_EQ(moves[1], "g1.SetWindowPosition(7,8,9,10)");
}

} // namespace
