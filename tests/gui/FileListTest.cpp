// The file list on the "Files" page: Add, Delete, Clear, the list status in
// panel 0, and the double click that opens a file as a table.
#include "app/widgets/TPageControl.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace {

// Drives the list through its buttons, menu items and double click, and reads the effect from the
// items, the current row, panel 0 and the page. The open dialog is replaced by a queue of answers,
// where an empty optional stands for Cancel. Many tests first turn to a page other than 0, since
// the change back to the list would not show otherwise. Current item and selection are kept apart
// throughout: Delete works on the selection, the panel and the double click on the current item.
class FileList : public FormFixture {
protected:
    void Add(const QStringList &files)
    {
        // The answer must be queued before the click, because click() runs the handler before it
        // returns.
        dialogAnswers.push_back(files);
        form->BitBtn5->click();
    }
    // Leaves exactly these rows selected. Each row must exist, since item() gives null beyond the
    // end of the list.
    void Select(std::initializer_list<int> rows)
    {
        form->ListBox1->clearSelection();
        for (int r : rows)
            form->ListBox1->item(r)->setSelected(true);
    }
    int Page() const { return form->PageControl1->activePageIndex(); }

    const QStringList five{"/v/a.mp4", "/v/b.mp4", "/v/c.mp4", "/v/d.mp4", "/v/e.mp4"};
};

TEST_F(FileList, AddingThreeFilesListsThemInDialogOrderWithTheFirstCurrent)
{
    form->PageControl1->setActivePageIndex(2);
    Add({"/v/c.mp4", "/v/a.mp4", "/v/b.mp4"});
    EXPECT_EQ(Items(), QStringList({"/v/c.mp4", "/v/a.mp4", "/v/b.mp4"}));
    EXPECT_EQ(form->ListBox1->currentRow(), 0);
    // Making an item current does not select it.
    EXPECT_TRUE(form->ListBox1->selectedItems().isEmpty());
    EXPECT_EQ(Panel(0), "Files: 1 / 3");
    EXPECT_EQ(Page(), 0);
}

TEST_F(FileList, AddingMoreKeepsTheCurrentItem)
{
    Add({"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"});
    // Row 1 is current when two more files arrive; it stays so, and 1 + 1 of 3 + 2 reads "2 / 5".
    form->ListBox1->setCurrentRow(1);
    Add({"/v/d.mp4", "/v/e.mp4"});
    EXPECT_EQ(Items(), five);
    EXPECT_EQ(form->ListBox1->currentRow(), 1);
    EXPECT_EQ(Panel(0), "Files: 2 / 5");
}

TEST_F(FileList, AChosenFileAlreadyListedIsListedAgain)
{
    Add({"/v/a.mp4"});
    Add({"/v/a.mp4"});
    EXPECT_EQ(Items(), QStringList({"/v/a.mp4", "/v/a.mp4"}));
    EXPECT_EQ(Panel(0), "Files: 1 / 2");
}

TEST_F(FileList, CancellingTheDialogFromTheMenuChangesNothing)
{
    Add({"/v/a.mp4", "/v/b.mp4"});
    form->PageControl1->setActivePageIndex(1);
    dialogAnswers.push_back(std::nullopt);
    form->Open1->trigger();
    // One run from Add and one from the menu: the dialog did open, and the unchanged page and list
    // come from the cancel.
    EXPECT_EQ(dialogRuns, 2);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Items(), QStringList({"/v/a.mp4", "/v/b.mp4"}));
    EXPECT_EQ(Panel(0), "Files: 1 / 2");
}

TEST_F(FileList, AddFromTheMenuEndsOnTheFilesPage)
{
    form->PageControl1->setActivePageIndex(1);
    dialogAnswers.push_back(QStringList{"/v/a.mp4"});
    form->Open1->trigger();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Items(), QStringList({"/v/a.mp4"}));
}

TEST_F(FileList, DeleteRemovesTheSelectedItemsAndKeepsTheOrderOfTheRest)
{
    Add(five);
    // Rows 1 and 3 are b and d. Removing row 1 moves d up to row 2, so a removal that went upwards
    // with the old row numbers would take e instead.
    Select({1, 3});
    form->PageControl1->setActivePageIndex(1);
    form->BitBtn6->click();
    EXPECT_EQ(Items(), QStringList({"/v/a.mp4", "/v/c.mp4", "/v/e.mp4"}));
    // Only the count is checked; which item is current after a removal is left open.
    EXPECT_TRUE(QString::fromStdString(Panel(0)).endsWith(QLatin1String(" / 3"))) << Panel(0);
    EXPECT_EQ(Page(), 0);
}

TEST_F(FileList, DeletingEveryItemLeavesAnEmptyListAndABlankPanel)
{
    Add(five);
    Select({0, 1, 2, 3, 4});
    form->BitBtn6->click();
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_EQ(Panel(0), "");
}

TEST_F(FileList, DeleteWithNothingSelectedRefreshesThePanelAndShowsTheFilesPage)
{
    Add(five);
    form->ListBox1->clearSelection();
    // The false text shows that Delete writes the panel anew even when it removes nothing.
    // Clearing the selection left row 0 current, hence "1 / 5".
    form->StatusBar1->setPanelText(0, QStringLiteral("stale"));
    form->PageControl1->setActivePageIndex(2);
    form->BitBtn6->click();
    EXPECT_EQ(Items(), five);
    EXPECT_EQ(Panel(0), "Files: 1 / 5");
    EXPECT_EQ(Page(), 0);
}

TEST_F(FileList, ClearEmptiesTheListAndBlanksThePanel)
{
    Add(five);
    form->PageControl1->setActivePageIndex(1);
    form->BitBtn7->click();
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_EQ(Panel(0), "");
    EXPECT_EQ(Page(), 0);
}

TEST_F(FileList, AListWithoutCurrentItemCountsFromZero)
{
    Add({"/v/a.mp4", "/v/b.mp4", "/v/c.mp4", "/v/d.mp4"});
    // The panel shows the current row plus one, so no current item, row -1, counts as 0 while the
    // total stays 4.
    form->ListBox1->setCurrentRow(-1);
    ASSERT_EQ(form->ListBox1->currentRow(), -1);
    form->Filesinfo1->trigger();
    EXPECT_EQ(Panel(0), "Files: 0 / 4");
}

TEST_F(FileList, AUserMovingTheCurrentItemUpdatesThePanel)
{
    Add(five);
    // No handler is called here: the change of row alone must bring the panel up to date.
    form->ListBox1->setCurrentRow(3);
    EXPECT_EQ(Panel(0), "Files: 4 / 5");
}

TEST_F(FileList, ClearFromTheMenuWhileATablePlaysShowsTheFilesPageWithoutPausing)
{
    Add({"/v/a.mp4"});
    OpenTable();
    ASSERT_TRUE(player.OPENED);
    // Marked after the table has opened, so that only calls made by Clear would count.
    const auto mark = Mark();
    form->Clear1->trigger();
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(player.PAUSED);
    EXPECT_TRUE(player.OPENED);
    EXPECT_TRUE(CallsSince(mark).empty());
}

TEST_F(FileList, DoubleClickOpensTheCurrentItemNotTheSelectionOnTheTablePage)
{
    Add({"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"});
    Select({0});
    // NoUpdate moves the current item to row 2 and leaves row 0 selected; a plain setCurrentRow()
    // would take the selection along, and the two could not be told apart.
    form->ListBox1->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    form->ListBox1DblClick();
    EXPECT_EQ(player.PlayFile, QStringLiteral("/v/c.mp4"));
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(player.OPENED);
    EXPECT_EQ(graphs.callsContaining("RenderFile").front(), "g0.RenderFile(/v/c.mp4)");
    EXPECT_EQ(Items().size(), 3); // opening does not change the list
}

TEST_F(FileList, DoubleClickOnAnEmptyListDoesNothing)
{
    // A known value in place beforehand shows that the empty list does not even overwrite the file
    // name.
    player.PlayFile = QStringLiteral("/v/before.mp4");
    form->ListBox1DblClick();
    EXPECT_EQ(player.PlayFile, QStringLiteral("/v/before.mp4"));
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(graphs.created(), 0);
}

} // namespace
