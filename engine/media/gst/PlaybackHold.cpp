#include "engine/media/gst/PlaybackHold.h"

#include "engine/media/gst/GstCallbacks.h"

#include <utility>

struct PlaybackHold::Input {
    GstPadPtr pad;
    gulong watchProbe = 0;
    gulong holdProbe = 0;

    // Streaming thread and the thread setting the hold.
    std::mutex mutex;
    GstSegment segment;
    // Where the last buffer that went through ended, in stream time; none
    // after a flush.
    GstClockTime lastEnd = GST_CLOCK_TIME_NONE;
    gint64 holdNs = -1;
    PlaybackHold::Past past = PlaybackHold::Past::PlaysOn;
    PlaybackHold::ShowPicture showEarly;
    std::atomic<bool> held{false};

    Input() { gst_segment_init(&segment, GST_FORMAT_UNDEFINED); }
};

namespace {

using Input = PlaybackHold::Input;


// A buffer's start and end in stream time; invalid when it carries no time.
void streamSpan(const GstSegment &segment, GstBuffer *buffer, GstClockTime &start, GstClockTime &end)
{
    start = end = GST_CLOCK_TIME_NONE;
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(pts))
        return;
    const GstClockTime duration = GST_BUFFER_DURATION(buffer);
    const GstClockTime stop = GST_CLOCK_TIME_IS_VALID(duration) ? pts + duration : pts;
    if (segment.format == GST_FORMAT_TIME) {
        start = gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, pts);
        end = gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, stop);
    } else {
        start = pts;
        end = stop;
    }
}

// Follows what passes: the segment, where the last buffer ended, flushes.
GstPadProbeReturn watchInput(Input *input, GstPadProbeInfo *info)
{
    std::lock_guard lock(input->mutex);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstClockTime start, end;
        streamSpan(input->segment, GST_PAD_PROBE_INFO_BUFFER(info), start, end);
        if (GST_CLOCK_TIME_IS_VALID(end))
            input->lastEnd = end;
        input->held = false;
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event)
        return GST_PAD_PROBE_OK;
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT)
        gst_event_copy_segment(event, &input->segment);
    else if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
        input->lastEnd = GST_CLOCK_TIME_NONE;
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_START || GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
        input->held = false;
    return GST_PAD_PROBE_OK;
}

// Whether a buffer leaves a gap of half a picture or more after the last
// one that went through: the decoder skipped the pictures between.
bool skippedTo(GstClockTime start, GstClockTime end, GstClockTime lastEnd)
{
    if (!GST_CLOCK_TIME_IS_VALID(lastEnd) || start <= lastEnd)
        return false;
    const GstClockTime halfPicture = GST_CLOCK_TIME_IS_VALID(end) && end > start ? (end - start) / 2 : GST_MSECOND;
    return start - lastEnd >= halfPicture;
}

// Blocks the buffer that reaches past the hold, coming from before it; lets
// every other buffer pass.
GstPadProbeReturn holdInput(Input *input, GstPad *pad, GstPadProbeInfo *info)
{
    std::unique_lock lock(input->mutex);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstClockTime start, end;
    streamSpan(input->segment, buffer, start, end);
    if (!GST_CLOCK_TIME_IS_VALID(start) || input->holdNs < 0)
        return GST_PAD_PROBE_PASS;
    const auto hold = static_cast<GstClockTime>(input->holdNs);
    const bool reachesPast = end > hold || start >= hold;
    bool holdIt = false;
    if (input->past == PlaybackHold::Past::Held) {
        // Anything after the buffer a seek landed on.
        holdIt = reachesPast && GST_CLOCK_TIME_IS_VALID(input->lastEnd);
    } else {
        // A stream that comes to the hold from before it is held at its
        // first buffer past it, however far past (a busy decoder skipped to
        // a key frame of the next stretch: at the loop the next cell takes
        // it from there); one that is past it already plays on.
        const GstClockTime from = GST_CLOCK_TIME_IS_VALID(input->lastEnd) ? input->lastEnd : start;
        holdIt = from <= hold && reachesPast;
    }
    if (!holdIt)
        return GST_PAD_PROBE_PASS;
    input->held = true;
    if (input->showEarly && input->past == PlaybackHold::Past::PlaysOn && skippedTo(start, end, input->lastEnd)) {
        const GstCapsPtr caps(gst_pad_get_current_caps(pad));
        GstSamplePtr sample(gst_sample_new(buffer, caps.get(), &input->segment, nullptr));
        const PlaybackHold::ShowPicture show = input->showEarly;
        lock.unlock(); // what shows it takes locks of its own
        show(std::move(sample));
    }
    return GST_PAD_PROBE_OK; // blocks until the probe is removed or a flush
}

} // namespace

PlaybackHold::PlaybackHold(const std::vector<GstElement *> &sinks)
{
    for (GstElement *sink : sinks) {
        if (!sink)
            continue;
        auto input = std::make_shared<Input>();
        input->pad.reset(gst_element_get_static_pad(sink, "sink"));
        if (!input->pad)
            continue;
        input->watchProbe = AddPadProbe(
            input->pad.get(),
            static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                         GST_PAD_PROBE_TYPE_EVENT_FLUSH),
            [input](GstPad *, GstPadProbeInfo *info) { return watchInput(input.get(), info); });
        // A hold made once the stream is under way starts from the segment
        // already given; one arriving from now on is seen by the probe.
        {
            std::lock_guard lock(input->mutex);
            const GstEventPtr segment(gst_pad_get_sticky_event(input->pad.get(), GST_EVENT_SEGMENT, 0));
            if (segment && input->segment.format == GST_FORMAT_UNDEFINED)
                gst_event_copy_segment(segment.get(), &input->segment);
        }
        inputs_.push_back(std::move(input));
    }
}

PlaybackHold::~PlaybackHold()
{
    setHold(std::nullopt, Past::PlaysOn);
    for (const std::shared_ptr<Input> &input : inputs_)
        gst_pad_remove_probe(input->pad.get(), input->watchProbe);
}

void PlaybackHold::holdBefore(std::optional<gint64> ns, guint64 asked, Past past)
{
    std::lock_guard lock(setting_);
    if (asked != asked_)
        return;
    setHold(ns, past);
    placed_ = asked;
}

void PlaybackHold::setHold(std::optional<gint64> ns, Past past)
{
    for (const std::shared_ptr<Input> &input : inputs_) {
        gulong old = 0;
        {
            std::lock_guard lock(input->mutex);
            old = std::exchange(input->holdProbe, 0);
            input->holdNs = ns ? *ns : -1;
            input->past = past;
            input->held = false;
        }
        // Removing the probe lets a held buffer go.
        if (old)
            gst_pad_remove_probe(input->pad.get(), old);
        if (ns) {
            const gulong probe = AddPadProbe(
                input->pad.get(), static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
                [input](GstPad *pad, GstPadProbeInfo *info) { return holdInput(input.get(), pad, info); });
            std::lock_guard lock(input->mutex);
            input->holdProbe = probe;
        }
    }
}

void PlaybackHold::showHeldPictureEarly(GstElement *sink, ShowPicture show)
{
    const GstPadPtr pad(sink ? gst_element_get_static_pad(sink, "sink") : nullptr);
    for (const std::shared_ptr<Input> &input : inputs_) {
        if (input->pad == pad) {
            std::lock_guard lock(input->mutex);
            input->showEarly = show;
        }
    }
}

bool PlaybackHold::held() const
{
    for (const std::shared_ptr<Input> &input : inputs_) {
        if (input->held)
            return true;
    }
    return false;
}
