#include "engine/media/video/VideoEndWatch.h"

#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PictureTimings.h"
#include "engine/media/video/FrameMailbox.h"

#include <mutex>

namespace {

using picture_timing::VideoEndSlackNs;

struct Watch {
    std::shared_ptr<FrameMailbox> mailbox;
    std::mutex mutex; // the sink's input is one thread at a time, but flushes come from another
    GstSegment segment{};
    // Where in the film the last picture since the last flush ends.
    GstClockTime pictureEnd = GST_CLOCK_TIME_NONE;
};

bool endsEarly(GstPad *pad, GstClockTime videoEnd)
{
    gint64 duration = -1;
    if (!gst_pad_peer_query_duration(pad, GST_FORMAT_TIME, &duration) || duration <= 0)
        return false; // nothing to measure against: as a film's end
    return !GST_CLOCK_TIME_IS_VALID(videoEnd) || videoEnd + VideoEndSlackNs < static_cast<GstClockTime>(duration);
}

GstPadProbeReturn onInput(Watch &watch, GstPad *pad, GstPadProbeInfo *info)
{
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!GST_BUFFER_PTS_IS_VALID(buffer))
            return GST_PAD_PROBE_OK;
        const GstClockTime duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
        std::lock_guard lock(watch.mutex);
        watch.pictureEnd = gst_segment_to_stream_time(&watch.segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer) + duration);
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_FLUSH_STOP: {
        std::lock_guard lock(watch.mutex);
        watch.pictureEnd = GST_CLOCK_TIME_NONE;
        break;
    }
    case GST_EVENT_SEGMENT: {
        const GstSegment *segment = nullptr;
        gst_event_parse_segment(event, &segment);
        std::lock_guard lock(watch.mutex);
        if (segment && segment->format == GST_FORMAT_TIME)
            gst_segment_copy_into(segment, &watch.segment);
        break;
    }
    case GST_EVENT_EOS: {
        GstClockTime videoEnd = GST_CLOCK_TIME_NONE;
        {
            std::lock_guard lock(watch.mutex);
            videoEnd = watch.pictureEnd;
        }
        if (endsEarly(pad, videoEnd))
            watch.mailbox->blank();
        break;
    }
    default:
        break;
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

void BlankWhenVideoEndsEarly(GstElement *sink, std::shared_ptr<FrameMailbox> mailbox)
{
    const GstPadPtr pad(gst_element_get_static_pad(sink, "sink"));
    if (!pad)
        return;
    auto watch = std::make_shared<Watch>();
    watch->mailbox = std::move(mailbox);
    gst_segment_init(&watch->segment, GST_FORMAT_TIME);
    AddPadProbe(pad.get(),
                static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                             GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                [watch](GstPad *target, GstPadProbeInfo *info) { return onInput(*watch, target, info); });
}
