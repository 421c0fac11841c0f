#include "engine/media/video/VideoSinkBin.h"

#include "engine/media/gst/AppSinkCallbacks.h"
#include "engine/media/video/FrameImage.h"
#include "engine/media/video/FrameMailbox.h"
#include "engine/media/video/FrameSize.h"
#include "engine/media/video/UprightScaler.h"


namespace {

GstFlowReturn leaveSample(GstSample *sample, FrameMailbox &mailbox)
{
    if (sample)
        mailbox.put(GstSamplePtr(sample));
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

GstFlowReturn onNewPreroll(GstAppSink *sink, FrameMailbox &mailbox)
{
    GstSamplePtr sample(gst_app_sink_pull_preroll(sink));
    if (!sample || (goingToPlay(GST_ELEMENT(sink)) && farPastSegmentStart(sample.get())))
        return GST_FLOW_OK;
    return leaveSample(sample.release(), mailbox);
}

GstFlowReturn onNewSample(GstAppSink *sink, FrameMailbox &mailbox)
{
    return leaveSample(gst_app_sink_pull_sample(sink), mailbox);
}

} // namespace

VideoSinkBin::VideoSinkBin(std::shared_ptr<FrameMailbox> mailbox)
{
    UprightScaler scaler = MakeUprightScaler("tessaplay-video-scaler", FrameSizeForWindow(QSize()));
    GstElementPtr sink = MakeElement("appsink");
    if (!scaler.bin || !sink)
        return;
    g_object_set(sink.get(), "qos", TRUE, "max-lateness", VideoSinkBin::MaxLatenessNs, "drop", TRUE, "max-buffers", 1u,
                 "sync", TRUE, "emit-signals", FALSE, nullptr);

    input_ = std::make_shared<SinkInputWatch>(sink.get());

    SetAppSinkCallbacks(
        GST_APP_SINK(sink.get()), [mailbox](GstAppSink *target) { return onNewPreroll(target, *mailbox); },
        [mailbox](GstAppSink *target) { return onNewSample(target, *mailbox); });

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
    const QSize frame = FrameSizeForWindow(window_);
    SetScaledSize(scaler_, quarterTurned_ ? frame.transposed() : frame);
}
