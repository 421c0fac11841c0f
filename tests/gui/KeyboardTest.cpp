// The keys of desktop players: Ctrl+O, Ctrl+Q and F1 run the handlers of
// their menu items and show in the menus; Space plays or pauses the page that
// shows; Return in the file list opens the current file as a double click.
#include "app/widgets/TPageControl.h"
#include "app/widgets/TProgressBar.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

using Strings = std::vector<std::string>;

class Keyboard : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    int Page() const { return form->PageControl1->activePageIndex(); }
    // A key pressed where the focus is, as the user types it.
    void Press(QWidget *focus, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    // An open table, playing, on its page, with the focus on its slider,
    // which has no use for Space.
    void PlayingTable()
    {
        OpenTable();
        form->TrackBar2->setFocus();
    }
};

TEST_F(Keyboard, MenuShortcutsAreTheirItemsOwn)
{
    EXPECT_EQ(form->Open1->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(form->Exit1->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(form->Manual1->shortcut(), QKeySequence(QStringLiteral("F1")));
    EXPECT_EQ(form->FullScreen1->shortcut(), QKeySequence(QStringLiteral("F11")));
    // A shortcut set on the item is what the menu shows beside the caption,
    // and the caption itself stays as designed, with its mnemonic.
    EXPECT_EQ(form->Open1->text(), QStringLiteral("&Open"));
    EXPECT_EQ(form->Exit1->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(form->Manual1->text(), QStringLiteral("&Manual"));
}

TEST_F(Keyboard, CtrlORunsAddFromAnyPage)
{
    form->PageControl1->setActivePageIndex(1);
    dialogAnswers.push_back(QStringList{"/v/a.mp4"});
    QSignalSpy menuItem(form->Open1, &QAction::triggered);
    Press(form->TrackBar1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(menuItem.count(), 1);
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_EQ(form->ListBox1->count(), 1);
    EXPECT_EQ(Page(), 0);
}

TEST_F(Keyboard, F1OpensTheManual)
{
    Press(form->ListBox1, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith(QLatin1String("/TessaplayDevo.chm")));
}

TEST_F(Keyboard, CtrlQEndsTheRunLikeExit)
{
    OpenTable();
    const auto mark = Mark();
    QSignalSpy menuItem(form->Exit1, &QAction::triggered);
    QTimer::singleShot(0, form.get(), [this] { Press(form->TrackBar1, Qt::Key_Q, Qt::ControlModifier); });
    QTimer::singleShot(60000, form.get(), [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(menuItem.count(), 1);
    EXPECT_TRUE(CallsSince(mark).empty()); // as Exit: nothing stopped first
}

TEST_F(Keyboard, SpaceTogglesTheTableBetweenPauseAndPlay)
{
    PlayingTable();
    auto mark = Mark();
    QTest::keyClick(form->TrackBar2, Qt::Key_Space);
    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(CallsSince(mark), (Strings{"g0.Pause", "g1.Pause", "g2.Pause", "g3.Pause", "g4.Pause", "g5.Pause",
                                         "g6.Pause", "g7.Pause", "g8.Pause"}));

    mark = Mark();
    QTest::keyClick(form->TrackBar2, Qt::Key_Space);
    EXPECT_FALSE(player.PAUSED);
    EXPECT_EQ(CallsSince(mark), (Strings{"g0.Run", "g1.Run", "g2.Run", "g3.Run", "g4.Run", "g5.Run", "g6.Run",
                                         "g7.Run", "g8.Run"}));
}

TEST_F(Keyboard, SpaceOnTheVideoPageTogglesTheSingleViewOnly)
{
    OpenTable();
    player.CurrentSec = 20.0;
    form->Openone1Click(); // the tenth graph, g9
    form->PageControl1->setActivePageIndex(2);
    form->TrackBar4->setFocus();
    auto mark = Mark();
    QTest::keyClick(form->TrackBar4, Qt::Key_Space);
    EXPECT_EQ(CallsSince(mark), Strings{"g9.Pause"});
    EXPECT_TRUE(player.PAUSED1);
    EXPECT_FALSE(player.PAUSED);

    mark = Mark();
    QTest::keyClick(form->TrackBar4, Qt::Key_Space);
    EXPECT_EQ(CallsSince(mark), Strings{"g9.Run"});
    EXPECT_FALSE(player.PAUSED1);
}

TEST_F(Keyboard, SpaceReachesTheTableFromEveryControlWithoutAUseForIt)
{
    PlayingTable();
    bool paused = false;
    for (QWidget *focus : std::initializer_list<QWidget *>{form->TrackBar1, form->TrackBar2, form->PageControl1,
                                                            form->ProgressBar1, form->Panel1}) {
        QTest::keyClick(focus, Qt::Key_Space);
        paused = !paused;
        EXPECT_EQ(player.PAUSED, paused) << focus->objectName().toStdString();
    }
}

TEST_F(Keyboard, SpaceWithNothingOpenDoesNothing)
{
    for (int page : {0, 1, 2}) {
        form->PageControl1->setActivePageIndex(page);
        QTest::keyClick(form->PageControl1, Qt::Key_Space);
    }
    EXPECT_TRUE(graphs.calls.empty());
    EXPECT_FALSE(player.PAUSED || player.PAUSED1);
}

TEST_F(Keyboard, AFocusedButtonTakesSpaceItself)
{
    PlayingTable();
    // Space on the focused Pause button presses it, once: the window does not
    // toggle the table back.
    QSignalSpy pressed(form->BitBtn2, &QPushButton::clicked);
    Press(form->BitBtn2, Qt::Key_Space);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_TRUE(player.PAUSED);
    Press(form->BitBtn2, Qt::Key_Space); // Pause on a paused table: nothing
    EXPECT_TRUE(player.PAUSED);
}

TEST_F(Keyboard, ReturnInTheListOpensTheCurrentFileAsADoubleClickDoes)
{
    dialogAnswers.push_back(QStringList{"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"});
    form->BitBtn5Click();
    form->ListBox1->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        Press(form->ListBox1, key);
        EXPECT_EQ(player.PlayFile, QStringLiteral("/v/b.mp4"));
        EXPECT_EQ(Page(), 1);
        EXPECT_TRUE(player.OPENED);
        EXPECT_EQ(QString::fromStdU16String(CellGraph(0)->renderedFile), QStringLiteral("/v/b.mp4"));
        form->PageControl1->setActivePageIndex(0);
    }
}

TEST_F(Keyboard, ReturnInAnEmptyListOpensNothing)
{
    Press(form->ListBox1, Qt::Key_Return);
    EXPECT_TRUE(graphs.calls.empty());
    EXPECT_EQ(Page(), 0);
}

} // namespace
