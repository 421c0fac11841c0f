// The keys players answer to, pressed where the focus is: Left and Right
// seek every cell by the same amount (or the single view), Up, Down, + and -
// turn the volume, M mutes, Ctrl+Tab and Ctrl+PgUp/PgDn turn pages through
// the page guard, Ctrl with the arrows frames a cell and Return on it makes
// the middle-click jump. The focus follows the page's pictures.
#include "app/widgets/TPageControl.h"
#include "app/widgets/TProgressBar.h"
#include "engine/PlayerState.h"
#include "table/CellFocusFrame.h"
#include "tests/support/FormFixture.h"

#include <QApplication>
#include <QLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QSlider>
#include <QTabBar>
#include <QTest>

namespace {

using Strings = std::vector<std::string>;
constexpr long long Second = 10000000LL;

const char *const NineCellNames[] = {"Cell 1 of 9, 0:00:00", "Cell 2 of 9, 0:00:10", "Cell 3 of 9, 0:00:20",
                                     "Cell 4 of 9, 0:00:30", "Cell 5 of 9, 0:00:40", "Cell 6 of 9, 0:00:50",
                                     "Cell 7 of 9, 0:01:00", "Cell 8 of 9, 0:01:10", "Cell 9 of 9, 0:01:20"};

// A 3 x 3 table of a 90 s film, playing on its page: segments of 10 s, cell
// i starts at 10 i seconds.
class PlayerKeys : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        graphs.duration = 90 * Second;
        OpenTable();
        ASSERT_TRUE(player.OPENED);
    }
    void Press(QWidget *focus, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    // Every cell stands elapsed seconds into its own segment.
    void CellsAt(double elapsed)
    {
        for (int i = 0; i < player.ITEMS; ++i)
            CellGraph(i)->position = static_cast<long long>((10 * i + elapsed) * Second);
    }
    Strings SeeksOfEveryCellTo(double offset) const
    {
        Strings out;
        for (int i = 0; i < 9; ++i)
            out.push_back("g" + std::to_string(i) + ".SetPositions(" +
                          std::to_string(static_cast<long long>((10 * i + offset) * Second)) + ")");
        return out;
    }
    void OpenSingleViewAt(double seconds)
    {
        player.CurrentSec = seconds;
        form->Openone1Click(); // g9
        form->PageControl1->setActivePageIndex(2);
        ASSERT_TRUE(player.OPENED1);
    }
    int Page() const { return form->PageControl1->activePageIndex(); }
};

struct TableSeekCase {
    const char *what;
    double elapsed;
    int key;
    Qt::KeyboardModifiers modifiers;
    double offset; // where every cell lands in its segment
    int bar;
};

class TableSeek : public PlayerKeys, public ::testing::WithParamInterface<TableSeekCase> {};

TEST_P(TableSeek, MovesEveryCellByTheSameAmountAsAClickOnTheBarWould)
{
    const TableSeekCase &c = GetParam();
    CellsAt(c.elapsed);
    // From the pictures and from the bar alike.
    for (QWidget *focus : {form->Panel1, static_cast<QWidget *>(form->ProgressBar1)}) {
        CellsAt(c.elapsed);
        const auto mark = Mark();
        Press(focus, c.key, c.modifiers);
        // Where the table stands is where its last cell stands in its segment.
        Strings expected{"g8.GetCurrentPosition"};
        for (const std::string &seek : SeeksOfEveryCellTo(c.offset))
            expected.push_back(seek);
        EXPECT_EQ(CallsSince(mark), expected) << c.what << " from " << focus->objectName().toStdString();
        EXPECT_EQ(form->ProgressBar1->value(), c.bar) << c.what;
        EXPECT_FALSE(player.PAUSED) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TableSeek,
    ::testing::Values(TableSeekCase{"Right: 5 s on", 2.0, Qt::Key_Right, Qt::NoModifier, 7.0, 700},
                      TableSeekCase{"Left: 5 s back", 8.0, Qt::Key_Left, Qt::NoModifier, 3.0, 300},
                      TableSeekCase{"Left near the start stops at the offsets", 2.0, Qt::Key_Left, Qt::NoModifier,
                                    0.0, 0},
                      TableSeekCase{"Shift+Right: 30 s, no further than the segment's end", 2.0, Qt::Key_Right,
                                    Qt::ShiftModifier, 10.0, 1000},
                      TableSeekCase{"Shift+Left: 30 s back, to the offsets", 8.0, Qt::Key_Left, Qt::ShiftModifier, 0.0,
                                    0}));

TEST_F(PlayerKeys, ASliderWithTheFocusKeepsTheArrowsForItself)
{
    CellsAt(2.0);
    const int speed = form->TrackBar2->value();
    const auto mark = Mark();
    Press(form->TrackBar2, Qt::Key_Right);
    EXPECT_EQ(form->TrackBar2->value(), speed + 1);
    for (const std::string &call : CallsSince(mark))
        EXPECT_EQ(call.find("SetPositions"), std::string::npos) << call;
}

TEST_F(PlayerKeys, ArrowsOnTheVideoPageMoveTheSingleViewOnly)
{
    OpenSingleViewAt(20.0);
    fake::FakeFilterGraph *single = SingleGraph();
    const struct {
        double at;
        int key;
        Qt::KeyboardModifiers modifiers;
        long long lands;
    } cases[] = {{20.0, Qt::Key_Right, Qt::NoModifier, 25 * Second},
                 {20.0, Qt::Key_Left, Qt::NoModifier, 15 * Second},
                 {20.0, Qt::Key_Right, Qt::ShiftModifier, 50 * Second},
                 {3.0, Qt::Key_Left, Qt::NoModifier, 0},
                 {88.0, Qt::Key_Right, Qt::NoModifier, 90 * Second}};
    for (const auto &c : cases) {
        single->position = static_cast<long long>(c.at * Second);
        const auto mark = Mark();
        Press(form->Panel3, c.key, c.modifiers);
        EXPECT_EQ(CallsSince(mark), (Strings{"g9.GetCurrentPosition", "g9.SetPositions(" + std::to_string(c.lands) + ")"}))
            << c.at;
        EXPECT_EQ(form->ProgressBar2->value(), static_cast<int>(c.lands * 1000 / (90 * Second))) << c.at;
    }
    EXPECT_TRUE(player.PAUSED1 == false);
}

TEST_F(PlayerKeys, UpDownPlusAndMinusTurnTheVolumeByFiveAndMTogglesMute)
{
    form->TrackBar1->setValue(50);
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int level;
    } steps[] = {{Qt::Key_Up, Qt::NoModifier, 55},    {Qt::Key_Plus, Qt::ShiftModifier, 60},
                 {Qt::Key_Down, Qt::NoModifier, 55},  {Qt::Key_Minus, Qt::NoModifier, 50},
                 {Qt::Key_M, Qt::NoModifier, 0},      {Qt::Key_M, Qt::NoModifier, 50},
                 {Qt::Key_Plus, Qt::NoModifier, 55}};
    for (const auto &s : steps) {
        Press(form->Panel1, s.key, s.modifiers);
        EXPECT_EQ(form->TrackBar1->value(), s.level) << s.key;
        EXPECT_EQ(form->TrackBar3->value(), s.level) << s.key; // the Video page's slider follows
        ASSERT_FALSE(volume->writes.empty());
        EXPECT_EQ(volume->writes.back() & 0xFFFF, static_cast<std::uint32_t>(s.level * 65535 / 100)) << s.key;
    }
}

TEST_F(PlayerKeys, TheVolumeStopsAtItsEndsAndMuteFromSilenceGivesTheMiddle)
{
    form->TrackBar1->setValue(98);
    Press(form->Panel1, Qt::Key_Up);
    EXPECT_EQ(form->TrackBar1->value(), 100);
    form->TrackBar1->setValue(3);
    Press(form->Panel1, Qt::Key_Down);
    EXPECT_EQ(form->TrackBar1->value(), 0);
    // Silent by hand, with no level to go back to.
    Press(form->Panel1, Qt::Key_M);
    EXPECT_EQ(form->TrackBar1->value(), 50);
}

TEST_F(PlayerKeys, CtrlTabAndCtrlPageKeysTurnPagesThroughTheGuard)
{
    ASSERT_EQ(Page(), 1);
    Press(form->Panel1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Page(), 2);
    EXPECT_TRUE(player.PAUSED); // leaving the Table page paused the table
    EXPECT_EQ(QApplication::focusWidget(), form->Panel3);

    Press(form->Panel3, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Page(), 0); // round to the first
    EXPECT_EQ(QApplication::focusWidget(), form->ListBox1);

    Press(form->ListBox1, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Page(), 2);
    Press(form->Panel3, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form->Panel1);
    // Arriving resumes nothing.
    EXPECT_TRUE(player.PAUSED);
}

TEST_F(PlayerKeys, FocusSitsOnThePicturesNotOnTheTabs)
{
    EXPECT_EQ(form->PageControl1->tabBar()->focusPolicy(), Qt::NoFocus);
    // Opening showed the Table page: its pictures have the keys.
    EXPECT_EQ(QApplication::focusWidget(), form->Panel1);
    // A click on a tab leaves the focus on the new page's pictures.
    QTabBar *tabs = form->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    ASSERT_EQ(Page(), 2);
    EXPECT_EQ(QApplication::focusWidget(), form->Panel3);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(QApplication::focusWidget(), form->ListBox1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(QApplication::focusWidget(), form->Panel3);
    // A click on a cell's picture gives the pictures the focus back.
    UserSelectsPage(1);
    form->TrackBar1->setFocus();
    QTest::mouseClick(form->Panel1, Qt::LeftButton, {}, QPoint(player._Left[4] + 5, player._Top[4] + 5));
    EXPECT_EQ(QApplication::focusWidget(), form->Panel1);
    for (QWidget *w : {static_cast<QWidget *>(form->ProgressBar1), static_cast<QWidget *>(form->ProgressBar2),
                       form->Panel1, form->Panel3})
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
}

TEST_F(PlayerKeys, CtrlArrowsMoveAFrameFromCellToCellWithinTheTable)
{
    EXPECT_FALSE(form->CellFrame->isVisible());
    const struct {
        int key;
        int framed;
    } moves[] = {{Qt::Key_Right, 0}, // the first press frames the first cell
                 {Qt::Key_Right, 1}, {Qt::Key_Down, 4}, {Qt::Key_Down, 7}, {Qt::Key_Down, 7}, // the bottom row
                 {Qt::Key_Right, 8}, {Qt::Key_Right, 8},                                      // the right edge
                 {Qt::Key_Up, 5},    {Qt::Key_Left, 4}, {Qt::Key_Left, 3}, {Qt::Key_Left, 3}};
    for (const auto &m : moves) {
        Press(form->Panel1, m.key, Qt::ControlModifier);
        ASSERT_EQ(form->FramedCell, m.framed) << m.key;
        const int i = m.framed;
        EXPECT_TRUE(form->CellFrame->isVisible());
        EXPECT_TRUE(form->CellFrame->geometry().contains(QRect(player._Left[i], player._Top[i], player._Width[i],
                                                               player._Height[i])));
        EXPECT_EQ(form->Panel1->accessibleDescription().toStdString(), NineCellNames[i]);
    }
    // The frame follows its cell when the window changes size.
    form->resize(form->width() - 120, form->height() - 60);
    QApplication::processEvents();
    EXPECT_TRUE(form->CellFrame->geometry().contains(
        QRect(player._Left[3], player._Top[3], player._Width[3], player._Height[3])));
    // The table closed: no frame.
    form->Stop1Click();
    EXPECT_FALSE(form->CellFrame->isVisible());
    EXPECT_EQ(form->FramedCell, -1);
}

// "gN." with N moved back by shift: the calls of one table and those of the
// same table opened again later, made comparable.
Strings Renumbered(const Strings &calls, int shift)
{
    Strings out;
    static const QRegularExpression graph(QStringLiteral("^g(\\d+)\\."));
    for (const std::string &call : calls) {
        QString text = QString::fromStdString(call);
        const QRegularExpressionMatch m = graph.match(text);
        if (m.hasMatch())
            text.replace(0, m.capturedLength(), QStringLiteral("g%1.").arg(m.captured(1).toInt() - shift));
        out.push_back(text.toStdString());
    }
    return out;
}

TEST_F(PlayerKeys, ReturnOnTheFramedCellIsTheMiddleClickJump)
{
    CellsAt(3.0);
    // The jump by the middle button over cell 4.
    auto mark = Mark();
    PressMiddleAt(QPoint(player._Left[4] + 2, player._Top[4] + 2));
    form->Timer1Timer();
    middleDown = false;
    const Strings byMouse = CallsSince(mark);
    ASSERT_TRUE(player.OPENED1);
    const double mouseMoment = player.CurrentSec;

    // The same table again (graphs g10 to g18), the same cell by keyboard,
    // the single view's panel filling its page again as before the first.
    form->Stop1Click();
    form->Panel6->layout()->setContentsMargins(0, 0, 0, 0);
    form->Panel3->setGeometry(form->Panel6->rect());
    OpenTable();
    CellsAt(3.0);
    Press(form->Panel1, Qt::Key_Right, Qt::ControlModifier); // cell 0
    Press(form->Panel1, Qt::Key_Right, Qt::ControlModifier); // 1
    Press(form->Panel1, Qt::Key_Down, Qt::ControlModifier);  // 4
    mark = Mark();
    Press(form->Panel1, Qt::Key_Return);
    const Strings byKey = Renumbered(CallsSince(mark), 10);

    // The tick reads the table's progress first and the single view's first
    // position after the jump; the key leaves both to the next tick.
    ASSERT_GT(byMouse.size(), byKey.size());
    EXPECT_EQ(byMouse.front(), "g8.GetCurrentPosition");
    Strings jumpByMouse(byMouse.begin() + 1, byMouse.begin() + 1 + static_cast<std::ptrdiff_t>(byKey.size()));
    EXPECT_EQ(byKey, jumpByMouse);
    EXPECT_EQ(player.CurrentSec, mouseMoment);
    EXPECT_EQ(Page(), 2);
    EXPECT_TRUE(player.PAUSED);
    EXPECT_TRUE(player.OPENED1);
}

TEST_F(PlayerKeys, ReturnWithoutAFramedCellOrOnAnotherPageJumpsNowhere)
{
    auto mark = Mark();
    Press(form->Panel1, Qt::Key_Return);
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_EQ(Page(), 1);
    EXPECT_FALSE(player.OPENED1);
}

TEST_F(PlayerKeys, EveryCellIsNamedByItsNumberAndItsMoment)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(QString::fromStdU16String(CellGraph(i)->caption).toStdString(), NineCellNames[i]);
    // A bigger table names its own cells.
    form->N4x41Click();
    ASSERT_TRUE(player.OPENED);
    EXPECT_EQ(QString::fromStdU16String(CellGraph(15)->caption).toStdString(), "Cell 16 of 16, 0:01:24");
}

} // namespace
