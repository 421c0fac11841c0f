/*
 * Answers polls for the middle button and the cursor from the real pointer or from a replacement,
 * chosen separately for each function. For the real pointer, an application event filter sets a
 * flag at a press and the next poll takes it.
 */
#include "table/MiddleButton.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>

#include <utility>

namespace {

class MiddleButtonLatch : public QObject {
public:
    bool pressed = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Widgets get the second press of a double click as MouseButtonDblClick, so both types
        // count as a press.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
            pressed = true;
        return QObject::eventFilter(watched, event);
    }
};

MiddleButtonLatch &latch()
{
    static MiddleButtonLatch instance;
    return instance;
}

PointerSource &sourceSlot()
{
    static PointerSource source;
    return source;
}

} // namespace

void InstallMiddleButtonLatch()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(&latch());
    installed = true;
}

bool PollMiddleButton()
{
    if (sourceSlot().pollMiddleButton)
        return sourceSlot().pollMiddleButton();
    const bool downNow = QGuiApplication::mouseButtons() & Qt::MiddleButton;
    // The latch is emptied even while the button is down, so a press already reported is not
    // reported again after the release.
    const bool pressedSince = std::exchange(latch().pressed, false);
    return downNow || pressedSince;
}

QPoint CursorScreenPos()
{
    if (sourceSlot().cursorScreenPos)
        return sourceSlot().cursorScreenPos();
    return QCursor::pos();
}

PointerSource SetPointerSource(PointerSource source)
{
    return std::exchange(sourceSlot(), std::move(source));
}
