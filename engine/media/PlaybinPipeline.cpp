#include "engine/media/PlaybinPipeline.h"

#include "engine/media/AudioSink.h"
#include "engine/media/DecoderSettings.h"
#include "engine/media/FrameMailbox.h"
#include "engine/media/MediaFileCheck.h"
#include "engine/media/MediaTeardown.h"
#include "engine/media/PipelineBus.h"
#include "engine/media/PipelineWorker.h"
#include "engine/media/RenderedFiles.h"
#include "engine/media/SharedTimeLine.h"
#include "engine/media/StillPicture.h"
#include "engine/media/StreamingTasks.h"
#include "engine/media/VideoSinkBin.h"

#include <QFile>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// playbin's GstPlayFlags: render video and audio, volume in software.
constexpr guint PlayVideo = 0x1;
constexpr guint PlayAudio = 0x2;
constexpr guint PlaySoftVolume = 0x10;

// The longest a file may take to preroll; a table builds its graphs one by
// one while the earlier ones already play, so this leaves room for a loaded
// machine.
constexpr std::chrono::milliseconds PrerollLimit{5000};
// A file known to play prerolls on the graph's worker: a busy table may
// take longer there, and nobody waits on the GUI thread.
constexpr GstClockTime BackgroundPrerollLimitNs = 10 * GST_SECOND;

constexpr gint64 NsPerUnit = 100;

// Every seek lands exactly on its target and throws away what was queued.
constexpr auto ExactSeek = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);

// A reference a job for the worker can carry (jobs are copyable).
std::shared_ptr<GstElement> newRef(GstElement *element)
{
    return std::shared_ptr<GstElement>(GST_ELEMENT(gst_object_ref(element)), gst_object_unref);
}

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

PlaybinPipeline::PlaybinPipeline(std::shared_ptr<FrameMailbox> mailbox)
    : mailbox_(std::move(mailbox)), worker_(std::make_unique<PipelineWorker>()),
      seeksMade_(std::make_shared<std::atomic<guint64>>(0)),
      stateChangeFailed_(std::make_shared<std::atomic<bool>>(false)),
      skipping_(std::make_shared<std::atomic<bool>>(false))
{
}

PlaybinPipeline::~PlaybinPipeline()
{
    tearDown();
}

void PlaybinPipeline::tearDown()
{
    rendered_ = false;
    videoSink_.reset();
    bus_.reset();
    // The playbin first; then a sound sink it never took in (a file without
    // sound), which holds its server connection until set to NULL itself.
    std::vector<GstElementPtr> elements;
    for (GstElementPtr *element : {&playbin_, &audioSink_}) {
        if (*element)
            elements.push_back(std::move(*element));
    }
    if (elements.empty())
        return;
    // In place of the calls still waiting for the pipeline: nobody will see
    // what they would do.
    worker_->post([elements = std::make_shared<std::vector<GstElementPtr>>(std::move(elements))]() mutable {
        TearDownLater(std::move(*elements));
    }, PipelineWorker::Kind::Final);
}

HRESULT PlaybinPipeline::render(const QString &path)
{
    if (playbin_ || rendered_)
        return E_UNEXPECTED;
    HRESULT hr = CheckMediaFile(path);
    const std::optional<RenderedFacts> known = SUCCEEDED(hr) ? KnownRenderedFile(path) : std::nullopt;
    if (SUCCEEDED(hr))
        hr = build(path);
    if (SUCCEEDED(hr))
        hr = known ? prerollLater(*known) : preroll();
    if (FAILED(hr)) {
        tearDown();
        return hr;
    }
    if (!known)
        RememberRenderedFile(path, {format_, durationNs_.value_or(-1)});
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
    if (!playbin_ || !videoSink_->scaler() || !videoSink_->sink() || !audioSink_ || !tempo)
        return E_FAIL;

    g_object_set(playbin_.get(), "uri", uri.get(), "flags", PlayVideo | PlayAudio | PlaySoftVolume, "video-filter",
                 videoSink_->scaler(), "video-sink", videoSink_->sink(), "audio-sink", audioSink_.get(),
                 "audio-filter", tempo.get(), nullptr);
    // Every graph runs on the system clock. A sound server's clock stands
    // still after each flushing seek for as long as the server's latency
    // (up to 2 s on a null sink), which would freeze picture and position;
    // the sound sink follows the system clock instead.
    GstClock *clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(playbin_.get()), clock);
    gst_object_unref(clock);
    // The graph sets its base time itself (see changeState and seek), so
    // that graphs seeked together run on the same time line.
    gst_element_set_start_time(playbin_.get(), GST_CLOCK_TIME_NONE);
    TuneDecoders(playbin_.get(), skipping_);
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
    gint64 ns = -1;
    if (gst_element_query_duration(playbin_.get(), GST_FORMAT_TIME, &ns) && ns >= 0)
        durationNs_ = ns;
    return S_OK;
}

HRESULT PlaybinPipeline::prerollLater(const RenderedFacts &known)
{
    format_ = known.format;
    if (known.durationNs >= 0)
        durationNs_ = known.durationNs;
    target_ = GST_STATE_PAUSED;
    // The calls after this one wait on the worker until the preroll is
    // done, as they would have in render; a preroll that fails leaves the
    // graph without picture, as an error during play does.
    worker_->post([playbin = newRef(playbin_.get()), failed = stateChangeFailed_] {
        if (gst_element_set_state(playbin.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
            gst_element_get_state(playbin.get(), nullptr, nullptr, BackgroundPrerollLimitNs) ==
                GST_STATE_CHANGE_FAILURE)
            *failed = true;
    });
    return S_OK;
}

HRESULT PlaybinPipeline::changeState(GstState state)
{
    if (!rendered_)
        return E_UNEXPECTED;
    readBus();
    // A state change the worker could not make may be asked for again.
    if (stateChangeFailed_->exchange(false))
        target_ = GST_STATE_VOID_PENDING;
    // Asking for the state the graph is already in changes nothing (a
    // repeated PAUSED would nudge the reported position).
    if (state == target_)
        return S_OK;
    target_ = state;
    const GstClockTime now = SystemClockNow();
    GstClockTime base = GST_CLOCK_TIME_NONE;
    if (state == GST_STATE_PLAYING) {
        // The running time goes on from where the pause left it.
        base_ = now > pausedRunningNs_ ? now - pausedRunningNs_ : 0;
        base = base_;
    } else {
        pausedRunningNs_ = now > base_ ? now - base_ : 0;
    }
    worker_->post(
        [playbin = newRef(playbin_.get()), failed = stateChangeFailed_, skipping = skipping_, state, base,
         rate = rate_] {
        // Paused while its decoder skips to the next key frame, the graph
        // would preroll on that frame, ahead of where it stands: it seeks
        // back to where it stands instead.
        gint64 standsAt = -1;
        if (state == GST_STATE_PAUSED && *skipping)
            gst_element_query_position(playbin.get(), GST_FORMAT_TIME, &standsAt);
        if (GST_CLOCK_TIME_IS_VALID(base))
            gst_element_set_base_time(playbin.get(), base);
        if (gst_element_set_state(playbin.get(), state) == GST_STATE_CHANGE_FAILURE)
            *failed = true;
        else if (standsAt >= 0)
            gst_element_seek(playbin.get(), rate, GST_FORMAT_TIME, ExactSeek, GST_SEEK_TYPE_SET, standsAt,
                             GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
        },
        PipelineWorker::Kind::State);
    return S_OK;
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
        if (*seeksMade_ < seeksPosted_ ||
            gst_element_get_state(playbin_.get(), nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC) {
            units = nsToUnits(*seekTargetNs_);
            return S_OK;
        }
        seekTargetNs_.reset();
    }
    if (atEnd_ && SUCCEEDED(duration(units))) {
        lastPositionNs_ = *durationNs_;
        return S_OK;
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
    // A flushing seek starts the running time again from 0. While running,
    // the new time line starts now, the same moment for every graph seeked
    // together, so they stay together: one that takes longer to get there
    // skips late frames until it has caught up. (Starting the time line a
    // little ahead to spare those frames made the sound sink's flush hang
    // now and then on the next seek.)
    pausedRunningNs_ = 0;
    GstClockTime base = GST_CLOCK_TIME_NONE;
    if (target_ == GST_STATE_PLAYING) {
        base_ = SharedSeekStart();
        base = base_;
    }
    GstEvent *event = gst_event_new_seek(rate, GST_FORMAT_TIME, ExactSeek, GST_SEEK_TYPE_SET, positionNs,
                                         GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    // The end of the film reached before this seek no longer counts; its
    // message may still be on its way, and carries an older number.
    seekSeqnum_ = gst_event_get_seqnum(event);
    atEnd_ = false;
    const guint64 ticket = ++seeksPosted_;
    // No picture from before the seek once it is asked for.
    const quint64 framesAfter = mailbox_->awaitSeek();
    const std::shared_ptr<GstEvent> seekEvent(event, [](GstEvent *e) { gst_event_unref(e); });
    worker_->post(
        [playbin = newRef(playbin_.get()), made = seeksMade_, mailbox = mailbox_, seekEvent, base, ticket,
         framesAfter] {
            if (GST_CLOCK_TIME_IS_VALID(base))
                gst_element_set_base_time(playbin.get(), base);
            mailbox->seekStarting(framesAfter);
            if (!gst_element_send_event(playbin.get(), gst_event_ref(seekEvent.get())))
                mailbox->seekFailed(framesAfter);
            *made = ticket;
        },
        PipelineWorker::Kind::Seek);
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
                worker_->post([playbin = newRef(playbin_.get())] {
                    gst_element_set_state(playbin.get(), GST_STATE_PAUSED);
                    gst_element_set_state(playbin.get(), GST_STATE_PLAYING);
                });
            }
            break;
        case GST_MESSAGE_LATENCY:
            gst_bin_recalculate_latency(GST_BIN(playbin_.get()));
            break;
        case GST_MESSAGE_EOS:
            if (seekSeqnum_ == 0 || gst_message_get_seqnum(message) == seekSeqnum_)
                atEnd_ = true;
            break;
        default:
            break; // errors during play stop the picture; positions tell the rest
        }
    });
}
