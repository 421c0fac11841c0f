// The window around the user: fullscreen and back, the first window on a
// screen smaller than the design, the smallest window that cuts nothing,
// status panels that elide, the time under the pointer on both bars, and
// what is remembered between runs (window, table size, recent files).
#include "app/widgets/TPageControl.h"
#include "app/widgets/TProgressBar.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "filelist/RecentFiles.h"
#include "table/CellLayout.h"
#include "tests/support/FormFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QWindow>

namespace {

// The tests drive the real form with mouse, key and menu events, let the event loop catch up, and
// then compare the form's geometry, the shared player state and the texts of its widgets. The
// player and the form belong together: a change on the form, such as another grid or opened film,
// is read back from player. Tests about memory between runs replace both and keep only the
// settings stored under configHome. Where the window system answers late, a test waits for the
// expected state with a time limit.
constexpr long long Second = 10000000LL;

// Adds to the common form fixture films of a known length, a pointer that moves without buttons, a
// restart of the program, and a double click in the middle of a widget.
class WindowAround : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // Durations count in units of 100 nanoseconds, so 90 * 10000000 is a minute and a half.
        // The expectations below rest on it: "Duration: 0:01:30 (90 sec)" in the status bar, and
        // 90 / 9 = 10 seconds for a cell of the 3x3 table.
        graphs.duration = 90 * Second;
    }
    // The event goes straight to the widget and is handled before sendEvent returns, so the caller
    // can check the result at once and the event may live on the stack.
    void MovePointer(QWidget *over, QPoint at)
    {
        // Carries both the local and the global position, since a handler may use either; no
        // button is held, which makes it a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), over->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(over, &move);
    }
    // A new window, as the next run of the program makes it.
    void NextRun()
    {
        // The old form is destroyed while the state it worked on still stands, and the new one is
        // built on a fresh PlayerState. A value found afterwards, such as COLS of 5, can therefore
        // only have come from the stored settings.
        form.reset();
        player = PlayerState{};
        form = std::make_unique<TForm1>();
        // The timer starts with the form; stopped, its ticks cannot change anything between the
        // steps of a test.
        form->Timer1->stop();
        form->show();
        QApplication::processEvents();
    }
    void DoubleClick(QWidget *w)
    {
        QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        QApplication::processEvents();
    }
};

TEST_F(WindowAround, FullscreenShowsThePicturesAloneAndGivesTheWindowBack)
{
    OpenTable();
    form->move(40, 30);
    QApplication::processEvents();
    // Read after the events of the move are handled, so it is the settled place of the window that
    // fullscreen must give back.
    const QRect before = form->geometry();
    const QRect panelBefore = form->Panel1->geometry();

    DoubleClick(form->Panel1);
    ASSERT_TRUE(form->IsFullScreen());
    EXPECT_TRUE(form->FullScreen1->isChecked());
    EXPECT_EQ(form->geometry(), form->screen()->geometry());
    for (QWidget *chrome : {static_cast<QWidget *>(form->menuBar()), static_cast<QWidget *>(form->statusBar()),
                            static_cast<QWidget *>(form->PageControl1->tabBar()), form->Panel2})
        EXPECT_FALSE(chrome->isVisible()) << chrome->objectName().toStdString();
    // The pictures take the whole screen, laid out by the same rules.
    EXPECT_EQ(form->Panel1->size(), form->screen()->geometry().size());
    // The expected cells come from the same function with the fullscreen size put in, 3 columns by
    // 3 rows of 640 x 480 pictures. Cells still laid out for the window would not match.
    const GridLayoutInput grid{form->Panel1->width(), form->Panel1->height(), 3, 3, 640, 480};
    for (int i = 0; i < 9; ++i) {
        const CellRect r = ComputeCellRect(grid, i);
        EXPECT_EQ(QRect(player._Left[i], player._Top[i], player._Width[i], player._Height[i]),
                  QRect(r.left, r.top, r.width, r.height))
            << "cell " << i;
    }
    // The numbers in player are not enough: the graph's own picture must have been given the new
    // width too, here in the last cell.
    EXPECT_EQ(CellGraph(8)->width, player._Width[8]);
    EXPECT_GT(player._Height[0], 128); // bigger than in the window

    // The transport and the pointer come with the pointer's move and go again.
    EXPECT_EQ(form->cursor().shape(), Qt::BlankCursor);
    // Sent through the window, not to a chosen widget, so it reaches whatever lies under the
    // point, as a real move would.
    QTest::mouseMove(form->windowHandle(), QPoint(200, 200));
    QApplication::processEvents();
    EXPECT_TRUE(form->Panel2->isVisible());
    EXPECT_NE(form->cursor().shape(), Qt::BlankCursor);
    // QRect's bottom is top + height - 1, so this equality means the panel ends exactly on the
    // last row of the page.
    EXPECT_EQ(form->Panel2->geometry().bottom(), form->TabSheet2->height() - 1);
    EXPECT_EQ(form->Panel2->width(), form->TabSheet2->width());
    // Runs the event loop until the panel hides and returns as soon as it does; the five seconds
    // are only the limit for failing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Panel2->isVisible(); }, 5000));
    EXPECT_EQ(form->cursor().shape(), Qt::BlankCursor);

    // Esc leaves: the window is as it was.
    QTest::keyClick(form->Panel1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(form->IsFullScreen());
    EXPECT_FALSE(form->FullScreen1->isChecked());
    EXPECT_NE(form->cursor().shape(), Qt::BlankCursor);
    // Leaving fullscreen may take several rounds of events before the old geometry is back, so it
    // is awaited instead of checked once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->geometry() == before; }, 2000)) << "window not given back";
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Panel1->geometry() == panelBefore; }, 2000));
    for (QWidget *chrome : {static_cast<QWidget *>(form->menuBar()), static_cast<QWidget *>(form->statusBar()),
                            static_cast<QWidget *>(form->PageControl1->tabBar()), form->Panel2})
        EXPECT_TRUE(chrome->isVisible()) << chrome->objectName().toStdString();
    QApplication::processEvents();
    EXPECT_EQ(CellGraph(0)->width, 172); // the design's cells again
}

TEST_F(WindowAround, EveryWayInAndOutOfFullscreen)
{
    OpenTable();
    player.CurrentSec = 10;
    form->Openone1Click();
    // The text names the way in a failure message; the function performs it. Each of them toggles,
    // so one list serves for going in and for coming out.
    const struct {
        const char *how;
        std::function<void()> act;
    } ways[] = {{"F11", [&] { QTest::keyClick(form->Panel1, Qt::Key_F11); }},
                {"F", [&] { QTest::keyClick(form->Panel1, Qt::Key_F); }},
                {"the View menu", [&] { form->FullScreen1->trigger(); }},
                {"a double click on the table", [&] { DoubleClick(form->Panel1); }}};
    // Four ways in times four ways out make 16 pairs. Each pair should end in the window, which is
    // where the next one starts.
    for (const auto &in : ways)
        for (const auto &out : ways) {
            in.act();
            EXPECT_TRUE(form->IsFullScreen()) << in.how;
            out.act();
            EXPECT_FALSE(form->IsFullScreen()) << in.how << " then " << out.how;
        }
    // The single view too; Esc out of a window that is not fullscreen does nothing.
    form->PageControl1->setActivePageIndex(2);
    DoubleClick(form->Panel3);
    EXPECT_TRUE(form->IsFullScreen());
    // On the single view Panel6 is the area that must fill the screen, as Panel1 does for the
    // table.
    EXPECT_EQ(form->Panel6->size(), form->screen()->geometry().size());
    QTest::keyClick(form->Panel3, Qt::Key_Escape);
    EXPECT_FALSE(form->IsFullScreen());
    QTest::keyClick(form->Panel3, Qt::Key_Escape);
    EXPECT_FALSE(form->IsFullScreen());
}

TEST_F(WindowAround, TheFirstWindowFitsTheScreensFreeArea)
{
    // The offscreen screen is 800 x 600, narrower than the design.
    NextRun();
    const QRect area = form->screen()->availableGeometry();
    // Guards the test's own premise: on a screen at least as wide as the design's 857 pixels the
    // checks below would prove nothing.
    ASSERT_LT(area.width(), 857);
    // The frame's geometry includes title bar and borders, so these may not hang off the screen
    // either.
    EXPECT_TRUE(area.contains(form->frameGeometry())) << "window off the screen";
    EXPECT_GE(form->geometry().left(), area.left());
    // The design's 486 pixels cover the pages and the status bar; the menu bar comes on top of
    // that. A menu bar of 22 pixels, for example, gives a height of 508.
    EXPECT_EQ(form->height(), 486 + form->menuBar()->sizeHint().height()); // the height fits as designed
}

// Whether w lies wholly inside its window and has the size it asks for.
bool whole(const QWidget *w, const QWidget *window)
{
    // Maps the widget's own corner to the window's coordinates, however deeply it is nested, so it
    // can be compared with the window's rectangle.
    const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
    // A minimum set on the widget wins over the one its style suggests.
    const int least = w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width();
    return window->rect().contains(inWindow) && w->width() >= least && w->height() >= w->minimumHeight();
}

TEST_F(WindowAround, AtItsSmallestSizeNothingIsCut)
{
    // Takes the larger value in each direction: a hint of 600 x 300 and a set minimum of 500 x 400
    // would give 600 x 400.
    const QSize smallest = form->minimumSizeHint().expandedTo(form->minimumSize());
    // Asks for far less than is allowed, so the window has to stop at its minimum by itself.
    form->resize(1, 1);
    QApplication::processEvents();
    EXPECT_EQ(form->size(), smallest);
    RecordProperty("smallest_window", QStringLiteral("%1x%2").arg(smallest.width()).arg(smallest.height()).toStdString());
    std::printf("smallest window that cuts nothing: %d x %d\n", smallest.width(), smallest.height());
    for (int page : {0, 1, 2}) {
        form->PageControl1->setActivePageIndex(page);
        QApplication::processEvents();
        // Controls on a page that is not shown report isVisible as false and are skipped, so the
        // same list serves all three pages.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 form->BitBtn5, form->BitBtn6, form->BitBtn7, form->ListBox1, form->GroupBox1, form->GroupBox2,
                 form->ProgressBar1, form->BitBtn1, form->BitBtn2, form->Panel1, form->GroupBox3, form->GroupBox4,
                 form->ProgressBar2, form->BitBtn3, form->BitBtn4, form->Panel6})
            if (w->isVisible())
                EXPECT_TRUE(whole(w, form.get()))
                    << w->objectName().toStdString() << " on page " << page << ": " << w->width() << "x" << w->height()
                    << " at " << w->mapTo(form.get(), QPoint(0, 0)).x() << "," << w->mapTo(form.get(), QPoint(0, 0)).y()
                    << ", asks " << w->minimumSizeHint().width();
    }
    // Every menu's title has its place in the bar: none behind an overflow.
    for (QMenu *menu : {form->File1, form->able1, form->View1, form->Help1}) {
        // A title that found no room has an empty rectangle here, which the first check catches;
        // the second catches one that runs past the bar's right end.
        const QRect title = form->menuBar()->actionGeometry(menu->menuAction());
        EXPECT_FALSE(title.isEmpty()) << menu->objectName().toStdString();
        EXPECT_LE(title.right(), form->menuBar()->width()) << menu->objectName().toStdString();
    }
}

TEST_F(WindowAround, StatusPanelsElideInsteadOfRunningOverEachOther)
{
    OpenTable();
    form->StatusBar1->setPanelText(1, QStringLiteral("Table playing: 12.4%"));
    form->StatusBar1->setPanelText(2, QStringLiteral("Position: 0:00:47 (47 sec)"));
    for (int width : {857, 700, 520}) {
        form->resize(width, form->height());
        QApplication::processEvents();
        // Starts one pixel left of the bar so that the first panel may begin at 0. QRect's right
        // is the last pixel inside: a panel 90 wide at 0 ends at 89, and the next may start at 90.
        int right = -1;
        for (int i = 0; i < 5; ++i) {
            QLabel *panel = form->StatusBar1->panel(i);
            const QRect r(panel->mapTo(form->StatusBar1, QPoint(0, 0)), panel->size());
            EXPECT_GT(r.left(), right) << "panel " << i << " runs over the one before at width " << width;
            EXPECT_LE(r.right(), form->StatusBar1->width()) << "panel " << i << " at width " << width;
            right = r.right();
        }
    }
    // Narrow, the text is shortened on screen but read out whole.
    EXPECT_LT(form->StatusBar1->panel(3)->width(), 200);
    // The panel keeps the full text apart from what it draws, so a reader of panelText gets the
    // duration uncut.
    EXPECT_EQ(form->StatusBar1->panelText(3).toStdString(), "Duration: 0:01:30 (90 sec)");
}

TEST_F(WindowAround, HoveringTheBarsShowsWhereAClickWouldGo)
{
    // Nothing open: nothing to say.
    MovePointer(form->ProgressBar1, {100, 5});
    EXPECT_TRUE(form->ProgressBar1->accessibleDescription().isEmpty());

    OpenTable();
    const int W = form->ProgressBar1->width();
    // Just past the middle, because the time is cut to whole seconds. At 459 pixels this is x =
    // 230, and 230 / 459 of a 10-second cell is 5.01, shown as 5; x = 229 would give 4.99 and show
    // 4.
    MovePointer(form->ProgressBar1, {(W + 1) / 2, 5});
    EXPECT_EQ(form->ProgressBar1->accessibleDescription().toStdString(), "+0:00:05 in every cell");
    // The last pixel still lies inside the cell's stretch: 458 / 459 of 10 seconds is 9.98, shown
    // as 9.
    MovePointer(form->ProgressBar1, {W - 1, 5});
    EXPECT_EQ(form->ProgressBar1->accessibleDescription().toStdString(), "+0:00:09 in every cell");

    player.CurrentSec = 10;
    form->Openone1Click();
    const int W2 = form->ProgressBar2->width();
    // The single view's bar spans the whole film, so the same point stands for 230 / 459 of 90
    // seconds, 45.1, and no "in every cell" follows.
    MovePointer(form->ProgressBar2, {(W2 + 1) / 2, 5});
    EXPECT_EQ(form->ProgressBar2->accessibleDescription().toStdString(), "0:00:45");

    // Leaving the bar takes the text away again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->ProgressBar2, &leave);
    EXPECT_TRUE(form->ProgressBar2->accessibleDescription().isEmpty());
}

TEST_F(WindowAround, AFirstRunStartsAsDesigned)
{
    // Building and showing the form must not write the settings by itself; otherwise this would
    // not be a first run.
    EXPECT_FALSE(QFile::exists(configHome.path() + QStringLiteral("/tessaplay-devo/tessaplay-devo.conf")));
    EXPECT_EQ(player.COLS, 3);
    EXPECT_EQ(player.ITEMS, 9);
    EXPECT_TRUE(form->N3x31->isChecked());
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->PageControl1->activePageIndex(), 0);
}

TEST_F(WindowAround, WindowAndTableSizeAreRememberedForTheNextRun)
{
    form->N5x51Click();
    form->setGeometry(60, 50, 700, 500);
    QApplication::processEvents();
    // Read back instead of repeating the requested numbers, since a minimum size could have
    // altered them.
    const QRect placed = form->geometry();
    // Saving needs the living form, so it comes before NextRun destroys it.
    form->SaveSettings();
    NextRun();
    EXPECT_EQ(player.COLS, 5);
    EXPECT_EQ(player.ITEMS, 25);
    EXPECT_TRUE(form->N5x51->isChecked());
    EXPECT_EQ(form->geometry(), placed);

    // Maximized is remembered as such; fullscreen is remembered as the
    // window it was before.
    form->showMaximized();
    QApplication::processEvents();
    form->SaveSettings();
    NextRun();
    EXPECT_TRUE(form->isMaximized());
    form->showNormal();
    form->setGeometry(70, 60, 640, 480);
    QApplication::processEvents();
    const QRect beforeFullscreen = form->geometry();
    form->FullScreen1Click();
    // Saved while still fullscreen, so the stored geometry must be the window's from before and
    // not the screen's.
    form->SaveSettings();
    NextRun();
    EXPECT_FALSE(form->isMaximized());
    EXPECT_FALSE(form->isFullScreen());
    EXPECT_EQ(form->geometry(), beforeFullscreen);
}

TEST_F(WindowAround, NonsenseInTheSettingsGivesTheDesign)
{
    // Nothing has been saved in this test yet, so the folder may not exist, and opening the file
    // for writing would not create it.
    QDir().mkpath(configHome.path() + QStringLiteral("/tessaplay-devo"));
    QFile file(configHome.path() + QStringLiteral("/tessaplay-devo/tessaplay-devo.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each entry is broken in its own way: a size that is not among the menu's grids of 2 to 6,
    // geometry bytes that describe no window, a word where a yes or no belongs, and an empty list.
    file.write("[Table]\nSize=37\n[Window]\nGeometry=@ByteArray(garbage)\nMaximized=perhaps\n[Files]\nRecent=\n");
    // Closing flushes the text to disk before the next run reads it.
    file.close();
    NextRun();
    EXPECT_EQ(player.COLS, 3);
    EXPECT_TRUE(form->N3x31->isChecked());
    EXPECT_FALSE(form->isMaximized());
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
}

TEST_F(WindowAround, RecentListsTheLastTenOpenedNewestFirstAndMissingOnesDisabled)
{
    QStringList real;
    for (int i = 0; i < 12; ++i) {
        const QString path = configHome.path() + QStringLiteral("/film%1.mp4").arg(i);
        QFile f(path);
        // The files are empty but do exist, which is what decides whether their entries are
        // enabled.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        real << path;
    }
    form->AppendFiles(real);
    for (int i = 0; i < 12; ++i) {
        form->ListBox1->setCurrentRow(i);
        form->ListBox1DblClick();
        ASSERT_TRUE(player.OPENED);
    }
    // A file opened again goes to the top, once.
    form->ListBox1->setCurrentRow(5);
    form->ListBox1DblClick();
    // Removed after it was opened, so film 9 keeps its place in the list but can no longer be
    // chosen.
    QFile::remove(real[9]);

    // The entries are made when the menu is about to show; emitting the signal fills it without
    // popping it up.
    emit form->Recent1->aboutToShow();
    const QList<QAction *> items = form->Recent1->actions();
    ASSERT_EQ(items.size(), 10);
    // Opening 0 to 11 and then 5 again puts 5 on top, followed by 11 down to 0 without a second 5.
    // That is twelve files, and the limit of ten drops 1 and 0.
    const int expectedOrder[] = {5, 11, 10, 9, 8, 7, 6, 4, 3, 2};
    for (int k = 0; k < 10; ++k) {
        const QString path = real[expectedOrder[k]];
        EXPECT_EQ(items[k]->toolTip(), path) << k;
        // Drops the mnemonic mark and the number before the first space: "&1 film5.mp4" becomes
        // "film5.mp4".
        EXPECT_EQ(QString(items[k]->text()).remove(QLatin1Char('&')).section(QLatin1Char(' '), 1),
                  QFileInfo(path).fileName())
            << k;
        EXPECT_EQ(items[k]->isEnabled(), expectedOrder[k] != 9) << k;
    }
    EXPECT_EQ(items[0]->text().left(2), QStringLiteral("&1"));

    // The list outlives the run; choosing an entry opens it as a table.
    NextRun();
    emit form->Recent1->aboutToShow();
    ASSERT_EQ(form->Recent1->actions().size(), 10);
    // Index 3 is film 9 in the order above; triggering a disabled action does nothing, so no table
    // opens.
    form->Recent1->actions()[3]->trigger(); // the missing one: nothing
    EXPECT_FALSE(player.OPENED);
    form->Recent1->actions()[4]->trigger();
    EXPECT_TRUE(player.OPENED);
    EXPECT_EQ(player.PlayFile, real[8]);
    EXPECT_EQ(form->PageControl1->activePageIndex(), 1);
    // Opening from the list counts as opening too: film 8 moves from fifth place to the top.
    EXPECT_EQ(RecentFiles().first(), real[8]);
}

TEST_F(WindowAround, AnEmptyRecentListSaysSo)
{
    emit form->Recent1->aboutToShow();
    ASSERT_EQ(form->Recent1->actions().size(), 1);
    EXPECT_FALSE(form->Recent1->actions()[0]->isEnabled());
    // The submenu itself stays enabled, or the user could not open it to read its one greyed
    // entry.
    EXPECT_TRUE(form->Recent1->menuAction()->isEnabled());
}

} // namespace
