#include "engine/media/video/VideoEndWatch.h"

#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PictureTimings.h"
#include "engine/media/video/FrameMailbox.h"

#include <mutex>
#include <optional>

namespace {

// The video may end this much before the film and still count as its end
// (the sound, or the container's reckoning, may run a little longer).
using picture_timing::VideoEndSlackNs;

// What one sink's input has seen since the last flush.
struct StreamSeen {
    GstSegment segment{};
    // Where in the film the last buffer ends.
    GstClockTime end = GST_CLOCK_TIME_NONE;
    bool flowing = false;  // a buffer came
    bool endedEarly = false;
};

struct Watch {
    std::shared_ptr<FrameMailbox> mailbox;
    std::mutex mutex; // each input is one thread at a time, but flushes come from another
    StreamSeen video;
    StreamSeen sound;
    bool videoEnded = false;
    bool soundEnded = false;
    bool told = false; // the damage was told since the last flush
};

// The probe on one input; both share the watch.
struct Input {
    std::shared_ptr<Watch> watch;
    bool video;
};

bool endsEarly(GstPad *pad, GstClockTime end)
{
    gint64 duration = -1;
    if (!gst_pad_peer_query_duration(pad, GST_FORMAT_TIME, &duration) || duration <= 0)
        return false; // nothing to measure against: as a film's end
    return !GST_CLOCK_TIME_IS_VALID(end) || end + VideoEndSlackNs < static_cast<GstClockTime>(duration);
}

// Under the watch's lock: the film's data ended short, when the picture did
// and the sound did too or never came.
std::optional<GstClockTime> damageFound(Watch &w)
{
    if (w.told || !w.videoEnded || !w.video.endedEarly)
        return std::nullopt;
    const bool soundEndedShort = !w.sound.flowing || (w.soundEnded && w.sound.endedEarly);
    if (!soundEndedShort)
        return std::nullopt;
    w.told = true;
    // Without a picture since the seek, this cell cannot tell where the
    // damage begins: another cell of the file may.
    return w.video.end;
}

GstPadProbeReturn onInput(const Input &input, GstPad *pad, GstPadProbeInfo *info)
{
    Watch &watch = *input.watch;
    StreamSeen &seen = input.video ? watch.video : watch.sound;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!GST_BUFFER_PTS_IS_VALID(buffer))
            return GST_PAD_PROBE_OK;
        const GstClockTime duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
        std::lock_guard lock(watch.mutex);
        seen.end = gst_segment_to_stream_time(&seen.segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer) + duration);
        seen.flowing = true;
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_FLUSH_STOP: {
        std::lock_guard lock(watch.mutex);
        seen.end = GST_CLOCK_TIME_NONE;
        seen.flowing = false;
        seen.endedEarly = false;
        (input.video ? watch.videoEnded : watch.soundEnded) = false;
        watch.told = false;
        break;
    }
    case GST_EVENT_SEGMENT: {
        const GstSegment *segment = nullptr;
        gst_event_parse_segment(event, &segment);
        std::lock_guard lock(watch.mutex);
        if (segment && segment->format == GST_FORMAT_TIME)
            gst_segment_copy_into(segment, &seen.segment);
        break;
    }
    case GST_EVENT_EOS: {
        GstClockTime end = GST_CLOCK_TIME_NONE;
        {
            std::lock_guard lock(watch.mutex);
            end = seen.end;
        }
        const bool early = endsEarly(pad, end);
        if (input.video && early)
            watch.mailbox->blank();
        std::optional<GstClockTime> damage;
        {
            std::lock_guard lock(watch.mutex);
            seen.endedEarly = early;
            (input.video ? watch.videoEnded : watch.soundEnded) = true;
            damage = damageFound(watch);
        }
        if (damage)
            watch.mailbox->blankDamaged(*damage);
        break;
    }
    default:
        break;
    }
    return GST_PAD_PROBE_OK;
}

void watchInput(GstElement *sink, const std::shared_ptr<Watch> &watch, bool video)
{
    const GstPadPtr pad(sink ? gst_element_get_static_pad(sink, "sink") : nullptr);
    if (!pad)
        return;
    AddPadProbe(pad.get(),
                static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                             GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                [input = Input{watch, video}](GstPad *target, GstPadProbeInfo *info) {
                    return onInput(input, target, info);
                });
}

} // namespace

void BlankWhenVideoEndsEarly(GstElement *videoSink, GstElement *soundSink, std::shared_ptr<FrameMailbox> mailbox)
{
    auto watch = std::make_shared<Watch>();
    watch->mailbox = std::move(mailbox);
    gst_segment_init(&watch->video.segment, GST_FORMAT_TIME);
    gst_segment_init(&watch->sound.segment, GST_FORMAT_TIME);
    watchInput(videoSink, watch, true);
    watchInput(soundSink, watch, false);
}
