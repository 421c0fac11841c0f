#include "tests/support/PollUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool PollUntil(const std::function<bool()> &condition, std::chrono::milliseconds deadline)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > deadline.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}
