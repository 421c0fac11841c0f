#include "engine/media/SharedTimeLine.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <optional>
#include <utility>

namespace {

std::optional<GstClockTime> start;

} // namespace

GstClockTime SystemClockNow()
{
    GstClock *clock = gst_system_clock_obtain();
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    return now;
}

GstClockTime SharedSeekStart()
{
    if (start)
        return *start;
    start = SystemClockNow();
    // Forgotten as soon as the event loop runs again; without an
    // application there is no loop to wait for, and no sharing.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { start.reset(); }, Qt::QueuedConnection);
    else
        return *std::exchange(start, std::nullopt);
    return *start;
}
