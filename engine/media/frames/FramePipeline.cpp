#include "engine/media/frames/FramePipeline.h"

#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/FilmLength.h"
#include "engine/media/gst/MediaFileCheck.h"
#include "engine/media/gst/PipelineBus.h"
#include "engine/media/gst/StillPicture.h"
#include "engine/media/gst/StreamingTasks.h"
#include "engine/media/video/FrameImage.h"
#include "engine/media/video/FrameSize.h"

#include <gst/app/gstappsink.h>


#include <algorithm>
#include <thread>

namespace {

// playbin's flag for the picture alone: no sound is decoded, nor subtitles.
constexpr guint PictureOnly = 0x1;

// As a graph's rendering waits for its preroll; a seek decodes from the key
// frame before its moment, which on a 4K film of long groups of pictures
// takes some seconds on a busy processor.
constexpr std::chrono::milliseconds OpenLimit{10000};
constexpr std::chrono::milliseconds SeekLimit{20000};
constexpr int DurationTries = 20;
constexpr std::chrono::milliseconds DurationRetry{25};

// Lands on the key frame before the moment and decodes up to it; the
// decoder passes on the picture shown at the moment first.
// Pictures stepped through to a moment at most: those of the longest run
// from a seek that landed early (MaxSeekBack of 60 frames a second).
constexpr GstClockTime MaxSeekBack = 16 * GST_SECOND;
constexpr int MaxSteps = 16 * 60;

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
    const GCharPtr uri = FileUriOf(path);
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
    seekFromBefore_ = std::make_unique<SeekFromBefore>(playbin_.get());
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
    origin_ = FilmOrigin::Of(playbin_.get());
    seeksLandLate_ = SeekFromBefore::Needed(playbin_.get());
    durationNs_ = queryDuration();
    if (durationNs_)
        durationNs_ = FilmLengthNs(playbin_.get(), *durationNs_, origin_, frameLengthNs());
    setPictureSize(QSize());
    return S_OK;
}

std::optional<gint64> FramePipeline::queryDuration() const
{
    // Some demuxers (MPEG transport streams) know the duration only a
    // moment after the preroll.
    for (int tries = 0; tries < DurationTries; ++tries) {
        gint64 ns = -1;
        if (gst_element_query_duration(playbin_.get(), GST_FORMAT_TIME, &ns) && ns >= 0)
            return ns;
        std::this_thread::sleep_for(DurationRetry);
    }
    return std::nullopt;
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
    if (!playbin_ || ns < 0)
        return {};
    const auto target = static_cast<GstClockTime>(origin_.streamNs(ns));
    const auto start = static_cast<GstClockTime>(origin_.startNs());
    // The decoder gives the picture it lands on the seek's moment as its
    // time, so the seek goes to a little before the moment: the pictures
    // after the landing carry their own times, and the last one starting at
    // or before the moment is the one shown at it.
    const GstClockTime from = target > start + lookBackNs() ? target - lookBackNs() : start;
    Picture shown;
    hr = seekTo(from, shown);
    // Some demuxers land past the moment (MPEG program streams seek by an
    // estimated byte position): the seek starts earlier and earlier until
    // it lands at or before the moment.
    for (GstClockTime back = GST_SECOND; SUCCEEDED(hr) && landedPast(shown, target) && back <= MaxSeekBack;
         back *= 2) {
        const GstClockTime earlier = target > start + back ? target - back : start;
        hr = seekTo(earlier, shown);
        if (earlier == start)
            break;
    }
    // Even a seek to the first picture lands late (a short program stream,
    // whose byte rate the demuxer guesses wrong): the film is read again
    // from its start.
    // A film that begins with sound alone prerolls from its start on the
    // gap before its picture: a moment before the picture shows the first
    // picture, the one the seek to the start landed on, as a cell shows it.
    if (SUCCEEDED(hr) && landedPast(shown, target)) {
        Picture first;
        hr = readFromStart(first);
        if (!first.image.isNull())
            shown = std::move(first);
    }
    for (int stepped = 0; SUCCEEDED(hr) && stepped < MaxSteps && !shown.image.isNull();) {
        // Straight to the picture before the moment's when the frame rate
        // says where that is, then one at a time. (The picture a seek lands
        // on carries a shortened length, from the seek's point on.)
        guint64 count = 1;
        const GstClockTime frameNs = frameLengthNs();
        if (frameNs > 0 && GST_CLOCK_TIME_IS_VALID(shown.time) && shown.time < target)
            count = std::max<guint64>(2, (target - shown.time) / frameNs) - 1;
        Picture next;
        hr = stepForward(count, next);
        stepped += static_cast<int>(count);
        if (SUCCEEDED(hr) && (next.image.isNull() || !GST_CLOCK_TIME_IS_VALID(next.time) || next.time > target))
            break;
        shown = std::move(next);
    }
    if (FAILED(hr))
        return {};
    return shown.image;
}

GstClockTime FramePipeline::frameLengthNs() const
{
    return PictureLengthNs(format_);
}

GstClockTime FramePipeline::lookBackNs() const
{
    // Two pictures' length, or a tenth of a second at a variable rate.
    const GstClockTime frameNs = frameLengthNs();
    return frameNs > 0 ? 2 * frameNs : GST_SECOND / 10;
}

bool FramePipeline::landedPast(const Picture &landed, GstClockTime target)
{
    return !landed.image.isNull() && GST_CLOCK_TIME_IS_VALID(landed.time) && landed.time > target;
}

HRESULT FramePipeline::seekTo(GstClockTime at, Picture &landed)
{
    // What the last seek left on the bus is no answer to this one.
    DrainBus(bus_.get(), [](GstMessage *) {});
    const guint32 seqnum = gst_util_seqnum_next();
    const auto target = static_cast<gint64>(at);
    GstEvent *seek = gst_event_new_seek(1.0, GST_FORMAT_TIME, ExactSeekFlags, GST_SEEK_TYPE_SET,
                                        seeksLandLate_ ? seekFromBefore_->seekFrom(seqnum, target) : target,
                                        GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    gst_event_set_seqnum(seek, seqnum);
    if (!gst_element_send_event(playbin_.get(), seek))
        return E_FAIL;
    const HRESULT hr = waitForPreroll(SeekLimit);
    if (SUCCEEDED(hr))
        landed = prerollPicture();
    return hr;
}

HRESULT FramePipeline::readFromStart(Picture &first)
{
    if (gst_element_set_state(playbin_.get(), GST_STATE_READY) == GST_STATE_CHANGE_FAILURE)
        return E_FAIL;
    DrainBus(bus_.get(), [](GstMessage *) {});
    if (gst_element_set_state(playbin_.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return E_FAIL;
    const HRESULT hr = waitForPreroll(SeekLimit);
    if (SUCCEEDED(hr))
        first = prerollPicture();
    return hr;
}

HRESULT FramePipeline::stepForward(guint64 pictures, Picture &next)
{
    DrainBus(bus_.get(), [](GstMessage *) {});
    if (!gst_element_send_event(playbin_.get(), gst_event_new_step(GST_FORMAT_BUFFERS, pictures, 1.0, TRUE, FALSE)))
        return E_FAIL;
    const HRESULT hr = waitForPreroll(SeekLimit);
    if (SUCCEEDED(hr))
        next = prerollPicture();
    return hr;
}

FramePipeline::Picture FramePipeline::prerollPicture() const
{
    // Null at the end of the picture: the sink prerolled on its end.
    const GstSamplePtr sample(gst_app_sink_try_pull_preroll(GST_APP_SINK(sink_.get()), 0));
    if (!sample)
        return {};
    FrameImage frame = CopyFrameImage(sample.get());
    Picture picture{std::move(frame.image), frame.streamTime};
    if (GstBuffer *buffer = gst_sample_get_buffer(sample.get()))
        picture.duration = GST_BUFFER_DURATION(buffer);
    // A frame scaled before the new size took (it was on its way) is
    // brought to the size asked for here.
    if (!picture.image.isNull() && !pictureSize_.isEmpty() && picture.image.size() != pictureSize_)
        picture.image = picture.image.scaled(pictureSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}
