/*
 * Keeps one record of the pad's input and works through it from probe callbacks. Each callback
 * copies the record and the rule list under the mutex, then runs the rules on that copy unlocked,
 * so a rule can call add() without deadlock. Downstream events change the record before the rules
 * see it, buffers only after. A hold is a second, blocking probe that reads the same record, and
 * its id has a lock of its own.
 */
#include "engine/media/gst/SinkInputWatch.h"

#include "engine/media/gst/GstCallbacks.h"

#include <utility>

using Rules = std::vector<std::shared_ptr<SinkInputRule>>;

struct SinkInputWatch::Shared {
    std::mutex mutex;
    SinkInputSeen seen;
    // Replaced whole when a rule is added, so a probe under way goes on
    // with the rules it started with.
    std::shared_ptr<const Rules> rules = std::make_shared<const Rules>();
};

namespace {

using Shared = SinkInputWatch::Shared;

// A buffer's start and end in stream time.
void placeBuffer(SinkInputSeen &seen, GstBuffer *buffer)
{
    seen.start = seen.end = GST_CLOCK_TIME_NONE;
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    // Without a time stamp both stay none, and onBuffer then leaves lastEnd where the buffer
    // before put it.
    if (!GST_CLOCK_TIME_IS_VALID(pts))
        return;
    const GstClockTime duration = GST_BUFFER_DURATION(buffer);
    // A buffer without a duration ends where it starts: a pts of 2 s gives 2 s for both, while a
    // duration of 40 ms would give an end of 2.04 s.
    const GstClockTime stop = GST_CLOCK_TIME_IS_VALID(duration) ? pts + duration : pts;
    if (seen.segment.format == GST_FORMAT_TIME) {
        // Each edge is converted on its own. In a segment from 0 to 10 s, a buffer at 9.98 s
        // lasting 40 ms gets a start but no end, since 10.02 s lies outside the segment.
        seen.start = gst_segment_to_stream_time(&seen.segment, GST_FORMAT_TIME, pts);
        seen.end = gst_segment_to_stream_time(&seen.segment, GST_FORMAT_TIME, stop);
    } else {
        seen.start = pts;
        seen.end = stop;
    }
}

// A copy of the record with the buffer at hand placed in it, and the rules
// to ask, taken together.
struct Snapshot {
    SinkInputSeen seen;
    std::shared_ptr<const Rules> rules;
};

Snapshot take(Shared &shared, GstBuffer *buffer)
{
    std::lock_guard lock(shared.mutex);
    // The buffer is placed in the copy only, so a hold can ask about a buffer without leaving a
    // trace in the shared record.
    Snapshot now{shared.seen, shared.rules};
    if (buffer)
        placeBuffer(now.seen, buffer);
    return now;
}

GstPadProbeReturn onBuffer(Shared &shared, GstPad *pad, GstBuffer *buffer)
{
    const Snapshot now = take(shared, buffer);
    for (const std::shared_ptr<SinkInputRule> &rule : *now.rules)
        rule->buffer(pad, buffer, now.seen);
    if (GST_CLOCK_TIME_IS_VALID(now.seen.end)) {
        std::lock_guard lock(shared.mutex);
        shared.seen.lastEnd = now.seen.end;
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn onDownstream(Shared &shared, GstPad *pad, GstEvent *event)
{
    Snapshot now;
    {
        std::lock_guard lock(shared.mutex);
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT)
            gst_event_copy_segment(event, &shared.seen.segment);
        else if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
            shared.seen.lastEnd = GST_CLOCK_TIME_NONE;
        // Taken under the same lock as the change, so the rules see the segment this very event
        // brought, or lastEnd already cleared by the flush.
        now = {shared.seen, shared.rules};
    }
    for (const std::shared_ptr<SinkInputRule> &rule : *now.rules)
        rule->event(pad, event, now.seen);
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn onUpstream(Shared &shared, GstEvent *event)
{
    const Snapshot now = take(shared, nullptr);
    for (const std::shared_ptr<SinkInputRule> &rule : *now.rules) {
        // The first rule to keep the event settles it: the rules after it are not asked, and the
        // event goes no further upstream.
        if (rule->keepsUpstream(event))
            return GST_PAD_PROBE_DROP;
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

SinkInputWatch::SinkInputWatch(GstElement *sink)
    : pad_(sink ? gst_element_get_static_pad(sink, "sink") : nullptr), shared_(std::make_shared<Shared>())
{
    if (!pad_)
        return;
    // A watch made once the stream is under way starts from the segment
    // already given.
    if (const GstEventPtr segment{gst_pad_get_sticky_event(pad_.get(), GST_EVENT_SEGMENT, 0)})
        gst_event_copy_segment(segment.get(), &shared_->seen.segment);
    // The probe keeps the record and the rules alive as long as the pad.
    AddPadProbe(pad_.get(),
                static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                             GST_PAD_PROBE_TYPE_EVENT_FLUSH | GST_PAD_PROBE_TYPE_EVENT_UPSTREAM),
                [shared = shared_](GstPad *pad, GstPadProbeInfo *info) {
                    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER)
                        return onBuffer(*shared, pad, GST_PAD_PROBE_INFO_BUFFER(info));
                    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
                    if (!event)
                        return GST_PAD_PROBE_OK;
                    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_UPSTREAM)
                        return onUpstream(*shared, event);
                    return onDownstream(*shared, pad, event);
                });
}

SinkInputWatch::~SinkInputWatch()
{
    // Lets a waiting buffer go. The watching probe is left on the pad, where it goes on calling
    // the rules added so far.
    release();
}

void SinkInputWatch::add(std::shared_ptr<SinkInputRule> rule)
{
    if (!rule)
        return;
    std::lock_guard lock(shared_->mutex);
    // Reading the old list and swapping in the new one happen under one lock, so two threads
    // adding at once do not lose a rule.
    auto rules = std::make_shared<Rules>(*shared_->rules);
    rules->push_back(std::move(rule));
    shared_->rules = std::move(rules);
}

void SinkInputWatch::hold(Holds holds)
{
    if (!pad_)
        return;
    std::lock_guard lock(holding_);
    if (holdProbe_)
        gst_pad_remove_probe(pad_.get(), std::exchange(holdProbe_, 0));
    holdProbe_ = AddPadProbe(
        pad_.get(), static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
        [shared = shared_, holds = std::move(holds)](GstPad *pad, GstPadProbeInfo *info) {
            // A buffer asked about here has not reached onBuffer yet, so lastEnd still tells where
            // the last one let through ended.
            GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            // Passed: on to the other rules; otherwise it waits here until
            // the probe goes or a flush comes.
            return holds(pad, buffer, take(*shared, buffer).seen) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_PASS;
        });
}

void SinkInputWatch::release()
{
    if (!pad_)
        return;
    std::lock_guard lock(holding_);
    // The id is zeroed as it is used, so a second release, such as the destructor's, does nothing.
    if (holdProbe_)
        gst_pad_remove_probe(pad_.get(), std::exchange(holdProbe_, 0));
}
