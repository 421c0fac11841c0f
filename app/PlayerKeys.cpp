#include "app/PlayerKeys.h"

#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QTabBar>

namespace {

constexpr int TablePage = 1;
constexpr int VideoPage = 2;

// A control that moves with the arrow keys itself (a slider, the list) or
// takes typed text keeps those keys.
bool usesArrowsItself(const QWidget *w)
{
    return qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           w->testAttribute(Qt::WA_InputMethodEnabled);
}

// The list searches by typed letters, a text field takes them.
bool usesLettersItself(const QWidget *w)
{
    return qobject_cast<const QAbstractItemView *>(w) || w->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace

PlayerKeys::PlayerKeys(TForm1 *form) : QObject(form), form_(form)
{
    qApp->installEventFilter(this);
}

bool PlayerKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != form_)
        return false;
    // Once, where the key was pressed: a key the focused control lets go of
    // travels on to its parents, and is not a player key on the way.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != widget)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return handle(widget, key->key(), key->modifiers() & ~Qt::KeypadModifier);
}

bool PlayerKeys::handle(QWidget *focus, int key, Qt::KeyboardModifiers modifiers)
{
    const int page = form_->PageControl1->activePageIndex();
    const bool plain = modifiers == Qt::NoModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;

    // Pages, as tabbed windows change them; the guard runs as for a click.
    if ((ctrl && key == Qt::Key_Tab) || (ctrl && key == Qt::Key_PageDown)) {
        turnPage(+1);
        return true;
    }
    if ((modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Backtab) ||
        (ctrl && key == Qt::Key_PageUp)) {
        turnPage(-1);
        return true;
    }

    // The cell frame, on the table's page.
    if (page == TablePage && ctrl) {
        switch (key) {
        case Qt::Key_Left: form_->MoveCellFocus(-1, 0); return true;
        case Qt::Key_Right: form_->MoveCellFocus(+1, 0); return true;
        case Qt::Key_Up: form_->MoveCellFocus(0, -1); return true;
        case Qt::Key_Down: form_->MoveCellFocus(0, +1); return true;
        default: break;
        }
    }
    if (page == TablePage && plain && (key == Qt::Key_Return || key == Qt::Key_Enter) && form_->FramedCell >= 0 &&
        !usesLettersItself(focus)) {
        form_->JumpToFramedCell();
        return true;
    }

    // Seeking: the page's pictures move, as a click on their bar moves them.
    if ((plain || shift) && (key == Qt::Key_Left || key == Qt::Key_Right) && !usesArrowsItself(focus) &&
        (page == TablePage || page == VideoPage)) {
        const double step = (shift ? LongStep : ShortStep) * (key == Qt::Key_Left ? -1 : 1);
        if (page == TablePage)
            form_->SeekTableBy(step);
        else
            form_->SeekSingleViewBy(step);
        return true;
    }

    // Volume: the Table page's slider, whose change sets the system's.
    const bool arrowsFree = !usesArrowsItself(focus);
    const bool lettersFree = !usesLettersItself(focus);
    if ((plain && arrowsFree && key == Qt::Key_Up) || ((plain || shift) && lettersFree && key == Qt::Key_Plus)) {
        form_->TrackBar1->setValue(form_->TrackBar1->value() + VolumeStep);
        return true;
    }
    if ((plain && arrowsFree && key == Qt::Key_Down) || (plain && lettersFree && key == Qt::Key_Minus)) {
        form_->TrackBar1->setValue(form_->TrackBar1->value() - VolumeStep);
        return true;
    }
    if (plain && lettersFree && key == Qt::Key_M) {
        form_->ToggleMute();
        return true;
    }

    // Fullscreen: F11 is the menu item's own shortcut.
    if (plain && lettersFree && key == Qt::Key_F) {
        form_->FullScreen1Click();
        return true;
    }
    if (plain && key == Qt::Key_Escape && form_->IsFullScreen()) {
        form_->FullScreen1Click();
        return true;
    }
    return false;
}

void PlayerKeys::turnPage(int by)
{
    QTabBar *tabs = form_->PageControl1->tabBar();
    const int count = tabs->count();
    if (count > 0)
        tabs->setCurrentIndex(((tabs->currentIndex() + by) % count + count) % count);
}
