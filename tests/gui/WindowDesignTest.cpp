// The main window as the user first sees it: components by design name,
// captions, ranges, the status bar, the active page and the design sizes.
#include "app/widgets/TPageControl.h"
#include "app/widgets/TProgressBar.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>

namespace {

using WindowDesign = FormFixture;

// A menu caption as shown: its mnemonic marks underline, they are not
// printed.
std::string shown(const QString &caption)
{
    // Works on a copy, since remove changes the string in place: "&File" gives "File". A doubled
    // mark would vanish as well.
    return QString(caption).remove(QLatin1Char('&')).toStdString();
}

// The caption a component shows, whatever kind of widget or item it is.
std::string captionOf(QObject *o)
{
    // qobject_cast gives null for another class, so each test falls through to the next.
    // Separators have no text of their own and are reported as "-", the way the table below writes
    // them.
    if (auto *a = qobject_cast<QAction *>(o))
        return a->isSeparator() ? "-" : shown(a->text());
    if (auto *m = qobject_cast<QMenu *>(o))
        return shown(m->title());
    // Button and group box texts are compared as they stand, so a mnemonic mark in one of them
    // would make the comparison fail.
    if (auto *b = qobject_cast<QPushButton *>(o))
        return b->text().toStdString();
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->title().toStdString();
    // Never matches a caption in the table, so a component of an unexpected class fails with a
    // readable message.
    return "<no caption>";
}

// Pairs the object name a component is looked up by with the caption it must show.
struct Captioned {
    const char *name;
    const char *caption;
};

// Captions repeat, as "Play" and "Open" do, but names do not, so each row leads to one component.
const Captioned captioned[] = {
    {"BitBtn5", "Add"},       {"BitBtn6", "Delete"},     {"BitBtn7", "Clear list"},  {"BitBtn1", "Play"},
    {"BitBtn2", "Pause"},     {"BitBtn3", "Play"},       {"BitBtn4", "Pause"},       {"GroupBox1", "Sound:"},
    {"GroupBox2", "Speed: 1"}, {"GroupBox3", "Sound:"},  {"GroupBox4", "Speed: 1"},  {"File1", "File"},
    {"Open1", "Open"},        {"N2", "-"},               {"Clear1", "Clear"},        {"N1", "-"},
    {"Exit1", "Exit"},        {"able1", "Table"},        {"N2x21", "2x2"},           {"N3x31", "3x3"},
    {"N4x41", "4x4"},         {"N5x51", "5x5"},          {"N6x61", "6x6"},           {"Help1", "Help"},
    {"Manual1", "Manual"},    {"N3", "-"},               {"About1", "About"},        {"Play1", "Play"},
    {"Pause1", "Pause"},      {"Stop1", "Stop"},         {"MoveTo1", "MoveTo"},      {"Open2", "Open"},
    {"Rewind1", "Rewind"},    {"Getcoords1", "Get coords"}, {"Setcoords1", "Set coords"},
    {"Filesinfo1", "Files info"}, {"N4", "-"},           {"Playone1", "Play one"},   {"Pauseone1", "Pause one"},
    {"Openone1", "Open one"}, {"Closeone1", "Close one"}, {"Moveone1", "Move one"},  {"Rewindone1", "Rewind one"},
    {"Mute1", "Mute"},        {"N5", "-"},               {"Middle1", "Middle"},      {"N6", "-"},
    {"Maximum1", "Maximum"},  {"Minimum1", "Minimum"},   {"N7", "-"},                {"Normal1", "Normal"},
    {"N8", "-"},              {"Maximum2", "Maximum"},   {"Minimum2", "Minimum"},    {"N9", "-"},
    {"Normal2", "Normal"},    {"N10", "-"},              {"Maximum3", "Maximum"},
};

TEST_F(WindowDesign, EveryCaptionedComponentCarriesItsDesignNameAndCaption)
{
    for (const Captioned &c : captioned) {
        // Searches all levels below the form and asks only for a QObject, so one lookup finds
        // widgets, menus and actions alike.
        QObject *o = form->findChild<QObject *>(QLatin1String(c.name));
        // Stops the test at a missing component, because the next line needs one to read.
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_EQ(captionOf(o), c.caption) << c.name;
    }
}

TEST_F(WindowDesign, EveryOtherComponentCarriesItsDesignName)
{
    // These show no caption of their own to compare, so only their presence under the design name
    // is checked.
    for (const char *name : {"StatusBar1", "PageControl1", "TabSheet1", "TabSheet2", "TabSheet3", "ListBox1",
                             "Panel5", "Panel1", "Panel2", "TrackBar1", "TrackBar2", "ProgressBar1", "Panel6",
                             "Panel3", "Panel4", "TrackBar3", "TrackBar4", "ProgressBar2", "MainMenu1", "PopupMenu1",
                             "PopupMenu2", "PopupMenu3", "PopupMenu4", "Timer1", "OpenDialog1"})
        EXPECT_NE(form->findChild<QObject *>(QLatin1String(name)), nullptr) << name;
    // The form is not among its own children and findChild would not return it, so its name is
    // checked directly.
    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tessaplay (lite version)"));
}

TEST_F(WindowDesign, MenusHoldTheirItemsInDesignOrder)
{
    // Reads the names in the order the menu shows its entries. Separators count as actions and
    // need names too, such as N2.
    auto names = [](QMenu *menu) {
        std::vector<std::string> out;
        // A submenu appears here as its menu action, so that action must bear the name itself, as
        // Recent1 does in the File menu.
        for (QAction *a : menu->actions())
            out.push_back(a->objectName().toStdString());
        return out;
    };
    using V = std::vector<std::string>;
    // The extra parentheses keep the commas inside the braces from being taken as separate
    // arguments of the macro.
    EXPECT_EQ(names(form->File1), (V{"Open1", "Recent1", "Savepicture1", "Savelabels1", "N2", "Clear1", "N1", "Exit1"}));
    EXPECT_EQ(names(form->able1), (V{"N2x21", "N3x31", "N4x41", "N5x51", "N6x61", "N11", "Soundfrom1"}));
    EXPECT_EQ(names(form->Soundfrom1), (V{"Everycell1", "Chosencell1", "Nocell1"}));
    EXPECT_EQ(names(form->View1), (V{"FullScreen1"}));
    EXPECT_EQ(names(form->Help1), (V{"Manual1", "N3", "About1"}));
    EXPECT_EQ(names(form->PopupMenu1),
              (V{"Play1", "Pause1", "Stop1", "MoveTo1", "Open2", "Rewind1", "Getcoords1", "Setcoords1", "Filesinfo1",
                 "N4", "Playone1", "Pauseone1", "Openone1", "Closeone1", "Moveone1", "Rewindone1"}));
    EXPECT_EQ(names(form->PopupMenu2), (V{"Mute1", "N5", "Middle1", "N6", "Maximum1"}));
    EXPECT_EQ(names(form->PopupMenu3), (V{"Minimum1", "N7", "Normal1", "N8", "Maximum2"}));
    EXPECT_EQ(names(form->PopupMenu4), (V{"Minimum2", "N9", "Normal2", "N10", "Maximum3"}));
}

TEST_F(WindowDesign, OnlyThreeByThreeIsCheckedAndTheSizesAreOneRadioGroup)
{
    QAction *sizes[] = {form->N2x21, form->N3x31, form->N4x41, form->N5x51, form->N6x61};
    for (QAction *a : sizes) {
        EXPECT_TRUE(a->isCheckable()) << a->objectName().toStdString();
        // One comparison covers both cases: 3x3 must be checked and the other four must not.
        EXPECT_EQ(a->isChecked(), a == form->N3x31) << a->objectName().toStdString();
        // Without this, five actions that have no group at all would compare equal in the next
        // check.
        ASSERT_NE(a->actionGroup(), nullptr);
        EXPECT_EQ(a->actionGroup(), form->N3x31->actionGroup());
    }
    // Exclusive means that checking one size unchecks the one before, so the menu cannot show two
    // grids at once.
    EXPECT_TRUE(form->N3x31->actionGroup()->isExclusive());
}

// The expected range and tick spacing of one slider, found by its object name.
struct SliderDesign {
    const char *name;
    int minimum, maximum, tick;
};

TEST_F(WindowDesign, SlidersAndBarsHaveTheirRangesAndStartAtZero)
{
    // Both pages have the same pair of sliders. In those from -9 to 6, zero lies nine steps above
    // the lower end, so starting at zero is not the same as starting at the minimum.
    const SliderDesign sliders[] = {
        {"TrackBar1", 0, 100, 10}, {"TrackBar2", -9, 6, 1}, {"TrackBar3", 0, 100, 10}, {"TrackBar4", -9, 6, 1}};
    for (const SliderDesign &d : sliders) {
        auto *s = form->findChild<QSlider *>(QLatin1String(d.name));
        ASSERT_NE(s, nullptr) << d.name;
        EXPECT_EQ(s->minimum(), d.minimum) << d.name;
        EXPECT_EQ(s->maximum(), d.maximum) << d.name;
        EXPECT_EQ(s->tickInterval(), d.tick) << d.name;
        EXPECT_EQ(s->value(), 0) << d.name;
    }
    // The bars count in thousandths of their length, whatever film is open, so their range does
    // not depend on a duration.
    for (TProgressBar *bar : {form->ProgressBar1, form->ProgressBar2}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 1000);
        EXPECT_EQ(bar->value(), 0);
    }
}

TEST_F(WindowDesign, StatusBarHasSixEmptyPanelsOfTheDesignWidths)
{
    // The widths add up to 890, more than the window's 857, so side by side the last panel would
    // start at 840 and reach past the edge. Its full 50 pixels are still expected, as width() is
    // the panel's own size and not its visible part.
    const int widths[] = {90, 150, 200, 200, 200, 50};
    // Checked first, so that the loop does not ask for panels that are not there.
    ASSERT_EQ(form->StatusBar1->panelCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(form->StatusBar1->panel(i)->width(), widths[i]) << "panel " << i;
        EXPECT_EQ(Panel(i), "") << "panel " << i;
        // The alignment also holds vertical flags; the mask leaves only the horizontal part to
        // compare.
        const Qt::Alignment horizontal = form->StatusBar1->panel(i)->alignment() & Qt::AlignHorizontal_Mask;
        EXPECT_EQ(horizontal, i == 5 ? Qt::AlignLeft : Qt::AlignHCenter) << "panel " << i;
    }
}

TEST_F(WindowDesign, StartsOnTheFilesPageWithAnEmptyList)
{
    EXPECT_EQ(form->PageControl1->activePageIndex(), 0);
    // The tabs are read by index below, so a wrong count ends the test here.
    ASSERT_EQ(form->PageControl1->tabBar()->count(), 3);
    EXPECT_EQ(form->PageControl1->tabBar()->tabText(0), QStringLiteral("Files"));
    EXPECT_EQ(form->PageControl1->tabBar()->tabText(1), QStringLiteral("Table"));
    EXPECT_EQ(form->PageControl1->tabBar()->tabText(2), QStringLiteral("Video"));
    EXPECT_TRUE(form->TabSheet1->isVisible());
    EXPECT_EQ(form->ListBox1->count(), 0);
    // Extended selection lets the user pick several files with Shift and Ctrl, which a
    // single-selection list would not.
    EXPECT_EQ(form->ListBox1->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(WindowDesign, ListRowsAreThirteenPixelsHigh)
{
    // The rows go straight into the list widget, so the files need not exist; only the row height
    // matters here.
    form->ListBox1->addItem(QStringLiteral("/films/a.mp4"));
    form->ListBox1->addItem(QStringLiteral("/films/b.mp4"));
    EXPECT_EQ(form->ListBox1->sizeHintForRow(0), 13);
    // The hint is only what a row asks for. The distance between the tops of two rows shows what
    // the list really gives, with any spacing between them included.
    EXPECT_EQ(form->ListBox1->visualItemRect(form->ListBox1->item(1)).top() -
                  form->ListBox1->visualItemRect(form->ListBox1->item(0)).top(),
              13);
}

TEST_F(WindowDesign, VideoAreasAndSeekBarsHaveTheirDesignSizes)
{
    // Read without ever showing the Table or Video page: the layout must
    // hold for hidden pages too, since the cell layout reads Panel1 then.
    EXPECT_EQ(form->Panel1->size(), QSize(849, 398));
    EXPECT_EQ(form->Panel6->size(), QSize(849, 398));
    EXPECT_EQ(form->Panel3->size(), QSize(849, 398));
    EXPECT_EQ(form->ProgressBar1->width(), 459);
    EXPECT_EQ(form->ProgressBar2->width(), 459);
    // The client area below the menu: pages above, the 19-pixel status bar.
    EXPECT_EQ(form->PageControl1->width(), 857);
    // With the status bar's 19 pixels this leaves 467 for the pages, tabs included. The menu bar's
    // height is not part of the 486.
    EXPECT_EQ(form->PageControl1->height() + form->StatusBar1->height(), 486);
    EXPECT_EQ(form->StatusBar1->height(), 19);
}

TEST_F(WindowDesign, ShowingAPageKeepsItsDesignSizes)
{
    // Visits the Table page twice, first from the start and again after the other pages, so a size
    // that changes only on leaving and returning is noticed.
    for (int page : {1, 2, 0, 1}) {
        form->PageControl1->setActivePageIndex(page);
        // Lets the layout work that a page change has queued finish; sizes read before it could
        // still be the old ones.
        QCoreApplication::processEvents();
        EXPECT_EQ(form->Panel1->size(), QSize(849, 398)) << "page " << page;
        EXPECT_EQ(form->Panel3->size(), QSize(849, 398)) << "page " << page;
        EXPECT_EQ(form->ProgressBar1->width(), 459) << "page " << page;
        EXPECT_EQ(form->ProgressBar2->width(), 459) << "page " << page;
    }
}

TEST_F(WindowDesign, TimerTicksEvery200MillisecondsFromTheStart)
{
    // Taken from the fixture, which noted whether the timer was running; the interval below can be
    // read from a timer whether it runs or not.
    EXPECT_TRUE(timerWasActive);
    EXPECT_EQ(form->Timer1->interval(), 200);
}

TEST_F(WindowDesign, ConstructorSetsTheGridAndTheProgramFolder)
{
    EXPECT_EQ(player.COLS, 3);
    EXPECT_EQ(player.ROWS, 3);
    // ITEMS must agree with the grid: 3 columns times 3 rows.
    EXPECT_EQ(player.ITEMS, 9);
    EXPECT_EQ(player.CurPath, QCoreApplication::applicationDirPath());
    // Without a slash at the end, whoever builds a path from it has to add one.
    EXPECT_FALSE(player.CurPath.endsWith(QLatin1Char('/')));
    // Everything else keeps its start value.
    EXPECT_EQ(player.DurationSec, 0.0);
    EXPECT_EQ(player.Speed, 1.0);
    EXPECT_EQ(player.Speed1, 1.0);
    EXPECT_EQ(player.VIDEO_WIDTH, 640);
    EXPECT_EQ(player.VIDEO_HEIGHT, 480);
    // All four flags share one check, so a failure says that something counts as open or paused,
    // but not which.
    EXPECT_FALSE(player.OPENED || player.PAUSED || player.OPENED1 || player.PAUSED1);
}

TEST_F(WindowDesign, ButtonsAndMenuItemsCarryTheirPictures)
{
    // The count is asserted first, because the loop over an empty list would pass without checking
    // anything.
    ASSERT_EQ(form->ImageList1.size(), 9);
    for (const QPixmap &p : form->ImageList1)
        EXPECT_EQ(p.size(), QSize(16, 16));
    // Tells only that each button has a picture, not that it is the right one.
    for (QPushButton *b : {form->BitBtn5, form->BitBtn6, form->BitBtn7, form->BitBtn1, form->BitBtn2, form->BitBtn3,
                           form->BitBtn4})
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    for (QAction *a : {form->Open1, form->Clear1, form->Exit1, form->Manual1, form->About1})
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
}

TEST_F(WindowDesign, ControlsHaveAccessibleNames)
{
    // The controls a user operates or looks at on all three pages. Sliders, bars and video panels
    // have no caption that a screen reader could fall back on, so they need a name set for them.
    QWidget *controls[] = {form->ListBox1, form->BitBtn5, form->BitBtn6, form->BitBtn7, form->Panel1,
                           form->TrackBar1, form->TrackBar2, form->ProgressBar1, form->BitBtn1, form->BitBtn2,
                           form->Panel3, form->TrackBar3, form->TrackBar4, form->ProgressBar2, form->BitBtn3,
                           form->BitBtn4};
    for (QWidget *w : controls)
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
}

} // namespace
