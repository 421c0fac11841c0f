#include "engine/media/frames/FramePipeline.h"

#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/MediaFileCheck.h"
#include "engine/media/gst/PipelineBus.h"
#include "engine/media/gst/StillPicture.h"
#include "engine/media/gst/StreamingTasks.h"
#include "engine/media/video/FrameImage.h"
#include "engine/media/video/FrameSize.h"

#include <gst/app/gstappsink.h>

#include <QFile>

namespace {

// playbin's flag for the picture alone: no sound is decoded, nor subtitles.
constexpr guint PictureOnly = 0x1;

// As a graph's rendering waits for its preroll; a seek decodes from the key
// frame before its moment, which on a 4K film of long groups of pictures
// takes some seconds on a busy processor.
constexpr std::chrono::milliseconds OpenLimit{10000};
constexpr std::chrono::milliseconds SeekLimit{20000};

// Lands on the key frame before the moment and decodes up to it; the
// decoder passes on the picture shown at the moment first.
constexpr auto ExactSeekFlags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);

} // namespace

FramePipeline::~FramePipeline()
{
    if (playbin_)
        gst_element_set_state(playbin_.get(), GST_STATE_NULL);
}

HRESULT FramePipeline::open(const QString &path, int decoderThreads)
{
    if (playbin_)
        return E_UNEXPECTED;
    if (const HRESULT checked = CheckMediaFile(path); FAILED(checked))
        return checked;
    GError *rawError = nullptr;
    const GCharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &rawError));
    const GErrorPtr error(rawError);
    if (!uri)
        return VFW_E_NOT_FOUND;

    playbin_ = MakeElement("playbin");
    sink_ = MakeElement("appsink");
    // No sound is decoded, but playbin would still open the desktop's sound
    // output for its sink unless given one.
    GstElementPtr silence = MakeElement("fakesink");
    scaler_ = MakeUprightScaler("tessaplay-frame-scaler", FrameSizeForWindow(QSize()));
    if (!playbin_ || !sink_ || !scaler_.bin || !silence)
        return E_FAIL;
    // Every picture is taken from the preroll; none waits for a clock.
    g_object_set(sink_.get(), "sync", FALSE, "qos", FALSE, "max-buffers", 1u, "drop", FALSE, "emit-signals", FALSE,
                 nullptr);
    g_object_set(playbin_.get(), "uri", uri.get(), "flags", PictureOnly, "video-filter", scaler_.bin.get(), "video-sink",
                 sink_.get(), "audio-sink", silence.get(), nullptr);
    if (decoderThreads == 1)
        LimitDecoderThreads(playbin_.get());
    bus_.reset(gst_element_get_bus(playbin_.get()));
    KeepOnlyGraphMessages(bus_.get());

    if (gst_element_set_state(playbin_.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        const HRESULT hr = PendingBusError(bus_.get());
        return FAILED(hr) ? hr : E_FAIL;
    }
    if (const HRESULT hr = waitForPreroll(OpenLimit); FAILED(hr))
        return hr;
    if (!HasDecodedVideo(playbin_.get()) || IsStillPicture(playbin_.get()))
        return VFW_E_UNSUPPORTED_STREAM;
    format_ = ReadVideoFormat(playbin_.get());
    if (format_.width <= 0 || format_.height <= 0)
        return VFW_E_UNSUPPORTED_STREAM;
    gint64 ns = -1;
    if (gst_element_query_duration(playbin_.get(), GST_FORMAT_TIME, &ns) && ns >= 0)
        durationNs_ = ns;
    setPictureSize(QSize());
    return S_OK;
}

HRESULT FramePipeline::waitForPreroll(std::chrono::milliseconds limit)
{
    GstElement *playbin = playbin_.get();
    return WaitForPreroll(bus_.get(), limit, [playbin] { return AnyStreamingTaskRunning(playbin); });
}

void FramePipeline::setPictureSize(QSize shown)
{
    pictureSize_ = shown.isEmpty() ? QSize(static_cast<int>(format_.width), static_cast<int>(format_.height)) : shown;
    const QSize frame = FrameSizeForWindow(pictureSize_);
    SetScaledSize(scaler_, format_.quarterTurned ? frame.transposed() : frame);
}

QImage FramePipeline::pictureAt(gint64 ns, HRESULT &hr)
{
    hr = E_UNEXPECTED;
    if (!playbin_)
        return {};
    // What the last seek left on the bus is no answer to this one.
    DrainBus(bus_.get(), [](GstMessage *) {});
    if (!gst_element_seek(playbin_.get(), 1.0, GST_FORMAT_TIME, ExactSeekFlags, GST_SEEK_TYPE_SET, ns,
                          GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE)) {
        hr = E_FAIL;
        return {};
    }
    hr = waitForPreroll(SeekLimit);
    if (FAILED(hr))
        return {};
    return prerollPicture();
}

QImage FramePipeline::prerollPicture()
{
    // Null at the end of the picture: the sink prerolled on its end.
    const GstSamplePtr sample(gst_app_sink_try_pull_preroll(GST_APP_SINK(sink_.get()), 0));
    if (!sample)
        return {};
    QImage picture = CopyFrameImage(sample.get()).image;
    // A frame scaled before the new size took (it was on its way) is
    // brought to the size asked for here.
    if (!picture.isNull() && picture.size() != pictureSize_)
        picture = picture.scaled(pictureSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}
