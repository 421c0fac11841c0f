#include "engine/media/gst/TableLoop.h"

#include "engine/media/gst/RelayPlan.h"
#include "engine/media/gst/SharedTimeLine.h"
#include "engine/media/gst/TableTimings.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

using table_timing::LoopLeadNs;
using table_timing::SoundPastStopsNs;

} // namespace

TableLoop::TableLoop(std::function<void()> due) : due_(std::move(due)) {}

TableLoop::~TableLoop() = default;

void TableLoop::learn(const std::vector<RelayGraph *> &graphs, const std::vector<gint64> &askedNs)
{
    forget();
    if (graphs.empty() || graphs.size() != askedNs.size())
        return;
    const std::vector<std::int64_t> back = LoopTargets(askedNs);
    for (std::size_t i = 0; i < graphs.size(); ++i)
        targets_.push_back({graphs[i], back[i]});
    const auto latest = std::max_element(askedNs.begin(), askedNs.end());
    last_ = graphs[static_cast<std::size_t>(latest - askedNs.begin())];
}

void TableLoop::forget()
{
    targets_.clear();
    last_ = nullptr;
    arm(std::nullopt);
}

void TableLoop::arm(std::optional<GstClockTime> moment)
{
    if (!moment) {
        if (timer_)
            timer_->stop();
        return;
    }
    if (!timer_ && QCoreApplication::instance()) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        // A coarse timer may come 5 % of its interval early or late: a
        // stretch of 10 s would loop half a second off.
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { due_(); });
    }
    if (!timer_)
        return;
    const GstClockTime now = SystemClockNow();
    // First when the sound must run on past the stops, then for the loop.
    const GstClockTime lead = now + SoundPastStopsNs + GST_MSECOND < *moment ? SoundPastStopsNs : LoopLeadNs;
    const GstClockTime at = *moment > lead ? *moment - lead : 0;
    // Whole milliseconds, rounded down: it must not come after the moment.
    const auto wait = std::chrono::milliseconds(at > now ? (at - now) / GST_MSECOND : 0);
    timer_->start(wait);
}
