#include "engine/media/video/VideoSinkBin.h"

#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/video/FrameImage.h"
#include "engine/media/video/FrameMailbox.h"
#include "engine/media/video/FrameSize.h"

#include <gst/app/gstappsink.h>

namespace {

GstFlowReturn leaveSample(GstSample *sample, gpointer mailbox)
{
    if (sample)
        (*static_cast<std::shared_ptr<FrameMailbox> *>(mailbox))->put(GstSamplePtr(sample));
    return GST_FLOW_OK;
}

// A graph prerolls on the first picture after a seek; one far past the
// seek's moment waits for its time while the graph runs.
using picture_timing::PrerollReachNs;

bool farPastSegmentStart(GstSample *sample)
{
    const GstSegment *segment = gst_sample_get_segment(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!segment || !buffer || segment->format != GST_FORMAT_TIME || !GST_BUFFER_PTS_IS_VALID(buffer))
        return false;
    const GstClockTime at = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    return GST_CLOCK_TIME_IS_VALID(at) && GST_CLOCK_DIFF(segment->time, at) > PrerollReachNs;
}

// Paused, the preroll picture is what stays on screen: it is shown however
// far it lands.
bool goingToPlay(GstElement *sink)
{
    GST_OBJECT_LOCK(sink);
    const bool playing = GST_STATE_TARGET(sink) == GST_STATE_PLAYING;
    GST_OBJECT_UNLOCK(sink);
    return playing;
}

GstFlowReturn onNewPreroll(GstAppSink *sink, gpointer mailbox)
{
    GstSamplePtr sample(gst_app_sink_pull_preroll(sink));
    if (!sample || (goingToPlay(GST_ELEMENT(sink)) && farPastSegmentStart(sample.get())))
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
GstPadProbeReturn keepDecoderFormat(GstPad *, GstPadProbeInfo *info)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    return event && GST_EVENT_TYPE(event) == GST_EVENT_RECONFIGURE ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

// A seek's flush reaching the sink: what comes after it belongs to the seek.
GstPadProbeReturn noteFlush(FrameMailbox &mailbox, GstPadProbeInfo *info)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
        mailbox.flushed();
    return GST_PAD_PROBE_OK;
}

void releaseMailbox(gpointer mailbox)
{
    delete static_cast<std::shared_ptr<FrameMailbox> *>(mailbox);
}

GstCapsPtr frameCaps(QSize frame)
{
    return GstCapsPtr(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, FramePixelFormatName(), "width",
                                          G_TYPE_INT, frame.width(), "height", G_TYPE_INT, frame.height(), nullptr));
}

} // namespace

VideoSinkBin::VideoSinkBin(std::shared_ptr<FrameMailbox> mailbox)
{
    GstElementPtr scaler(gst_bin_new("tessaplay-video-scaler"));
    gst_object_ref_sink(scaler.get());
    GstElementPtr deinterlace = MakeElement("deinterlace");
    GstElementPtr convert = MakeElement("videoconvertscale");
    GstElementPtr filter = MakeElement("capsfilter");
    GstElementPtr flip = MakeElement("videoflip");
    GstElementPtr sink = MakeElement("appsink");
    if (!deinterlace || !convert || !filter || !flip || !sink)
        return;

    // Frames marked interlaced are rebuilt from their top field alone: one
    // cheap pass, no frames held back, the frame rate unchanged, and the
    // scaler only ever sees progressive pictures. Progressive frames pass
    // untouched.
    gst_util_set_object_arg(G_OBJECT(deinterlace.get()), "fields", "top");
    gst_util_set_object_arg(G_OBJECT(deinterlace.get()), "method", "linear");

    // The window does the letterboxing: fill the frame, no borders.
    g_object_set(convert.get(), "add-borders", FALSE, nullptr);
    // Nor does the scaler drop the late frames it is given.
    g_object_set(convert.get(), "qos", FALSE, nullptr);
    // Each plane is scaled straight to the window's size: resampling the
    // colour planes to full size first would cost as much again as the
    // scaling and shows no difference in a picture this much smaller.
    gst_util_set_object_arg(G_OBJECT(convert.get()), "chroma-mode", "none");
    // A new size is set from the GUI thread while frames stream: until it is
    // negotiated, the size before it still passes, so a frame already on its
    // way at the old size is not refused (which would stop the stream).
    gst_util_set_object_arg(G_OBJECT(filter.get()), "caps-change-mode", "delayed");
    g_object_set(filter.get(), "caps", frameCaps(FrameSizeForWindow(QSize())).get(), nullptr);
    // Turns the picture as the stream's orientation tag says. It comes after
    // the size is fixed, so a tag that arrives after the first caps only
    // changes what the sink gets, which takes any size.
    gst_util_set_object_arg(G_OBJECT(flip.get()), "video-direction", "auto");
    // Nor does it drop late frames: on a busy table it dropped four in ten
    // of the frames decoded and scaled, even where it turns nothing.
    g_object_set(flip.get(), "qos", FALSE, nullptr);
    g_object_set(sink.get(), "qos", TRUE, "max-lateness", VideoSinkBin::MaxLatenessNs, "drop", TRUE, "max-buffers", 1u,
                 "sync", TRUE, "emit-signals", FALSE, nullptr);

    if (GstPadPtr input{gst_element_get_static_pad(sink.get(), "sink")})
        AddPadProbe(input.get(), GST_PAD_PROBE_TYPE_EVENT_FLUSH,
                    [mailbox](GstPad *, GstPadProbeInfo *info) { return noteFlush(*mailbox, info); });

    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = onNewPreroll;
    callbacks.new_sample = onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, new std::shared_ptr<FrameMailbox>(std::move(mailbox)),
                               releaseMailbox);

    gst_bin_add_many(GST_BIN(scaler.get()), deinterlace.get(), convert.get(), filter.get(), flip.get(), nullptr);
    if (!gst_element_link_many(deinterlace.get(), convert.get(), filter.get(), flip.get(), nullptr))
        return;
    GstPadPtr input(gst_element_get_static_pad(deinterlace.get(), "sink"));
    GstPadPtr output(gst_element_get_static_pad(flip.get(), "src"));
    GstPadPtr scalerInput(gst_element_get_static_pad(convert.get(), "sink"));
    if (!input || !output || !scalerInput ||
        !gst_element_add_pad(scaler.get(), gst_ghost_pad_new("sink", input.get())) ||
        !gst_element_add_pad(scaler.get(), gst_ghost_pad_new("src", output.get())))
        return;
    AddPadProbe(scalerInput.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, keepDecoderFormat);

    capsFilter_ = filter.get();
    scaler_ = std::move(scaler);
    sink_ = std::move(sink);
}

void VideoSinkBin::setFrameSize(QSize window)
{
    // The same size again (a pipeline handed to a window of its old
    // window's size) changes nothing.
    if (sizeSet_ && window == window_)
        return;
    sizeSet_ = true;
    window_ = window;
    applyFrameSize();
}

void VideoSinkBin::setQuarterTurned(bool quarterTurned)
{
    quarterTurned_ = quarterTurned;
    applyFrameSize();
}

void VideoSinkBin::applyFrameSize()
{
    // A new filter caps asks the converter upstream to renegotiate; it
    // scales to the new size from its next frame.
    if (!capsFilter_)
        return;
    const QSize frame = FrameSizeForWindow(window_);
    g_object_set(capsFilter_, "caps", frameCaps(quarterTurned_ ? frame.transposed() : frame).get(), nullptr);
}
