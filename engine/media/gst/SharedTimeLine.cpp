#include "engine/media/gst/SharedTimeLine.h"

#include "engine/media/gst/GstPtr.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <optional>
#include <utility>
#include <vector>

namespace {

std::optional<GstClockTime> start;
std::vector<std::function<void()>> atEnd;

void endBatch()
{
    // Work done at the end may seek again, on the same time line.
    while (!atEnd.empty()) {
        for (std::function<void()> &work : std::exchange(atEnd, {}))
            work();
    }
    start.reset();
}

} // namespace

GstClockTime SystemClockNow()
{
    const auto clock = GstRef<GstClock>::adopt(gst_system_clock_obtain());
    return gst_clock_get_time(clock.get());
}

GstClockTime SharedSeekStart()
{
    if (start)
        return *start;
    start = SystemClockNow();
    // Forgotten as soon as the event loop runs again; without an
    // application there is no loop to wait for, and no sharing.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, endBatch, Qt::QueuedConnection);
    else
        return *std::exchange(start, std::nullopt);
    return *start;
}

void AtSeekBatchEnd(std::function<void()> work)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    SharedSeekStart(); // the batch is open until its end has run
    atEnd.push_back(std::move(work));
}
