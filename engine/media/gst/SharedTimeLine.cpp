#include "engine/media/gst/SharedTimeLine.h"

#include "engine/media/gst/GstPtr.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

GstClockTime SystemClockNow()
{
    const auto clock = GstRef<GstClock>::adopt(gst_system_clock_obtain());
    return gst_clock_get_time(clock.get());
}

std::shared_ptr<SharedTimeLine> SharedTimeLine::Make()
{
    return std::shared_ptr<SharedTimeLine>(new SharedTimeLine);
}

const std::shared_ptr<SharedTimeLine> &SharedTimeLine::OutsideTables()
{
    static const std::shared_ptr<SharedTimeLine> line = Make();
    return line;
}

GstClockTime SharedTimeLine::start()
{
    if (start_)
        return *start_;
    start_ = SystemClockNow();
    // Forgotten as soon as the event loop runs again; without an
    // application there is no loop to wait for, and no sharing.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return *std::exchange(start_, std::nullopt);
    QMetaObject::invokeMethod(
        app,
        [line = weak_from_this()] {
            if (const std::shared_ptr<SharedTimeLine> alive = line.lock())
                alive->endBatch();
        },
        Qt::QueuedConnection);
    return *start_;
}

void SharedTimeLine::atBatchEnd(std::function<void()> work)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    start(); // the batch is open until its end has run
    atEnd_.push_back(std::move(work));
}

void SharedTimeLine::endBatch()
{
    // Work done at the end may seek again, on the same time line.
    while (!atEnd_.empty()) {
        for (std::function<void()> &work : std::exchange(atEnd_, {}))
            work();
    }
    start_.reset();
}
