// What assistive technology reads: the status panels by their texts with
// their roles as descriptions, the progress bars by their values, and every
// button and menu item reachable by keyboard.
#include "app/widgets/TPageControl.h"
#include "app/widgets/TProgressBar.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>


namespace {

class Accessibility : public FormFixture {
protected:
    // A missing interface gives a visible placeholder instead of an empty string. Several tests
    // expect an empty name, and they would otherwise pass for an object that has no accessible
    // interface at all.
    static QString Read(QObject *object, QAccessible::Text what)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
        return accessible ? accessible->text(what) : QStringLiteral("<no interface>");
    }
};

// The events that announce these changes reach a screen reader only through
// a live accessibility bridge, which the offscreen platform has not; the
// end-to-end test (accessible_status_test) hears them through AT-SPI.

TEST_F(Accessibility, StatusPanelsAreNamedByTheirTextAndDescribedByTheirRole)
{
    // Indexed by panel number. The loop below asks for panels 0 to 5, so the count is asserted
    // first and a shorter status bar ends the test before a panel that isn't there is used.
    const char *roles[] = {"Status panel 0: files",    "Status panel 1: table playing",
                           "Status panel 2: position", "Status panel 3: duration",
                           "Status panel 4: video format", "Status panel 5: unused"};
    ASSERT_EQ(form->StatusBar1->panelCount(), 6);
    for (int i = 0; i < 6; ++i) {
        QLabel *panel = form->StatusBar1->panel(i);
        EXPECT_EQ(Read(panel, QAccessible::Name), QString()) << "empty at start: panel " << i;
        EXPECT_EQ(Read(panel, QAccessible::Description), QLatin1String(roles[i]));
    }

    OpenTable();
    // Follows from the fake factory's defaults: a duration of 1000000000 in units of 100 ns is 100
    // s, or 1 minute 40.
    EXPECT_EQ(Read(form->StatusBar1->panel(3), QAccessible::Name), QStringLiteral("Duration: 0:01:40 (100 sec)"));
    // The frame rate is the inverse of the fake's time per frame: 1 / 0.04 s = 25.000.
    EXPECT_EQ(Read(form->StatusBar1->panel(4), QAccessible::Name), QStringLiteral("Video: 640x480@25.000"));
    // The description must not follow the text: it is the same as before the table was opened,
    // while the name has changed.
    EXPECT_EQ(Read(form->StatusBar1->panel(3), QAccessible::Description),
              QStringLiteral("Status panel 3: duration"));
}

TEST_F(Accessibility, APanelsNameFollowsItsText)
{
    QLabel *duration = form->StatusBar1->panel(3);
    OpenTable();
    EXPECT_EQ(Read(duration, QAccessible::Name), QStringLiteral("Duration: 0:01:40 (100 sec)"));
    form->Stop1Click(); // blanks the panel
    EXPECT_EQ(Read(duration, QAccessible::Name), QString());
    // A panel's own accessible name would hide its text, and keep Qt from
    // announcing the text's changes as changes of name.
    for (int i = 0; i < form->StatusBar1->panelCount(); ++i)
        EXPECT_TRUE(form->StatusBar1->panel(i)->accessibleName().isEmpty()) << "panel " << i;

    // The answer is queued before the click that asks for it. Two files with the first one
    // selected read as 1 / 2.
    dialogAnswers.push_back(QStringList{"/v/a.mp4", "/v/b.mp4"});
    form->BitBtn5Click();
    EXPECT_EQ(Read(form->StatusBar1->panel(0), QAccessible::Name), QStringLiteral("Files: 1 / 2"));
}

TEST_F(Accessibility, ProgressBarsExposeTheirValue)
{
    for (TProgressBar *bar : {form->ProgressBar1, form->ProgressBar2}) {
        // Each bar is read with its own page active: page 1 for ProgressBar1, page 2 for
        // ProgressBar2.
        form->PageControl1->setActivePageIndex(bar == form->ProgressBar1 ? 1 : 2);
        bar->setPosition(250);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
        QAccessibleValueInterface *value = accessible->valueInterface();
        ASSERT_NE(value, nullptr) << bar->objectName().toStdString();
        EXPECT_EQ(value->currentValue().toInt(), 250);
        EXPECT_EQ(value->minimumValue().toInt(), 0);
        EXPECT_EQ(value->maximumValue().toInt(), 1000);

        // The value interface obtained at 250 is read again without a new query, which shows that
        // it reports the bar's present position and not a copy taken earlier.
        bar->setPosition(600);
        EXPECT_EQ(value->currentValue().toInt(), 600);
    }
}

TEST_F(Accessibility, EveryButtonAndSliderIsInTheTabChain)
{
    // The list type is spelled out because the controls are of different widget classes, and a
    // plain braced list of mixed pointers has no common type to deduce.
    for (QWidget *control : std::initializer_list<QWidget *>{
             form->BitBtn5, form->BitBtn6, form->BitBtn7, form->BitBtn1, form->BitBtn2, form->BitBtn3,
             form->BitBtn4, form->TrackBar1, form->TrackBar2, form->TrackBar3, form->TrackBar4, form->ListBox1}) {
        // TabFocus is one bit within policies such as StrongFocus, so it is tested with a mask and
        // not by equality.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        // Tab from the window reaches it.
        bool reached = false;
        // The focus chain is a ring through the window's widgets, so the walk ends on coming back
        // to the form. Widgets that refuse focus are in the ring too, which is why the policy and
        // the enabled state are checked separately above.
        for (QWidget *w = form->nextInFocusChain(); w && w != form.get(); w = w->nextInFocusChain())
            reached |= w == control;
        EXPECT_TRUE(reached) << control->objectName().toStdString();
    }
}

TEST_F(Accessibility, TheMenuBarOpensWithAltAndItsItemsAreAllUsable)
{
    EXPECT_TRUE(form->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, form->menuBar()));
    // Only the direct entries of the four menus are visited; an entry that opens a submenu counts
    // as one item.
    for (QMenu *menu : {form->File1, form->able1, form->View1, form->Help1})
        for (QAction *item : menu->actions())
            if (!item->isSeparator()) {
                EXPECT_TRUE(item->isEnabled() && item->isVisible()) << item->objectName().toStdString();
            }
}

TEST_F(Accessibility, TheSlidersPresetMenusOpenFromTheContextMenuKey)
{
    const struct {
        QSlider *slider;
        QMenu *menu;
    } cases[] = {{form->TrackBar1, form->PopupMenu2},
                 {form->TrackBar2, form->PopupMenu3},
                 {form->TrackBar3, form->PopupMenu2},
                 {form->TrackBar4, form->PopupMenu4}};
    for (const auto &c : cases) {
        form->PageControl1->setActivePageIndex(c.slider == form->TrackBar1 || c.slider == form->TrackBar2 ? 1 : 2);
        c.slider->setFocus(Qt::TabFocusReason);
        // What the windowing system sends the focused control for the key.
        const QPoint centre = c.slider->rect().center();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, centre, c.slider->mapToGlobal(centre));
        // sendEvent delivers at once, so the menu can be checked on the next line. That relies on
        // the menu being shown without blocking: a handler that waited for the menu to close would
        // not return here.
        QApplication::sendEvent(c.slider, &key);
        EXPECT_TRUE(c.menu->isVisible()) << c.slider->objectName().toStdString();
        // PopupMenu2 serves both TrackBar1 and TrackBar3. Left open after the first case, it would
        // make the third pass even if its slider opened nothing.
        c.menu->hide();
    }
}

} // namespace
