// The keys desktop players answer to: Ctrl+O adds files, Ctrl+Q ends the
// program, F1 opens the manual, F11 goes fullscreen, Space plays or pauses
// the page that shows, Return in the file list opens the current file; the
// rest are PlayerKeys'. Each runs the handler of its button or menu item,
// nothing else. The focus follows the page that shows: its pictures, or the
// list on the Files page.
#include "app/FullScreen.h"
#include "app/PlayerKeys.h"
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <utility>

namespace {

constexpr int TablePage = 1;
constexpr int VideoPage = 2;

bool isPlainKey(const QEvent *event, std::initializer_list<int> keys)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    for (int k : keys)
        if (key->key() == k)
            return true;
    return false;
}

// Runs an action for Return or Enter pressed in a widget, before the widget
// handles the key itself.
class ReturnKeyAction : public QObject {
public:
    ReturnKeyAction(QWidget *widget, std::function<void()> action) : QObject(widget), action_(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!isPlainKey(event, {Qt::Key_Return, Qt::Key_Enter}))
            return false;
        action_();
        return true;
    }

private:
    std::function<void()> action_;
};

// Play or Pause of the page that shows, decided by the program's own flags:
// what plays is paused, anything else is asked to play (which does nothing
// when nothing is open). False on the Files page, which plays nothing.
bool playOrPauseShowingPage(TForm1 &form)
{
    const PlayerState &s = player;
    switch (form.PageControl1->activePageIndex()) {
    case TablePage:
        if (s.OPENED && !s.PAUSED)
            form.Pause1Click();
        else
            form.Play1Click();
        return true;
    case VideoPage:
        if (s.OPENED1 && !s.PAUSED1)
            form.Pauseone1Click();
        else
            form.Playone1Click();
        return true;
    default:
        return false;
    }
}

// Space anywhere in the window, before the control with the focus sees it,
// unless that control has a use of its own for it: a button presses itself,
// the list selects. (Group boxes would swallow it for their check box, which
// these have not.)
class SpaceKey : public QObject {
public:
    explicit SpaceKey(TForm1 *form) : QObject(form), form_(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isPlainKey(event, {Qt::Key_Space}))
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != form_ || usesSpaceItself(widget))
            return false;
        return playOrPauseShowingPage(*form_);
    }

private:
    static bool usesSpaceItself(const QWidget *widget)
    {
        return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractItemView *>(widget) ||
               widget->testAttribute(Qt::WA_InputMethodEnabled);
    }

    TForm1 *form_;
};

} // namespace

void TForm1::ConnectKeyboardEvents()
{
    // Menu items show their shortcuts; the actions already run the handlers.
    Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Manual1->setShortcut(QKeySequence(Qt::Key_F1));
    FullScreen1->setShortcut(QKeySequence(Qt::Key_F11));
    // Still reached in fullscreen, where the menu bar is hidden.
    addAction(FullScreen1);
    FullScreen = new FullScreenMode(this);
    connect(FullScreen1, &QAction::triggered, this, &TForm1::FullScreen1Click);

    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        button->setToolTip(QStringLiteral("Space plays or pauses"));
    new SpaceKey(this);
    new PlayerKeys(this);

    connect(PageControl1, &TPageControl::pageShown, this, [this](int page) {
        QWidget *focus[] = {ListBox1, Panel1, Panel3};
        if (page >= 0 && page < 3)
            focus[page]->setFocus(Qt::OtherFocusReason);
    });
    ListBox1->setFocus(Qt::OtherFocusReason);

    // As a double click does: the current item opens as a table.
    new ReturnKeyAction(ListBox1, [this] { ListBox1DblClick(); });
}
