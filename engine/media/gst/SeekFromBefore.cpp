#include "engine/media/gst/SeekFromBefore.h"

#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/gst/GstIterate.h"
#include "engine/media/gst/GstPtr.h"

#include <cstring>
#include <mutex>

namespace {

// Longer than the demuxer's worst landing (its clock's lead on the pictures
// plus a group of pictures: 1.3 s seen), short enough that decoding the
// margin costs little (50 pictures of 25 a second).
constexpr gint64 MarginNs = 2 * GST_SECOND;

} // namespace

// The seek awaited, shared with the probes on the decoders' inputs.
struct LandingWatch {
    std::mutex mutex;
    guint32 seqnum = GST_SEQNUM_INVALID;
    gint64 targetNs = 0;

    // The segment of the awaited seek, moved on to start at its target.
    GstPadProbeReturn moveStart(GstPadProbeInfo *info)
    {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (!event || GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
            return GST_PAD_PROBE_OK;
        const guint32 eventSeqnum = gst_event_get_seqnum(event);
        gint64 target = 0;
        {
            const std::lock_guard lock(mutex);
            if (seqnum == GST_SEQNUM_INVALID || eventSeqnum != seqnum)
                return GST_PAD_PROBE_OK;
            target = targetNs;
        }
        const GstSegment *given = nullptr;
        gst_event_parse_segment(event, &given);
        if (!given || given->format != GST_FORMAT_TIME || given->rate <= 0.0 || target <= 0 ||
            static_cast<guint64>(target) <= given->start ||
            (GST_CLOCK_TIME_IS_VALID(given->stop) && static_cast<guint64>(target) >= given->stop))
            return GST_PAD_PROBE_OK;
        GstSegment moved = *given;
        const guint64 start = static_cast<guint64>(target);
        moved.time += start - given->start;
        moved.start = start;
        moved.position = start;
        GstEvent *replaced = gst_event_new_segment(&moved);
        gst_event_set_seqnum(replaced, eventSeqnum);
        gst_event_unref(event);
        GST_PAD_PROBE_INFO_DATA(info) = replaced;
        return GST_PAD_PROBE_OK;
    }
};

namespace {

void watchDecoder(const std::shared_ptr<LandingWatch> &watch, GstElement *element)
{
    if (!IsDecoder(element))
        return;
    const GstPadPtr input(gst_element_get_static_pad(element, "sink"));
    if (!input)
        return;
    AddPadProbe(input.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
                [watch](GstPad *, GstPadProbeInfo *info) { return watch->moveStart(info); });
}

bool isProgramStreamDemuxer(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    const gchar *name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
    return name && std::strcmp(name, "mpegpsdemux") == 0;
}

} // namespace

SeekFromBefore::SeekFromBefore(GstElement *bin) : watch_(std::make_shared<LandingWatch>())
{
    // The handler and the probes hold the watch themselves and go with the
    // bin and its pads.
    if (bin)
        ConnectSignal<void(GstBin *, GstBin *, GstElement *)>(
            bin, "deep-element-added",
            [watch = watch_](GstBin *, GstBin *, GstElement *element) { watchDecoder(watch, element); });
}

bool SeekFromBefore::Needed(GstElement *bin)
{
    return bin && VisitElementsUntil(bin, isProgramStreamDemuxer);
}

gint64 SeekFromBefore::seekFrom(guint32 seqnum, gint64 targetNs)
{
    const std::lock_guard lock(watch_->mutex);
    watch_->seqnum = seqnum;
    watch_->targetNs = targetNs;
    return targetNs > MarginNs ? targetNs - MarginNs : 0;
}
