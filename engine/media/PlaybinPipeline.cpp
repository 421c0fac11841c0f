#include "engine/media/PlaybinPipeline.h"

#include "engine/media/AudioSink.h"
#include "engine/media/DecoderThreads.h"
#include "engine/media/FrameMailbox.h"
#include "engine/media/MediaFileCheck.h"
#include "engine/media/MediaTeardown.h"
#include "engine/media/PipelineBus.h"
#include "engine/media/StillPicture.h"
#include "engine/media/StreamingTasks.h"
#include "engine/media/VideoSinkBin.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace {

// playbin's GstPlayFlags: render video and audio, volume in software.
constexpr guint PlayVideo = 0x1;
constexpr guint PlayAudio = 0x2;
constexpr guint PlaySoftVolume = 0x10;

// The longest a file may take to preroll; a table builds its graphs one by
// one while the earlier ones already play, so this leaves room for a loaded
// machine.
constexpr std::chrono::milliseconds PrerollLimit{5000};

constexpr gint64 NsPerUnit = 100;

LONGLONG nsToUnits(gint64 ns)
{
    return ns > 0 ? ns / NsPerUnit : 0;
}

gint64 unitsToNs(LONGLONG units)
{
    constexpr LONGLONG largest = std::numeric_limits<gint64>::max() / NsPerUnit;
    return units <= 0 ? 0 : (units >= largest ? largest * NsPerUnit : units * NsPerUnit);
}

} // namespace

PlaybinPipeline::PlaybinPipeline(std::shared_ptr<FrameMailbox> mailbox) : mailbox_(std::move(mailbox)) {}

PlaybinPipeline::~PlaybinPipeline()
{
    tearDown();
}

void PlaybinPipeline::tearDown()
{
    rendered_ = false;
    videoSink_.reset();
    bus_.reset();
    if (!playbin_)
        return;
    std::vector<GstElementPtr> elements;
    elements.push_back(std::move(playbin_));
    // A sink the playbin never took in (a file without sound) still holds
    // its server connection until it is set to NULL itself.
    if (audioSink_)
        elements.push_back(std::move(audioSink_));
    TearDownLater(std::move(elements));
}

HRESULT PlaybinPipeline::render(const QString &path)
{
    if (playbin_ || rendered_)
        return E_UNEXPECTED;
    HRESULT hr = CheckMediaFile(path);
    if (SUCCEEDED(hr))
        hr = build(path);
    if (SUCCEEDED(hr))
        hr = preroll();
    if (FAILED(hr)) {
        tearDown();
        return hr;
    }
    rendered_ = true;
    return S_OK;
}

HRESULT PlaybinPipeline::build(const QString &path)
{
    GError *rawError = nullptr;
    const GCharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &rawError));
    const GErrorPtr error(rawError);
    if (!uri)
        return VFW_E_NOT_FOUND;

    playbin_ = MakeElement("playbin");
    videoSink_ = std::make_unique<VideoSinkBin>(mailbox_);
    videoSink_->setFrameSize(frameSize_);
    audioSink_ = MakeAudioSink();
    // Keeps the pitch when the rate changes.
    const GstElementPtr tempo = MakeElement("scaletempo");
    if (!playbin_ || !videoSink_->element() || !audioSink_ || !tempo)
        return E_FAIL;

    g_object_set(playbin_.get(), "uri", uri.get(), "flags", PlayVideo | PlayAudio | PlaySoftVolume, "video-sink",
                 videoSink_->element(), "audio-sink", audioSink_.get(), "audio-filter", tempo.get(), nullptr);
    // Every graph runs on the system clock. A sound server's clock stands
    // still after each flushing seek for as long as the server's latency
    // (up to 2 s on a null sink), which would freeze picture and position;
    // the sound sink follows the system clock instead.
    GstClock *clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(playbin_.get()), clock);
    gst_object_unref(clock);
    LimitDecoderThreads(playbin_.get());
    bus_.reset(gst_element_get_bus(playbin_.get()));
    KeepOnlyGraphMessages(bus_.get());
    return S_OK;
}

HRESULT PlaybinPipeline::preroll()
{
    target_ = GST_STATE_PAUSED;
    const GstStateChangeReturn change = gst_element_set_state(playbin_.get(), GST_STATE_PAUSED);
    HRESULT hr = S_OK;
    if (change == GST_STATE_CHANGE_FAILURE) {
        // The error message says why; it may have been posted already.
        hr = PendingBusError(bus_.get());
        return FAILED(hr) ? hr : E_FAIL;
    }
    GstElement *playbin = playbin_.get();
    hr = change == GST_STATE_CHANGE_ASYNC
             ? WaitForPreroll(bus_.get(), PrerollLimit, [playbin] { return AnyStreamingTaskRunning(playbin); })
             : PendingBusError(bus_.get());
    if (FAILED(hr))
        return hr;
    if (DecodedStreamCount(playbin_.get()) == 0 || IsStillPicture(playbin_.get()))
        return VFW_E_UNSUPPORTED_STREAM;
    format_ = ReadVideoFormat(playbin_.get());
    return S_OK;
}

HRESULT PlaybinPipeline::changeState(GstState state)
{
    if (!rendered_)
        return E_UNEXPECTED;
    readBus();
    // Asking for the state the graph is already in changes nothing (a
    // repeated PAUSED would nudge the reported position).
    if (state == target_)
        return S_OK;
    target_ = state;
    switch (gst_element_set_state(playbin_.get(), state)) {
    case GST_STATE_CHANGE_FAILURE:
        return E_FAIL;
    case GST_STATE_CHANGE_ASYNC:
        return S_FALSE; // under way
    default:
        return S_OK;
    }
}

HRESULT PlaybinPipeline::run()
{
    return changeState(GST_STATE_PLAYING);
}

HRESULT PlaybinPipeline::pause()
{
    return changeState(GST_STATE_PAUSED);
}

HRESULT PlaybinPipeline::stop()
{
    // Stopping what never rendered is nothing to do.
    return rendered_ ? changeState(GST_STATE_PAUSED) : S_OK;
}

HRESULT PlaybinPipeline::duration(LONGLONG &units)
{
    units = 0;
    if (!rendered_)
        return E_UNEXPECTED;
    gint64 ns = -1;
    if (gst_element_query_duration(playbin_.get(), GST_FORMAT_TIME, &ns) && ns >= 0)
        durationNs_ = ns;
    if (!durationNs_)
        return E_FAIL;
    units = nsToUnits(*durationNs_);
    return S_OK;
}

HRESULT PlaybinPipeline::position(LONGLONG &units)
{
    units = 0;
    if (!rendered_)
        return E_UNEXPECTED;
    readBus();
    if (seekTargetNs_) {
        if (gst_element_get_state(playbin_.get(), nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC) {
            units = nsToUnits(*seekTargetNs_);
            return S_OK;
        }
        seekTargetNs_.reset();
    }
    gint64 ns = -1;
    if (gst_element_query_position(playbin_.get(), GST_FORMAT_TIME, &ns) && ns >= 0)
        lastPositionNs_ = ns;
    units = nsToUnits(lastPositionNs_);
    return S_OK;
}

HRESULT PlaybinPipeline::seekTo(LONGLONG units)
{
    if (!rendered_)
        return E_UNEXPECTED;
    gint64 ns = unitsToNs(units);
    LONGLONG length = 0;
    if (SUCCEEDED(duration(length)) && durationNs_ && ns > *durationNs_)
        ns = *durationNs_;
    return seek(rate_, ns);
}

HRESULT PlaybinPipeline::setRate(double rate)
{
    if (!std::isfinite(rate) || rate <= 0.0)
        return E_INVALIDARG;
    if (!rendered_)
        return E_UNEXPECTED;
    if (rate == rate_)
        return S_OK;
    // A new segment with the new rate from where the film is now; the
    // instant-rate-change flag is not used, it misbehaves with pulsesink.
    LONGLONG here = 0;
    position(here);
    const HRESULT hr = seek(rate, unitsToNs(here));
    if (SUCCEEDED(hr))
        rate_ = rate;
    return hr;
}

HRESULT PlaybinPipeline::seek(double rate, gint64 positionNs)
{
    readBus();
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(playbin_.get(), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, positionNs,
                          GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
        return E_FAIL;
    seekTargetNs_ = positionNs;
    lastPositionNs_ = positionNs;
    return S_OK;
}

void PlaybinPipeline::setFrameSize(QSize pixels)
{
    frameSize_ = pixels;
    if (videoSink_)
        videoSink_->setFrameSize(pixels);
}

void PlaybinPipeline::readBus()
{
    if (!bus_)
        return;
    DrainBus(bus_.get(), [this](GstMessage *message) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_CLOCK_LOST:
            // The clock's provider went away: a round through PAUSED picks a
            // new one.
            if (target_ == GST_STATE_PLAYING) {
                gst_element_set_state(playbin_.get(), GST_STATE_PAUSED);
                gst_element_set_state(playbin_.get(), GST_STATE_PLAYING);
            }
            break;
        case GST_MESSAGE_LATENCY:
            gst_bin_recalculate_latency(GST_BIN(playbin_.get()));
            break;
        default:
            break; // errors during play stop the picture; positions tell the rest
        }
    });
}
