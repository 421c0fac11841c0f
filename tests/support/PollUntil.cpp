/*
 * Checks a condition in a loop on the calling thread, handling Qt events before each check so that
 * queued work can make it true.
 */
#include "tests/support/PollUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool PollUntil(const std::function<bool()> &condition, std::chrono::milliseconds deadline)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Objects released with deleteLater go too, as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
        // Tested after the condition, so even a zero deadline gives it one try.
        if (clock.elapsed() > deadline.count())
            return false;
        QThread::msleep(10);
    }
}
