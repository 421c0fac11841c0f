#include "engine/media/VideoSinkBin.h"

#include "engine/media/FrameImage.h"
#include "engine/media/FrameMailbox.h"

#include <gst/app/gstappsink.h>

#include <algorithm>

namespace {

// A frame may come this late and still be shown (what GStreamer's own video
// sinks allow); later ones are dropped.
constexpr gint64 MaxLatenessNs = 20 * GST_MSECOND;
// No window is larger than this; a bigger request is clamped.
constexpr int LargestFrameSide = 8192;

GstFlowReturn leaveSample(GstSample *sample, gpointer mailbox)
{
    if (sample)
        (*static_cast<std::shared_ptr<FrameMailbox> *>(mailbox))->put(GstSamplePtr(sample));
    return GST_FLOW_OK;
}

// A graph prerolls on the first picture after a seek. When that picture
// stands far past the seek's moment (the decoder left out what came between),
// it is not shown now: the sink renders it again when its time comes.
constexpr GstClockTimeDiff PrerollReachNs = 500 * GST_MSECOND;

bool farPastSegmentStart(GstSample *sample)
{
    const GstSegment *segment = gst_sample_get_segment(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!segment || !buffer || segment->format != GST_FORMAT_TIME || !GST_BUFFER_PTS_IS_VALID(buffer))
        return false;
    const GstClockTime at = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    return GST_CLOCK_TIME_IS_VALID(at) && GST_CLOCK_DIFF(segment->time, at) > PrerollReachNs;
}

GstFlowReturn onNewPreroll(GstAppSink *sink, gpointer mailbox)
{
    GstSamplePtr sample(gst_app_sink_pull_preroll(sink));
    if (!sample || farPastSegmentStart(sample.get()))
        return GST_FLOW_OK;
    return leaveSample(sample.release(), mailbox);
}

GstFlowReturn onNewSample(GstAppSink *sink, gpointer mailbox)
{
    return leaveSample(gst_app_sink_pull_sample(sink), mailbox);
}

// The converter takes any picture the decoder gives, so a new frame size
// stops at the converter: the request to renegotiate is not passed on to
// the decoder, which would otherwise set up new buffers each time and copy
// every frame it decodes into them.
GstPadProbeReturn keepDecoderFormat(GstPad *, GstPadProbeInfo *info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    return event && GST_EVENT_TYPE(event) == GST_EVENT_RECONFIGURE ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

// A seek's flush reaching the sink: what comes after it belongs to the seek.
GstPadProbeReturn noteFlush(GstPad *, GstPadProbeInfo *info, gpointer mailbox)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
        (*static_cast<std::shared_ptr<FrameMailbox> *>(mailbox))->flushed();
    return GST_PAD_PROBE_OK;
}

void releaseMailbox(gpointer mailbox)
{
    delete static_cast<std::shared_ptr<FrameMailbox> *>(mailbox);
}

GstCapsPtr frameCaps(QSize pixels)
{
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, FramePixelFormatName(), nullptr);
    if (pixels.isValid()) {
        gst_caps_set_simple(caps, "width", G_TYPE_INT, std::clamp(pixels.width(), 1, LargestFrameSide), "height",
                            G_TYPE_INT, std::clamp(pixels.height(), 1, LargestFrameSide), nullptr);
    }
    return GstCapsPtr(caps);
}

} // namespace

VideoSinkBin::VideoSinkBin(std::shared_ptr<FrameMailbox> mailbox)
{
    GstElementPtr scaler(gst_bin_new("tessaplay-video-scaler"));
    gst_object_ref_sink(scaler.get());
    GstElementPtr convert = MakeElement("videoconvertscale");
    GstElementPtr filter = MakeElement("capsfilter");
    GstElementPtr sink = MakeElement("appsink");
    if (!convert || !filter || !sink)
        return;

    // The window does the letterboxing: fill the frame, no borders.
    g_object_set(convert.get(), "add-borders", FALSE, nullptr);
    // Each plane is scaled straight to the window's size: resampling the
    // colour planes to full size first would cost as much again as the
    // scaling and shows no difference in a picture this much smaller.
    gst_util_set_object_arg(G_OBJECT(convert.get()), "chroma-mode", "none");
    g_object_set(filter.get(), "caps", frameCaps(QSize()).get(), nullptr);
    g_object_set(sink.get(), "qos", TRUE, "max-lateness", MaxLatenessNs, "drop", TRUE, "max-buffers", 1u,
                 "sync", TRUE, "emit-signals", FALSE, nullptr);

    if (GstPadPtr input{gst_element_get_static_pad(sink.get(), "sink")})
        gst_pad_add_probe(input.get(), GST_PAD_PROBE_TYPE_EVENT_FLUSH, noteFlush, new std::shared_ptr<FrameMailbox>(mailbox),
                          releaseMailbox);

    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = onNewPreroll;
    callbacks.new_sample = onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, new std::shared_ptr<FrameMailbox>(std::move(mailbox)),
                               releaseMailbox);

    gst_bin_add_many(GST_BIN(scaler.get()), convert.get(), filter.get(), nullptr);
    if (!gst_element_link(convert.get(), filter.get()))
        return;
    GstPadPtr target(gst_element_get_static_pad(convert.get(), "sink"));
    GstPadPtr output(gst_element_get_static_pad(filter.get(), "src"));
    if (!target || !output || !gst_element_add_pad(scaler.get(), gst_ghost_pad_new("sink", target.get())) ||
        !gst_element_add_pad(scaler.get(), gst_ghost_pad_new("src", output.get())))
        return;
    gst_pad_add_probe(target.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, keepDecoderFormat, nullptr, nullptr);

    capsFilter_ = filter.get();
    scaler_ = std::move(scaler);
    sink_ = std::move(sink);
}

void VideoSinkBin::setFrameSize(QSize pixels)
{
    // A new filter caps asks the converter upstream to renegotiate; it
    // scales to the new size from its next frame.
    if (capsFilter_)
        g_object_set(capsFilter_, "caps", frameCaps(pixels).get(), nullptr);
}
