#include "engine/media/gst/PlaybinPipeline.h"

#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/FilmLength.h"
#include "engine/media/gst/LateFrameSkipper.h"
#include "engine/media/gst/MediaFileCheck.h"
#include "engine/media/gst/MediaLog.h"
#include "engine/media/gst/MediaTeardown.h"
#include "engine/media/gst/PipelineBus.h"
#include "engine/media/gst/PipelineWorker.h"
#include "engine/media/gst/PlaybackTimeLine.h"
#include "engine/media/gst/PrerollTimings.h"
#include "engine/media/gst/PrerolledSeek.h"
#include "engine/media/gst/RateSwitch.h"
#include "engine/media/gst/RenderedFiles.h"
#include "engine/media/gst/SeekFromBefore.h"
#include "engine/media/gst/SeekGeneration.h"
#include "engine/media/gst/SinkInputWatch.h"
#include "engine/media/gst/SharedTimeLine.h"
#include "engine/media/gst/StillPicture.h"
#include "engine/media/gst/StreamingPriority.h"
#include "engine/media/gst/StreamingTasks.h"
#include "engine/media/gst/ThreadHeaps.h"
#include "engine/media/pulse/AudioSink.h"
#include "engine/media/video/FilmDamage.h"
#include "engine/media/video/FrameMailbox.h"
#include "engine/media/video/VideoEndWatch.h"
#include "engine/media/video/VideoSinkBin.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// playbin's GstPlayFlags: render video and audio, volume in software.
constexpr guint PlayVideo = 0x1;
constexpr guint PlayAudio = 0x2;
constexpr guint PlaySoftVolume = 0x10;

using preroll_timing::BackgroundPrerollLimitNs;
using preroll_timing::PrerollLimit;

// A reference a job for the worker can carry (jobs are copyable).
GstRef<GstElement> newRef(GstElement *element)
{
    return GstRef<GstElement>::share(element);
}

// Where the streams stand now, if they say.
std::optional<gint64> StreamsPosition(GstElement *playbin)
{
    gint64 ns = -1;
    if (!gst_element_query_position(playbin, GST_FORMAT_TIME, &ns) || ns < 0)
        return std::nullopt;
    return ns;
}

// Paused while skipping to the next key frame, the graph would preroll on
// that frame, ahead of where it stood: it seeks back there (the pictures
// the skip left out are gone, so the decoder must start again from a key
// frame before it). The pause's own transition, on the worker.
void PrerollWhereItStood(GstElement *playbin, double rate, GstSeekFlags exact, gint64 ns)
{
    gst_element_seek(playbin, rate, GST_FORMAT_TIME, exact, GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_NONE,
                     GST_CLOCK_TIME_NONE);
}

} // namespace

PlaybinPipeline::PlaybinPipeline(std::shared_ptr<FrameMailbox> mailbox)
    : mailbox_(std::move(mailbox)), worker_(std::make_unique<PipelineWorker>()),
      seeks_(std::make_shared<SeekGeneration>()),
      stateChangeFailed_(std::make_shared<std::atomic<bool>>(false)),
      prerollingLater_(std::make_shared<std::atomic<bool>>(false)),
      catchUp_(std::make_shared<CatchUpState>()), rateSwitch_(std::make_shared<RateSwitch>()),
      timeLine_(SharedTimeLine::OutsideTables())
{
    mailbox_->followSeeks(seeks_);
}

PlaybinPipeline::~PlaybinPipeline()
{
    tearDown();
}

bool PlaybinPipeline::allSeeksMade() const
{
    return seeks_->allMade();
}

guint64 PlaybinPipeline::newestSeek() const
{
    return seeks_->asked();
}

void PlaybinPipeline::logChange(const char *what, const char *from, const char *to) const
{
    qCDebug(lcMedia).nospace().noquote() << QFileInfo(path_).fileName() << " (" << static_cast<const void *>(this)
                                         << "): " << what << from << " -> " << to << ", seek " << seeks_->asked()
                                         << ", line " << LogTime(timeLineNs());
}

void PlaybinPipeline::enter(PipelinePhase phase)
{
    if (phase == phase_)
        return;
    logChange("", PhaseName(phase_), PhaseName(phase));
    phase_ = phase;
}

void PlaybinPipeline::setLine(PipelineLine line)
{
    if (line == line_)
        return;
    logChange("line ", LineName(line_), LineName(line));
    line_ = line;
    // A standing cell is not late, whatever its sink thinks: its lateness
    // reports are kept from its decoder until the line goes on.
    catchUp_->lineStands = line == PipelineLine::Standing;
}

void PlaybinPipeline::tearDown()
{
    enter(PipelinePhase::Empty);
    place_.gone();
    videoSink_.reset();
    soundInput_.reset();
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
    if (playbin_ || rendered())
        return E_UNEXPECTED;
    const std::optional<RenderProblem> fileProblem = MediaFileProblem(path);
    diagnosis_.noteFile(fileProblem);
    HRESULT hr = MediaFileProblemCode(fileProblem);
    const std::optional<RenderedFacts> known = SUCCEEDED(hr) ? KnownRenderedFile(path) : std::nullopt;
    if (SUCCEEDED(hr)) {
        place_.decoding(true);
        hr = build(path);
    }
    if (SUCCEEDED(hr))
        hr = known ? prerollLater(*known) : preroll();
    if (FAILED(hr)) {
        ReportRenderFailure(diagnosis_.failure(hr));
        tearDown();
        return hr;
    }
    if (!known)
        RememberRenderedFile(path, {format_, durationNs_.value_or(-1), origin_, seeksLandLate_});
    path_ = path;
    mailbox_->setFilm(origin_, FilmDamageOf(path));
    // The orientation is known now, from this preroll or the one remembered.
    videoSink_->setQuarterTurned(format_.quarterTurned);
    enter(PipelinePhase::Landed);
    return S_OK;
}

HRESULT PlaybinPipeline::build(const QString &path)
{
    const GCharPtr uri = FileUriOf(path);
    if (!uri)
        return VFW_E_NOT_FOUND;

    playbin_ = MakeElement("playbin");
    if (playbin_)
        worker_->watch(playbin_.get(), uri.get());
    videoSink_ = std::make_unique<VideoSinkBin>(mailbox_);
    videoSink_->setFrameSize(frameSize_);
    audioSink_ = MakeAudioSink();
    SetServerLevel(audioSink_.get(), soundLevel_);
    const GstPadPtr soundInput = TempoInput(audioSink_.get());
    if (!playbin_ || !videoSink_->scaler() || !videoSink_->sink() || !audioSink_ || !soundInput)
        return E_FAIL;

    g_object_set(playbin_.get(), "uri", uri.get(), "flags", PlayVideo | PlayAudio | PlaySoftVolume, "video-filter",
                 videoSink_->scaler(), "video-sink", videoSink_->sink(), "audio-sink", audioSink_.get(), nullptr);
    // Every graph runs on the system clock. A sound server's clock stands
    // still after each flushing seek for as long as the server's latency
    // (up to 2 s on a null sink), which would freeze picture and position;
    // the sound sink follows the system clock instead.
    const auto clock = GstRef<GstClock>::adopt(gst_system_clock_obtain());
    gst_pipeline_use_clock(GST_PIPELINE(playbin_.get()), clock.get());
    // The graph sets its base time itself (see changeState and seek), so
    // that graphs seeked together run on the same time line.
    gst_element_set_start_time(playbin_.get(), GST_CLOCK_TIME_NONE);
    // Before the decoders' own tuning: the key-frame skip rule then judges
    // each picture by the segment a rate change has just given it.
    RateSwitch::watchDecoders(playbin_.get(), rateSwitch_);
    rateSwitch_->watchInput(soundInput.get());
    TuneDecoders(playbin_.get(), catchUp_);
    seekFromBefore_ = std::make_unique<SeekFromBefore>(playbin_.get());
    // The rules on the sinks' inputs, one watch each (the picture sink's
    // comes with it, the mailbox's flush rule first).
    soundInput_ = std::make_shared<SinkInputWatch>(audioSink_.get());
    SinkInputWatch &pictureInput = *videoSink_->input();
    EndSeeksAtTheirFlush(pictureInput, seeks_);
    KeepLatenessReportsWhileLineStands(pictureInput, catchUp_);
    ShowKeyFramesTooLateForTheSink(pictureInput, playbin_.get(), VideoSinkBin::MaxLatenessNs, catchUp_, showAtOnce());
    BlankWhenVideoEndsEarly(&pictureInput, soundInput_.get(), mailbox_);
    bus_.reset(gst_element_get_bus(playbin_.get()));
    // A failed pipeline's last picture is from another moment at once.
    KeepOnlyGraphMessages(bus_.get(), [mailbox = mailbox_] { mailbox->blankDamaged(); });
    return S_OK;
}

void PlaybinPipeline::setSoundLevel(double gain)
{
    soundLevel_ = gain;
    SetServerLevel(audioSink_.get(), gain);
}

std::function<void(GstSamplePtr)> PlaybinPipeline::showAtOnce() const
{
    return [mailbox = mailbox_](GstSamplePtr picture) { mailbox->put(std::move(picture)); };
}

HRESULT PlaybinPipeline::preroll()
{
    const MessageSeen diagnose = [this](GstMessage *message) { diagnosis_.note(message); };
    setLine(PipelineLine::Paused);
    const GstStateChangeReturn change = gst_element_set_state(playbin_.get(), GST_STATE_PAUSED);
    HRESULT hr = S_OK;
    if (change == GST_STATE_CHANGE_FAILURE) {
        // The error message says why; it may have been posted already.
        hr = PendingBusError(bus_.get(), diagnose);
        return FAILED(hr) ? hr : E_FAIL;
    }
    GstElement *playbin = playbin_.get();
    hr = change == GST_STATE_CHANGE_ASYNC
             ? WaitForPreroll(bus_.get(), PrerollLimit, [playbin] { return AnyStreamingTaskRunning(playbin); }, diagnose)
             : PendingBusError(bus_.get(), diagnose);
    if (FAILED(hr))
        return hr;
    // A film has a picture: sound alone, like a still picture, is not one.
    if (!HasDecodedVideo(playbin_.get()) || IsStillPicture(playbin_.get())) {
        diagnosis_.noteNoVideo();
        return VFW_E_UNSUPPORTED_STREAM;
    }
    format_ = ReadVideoFormat(playbin_.get());
    origin_ = std::make_shared<const FilmOrigin>(FilmOrigin::Of(playbin_.get()));
    seeksLandLate_ = SeekFromBefore::Needed(playbin_.get());
    gint64 ns = -1;
    if (gst_element_query_duration(playbin_.get(), GST_FORMAT_TIME, &ns) && ns >= 0)
        durationNs_ = FilmLengthNs(playbin_.get(), ns, *origin_, PictureLengthNs(format_));
    return S_OK;
}

HRESULT PlaybinPipeline::prerollLater(const RenderedFacts &known)
{
    format_ = known.format;
    if (known.origin)
        origin_ = known.origin;
    seeksLandLate_ = known.seeksLandLate;
    if (known.durationNs >= 0)
        durationNs_ = known.durationNs;
    setLine(PipelineLine::Paused);
    // The calls after this one wait on the worker until the preroll is
    // done, as they would have in render; a preroll that fails leaves the
    // graph without picture, as an error during play does.
    *prerollingLater_ = true;
    worker_->startAfterEventLoop(preroll_timing::BackgroundPrerollStartsAtMost);
    worker_->post([playbin = newRef(playbin_.get()), failed = stateChangeFailed_, prerolling = prerollingLater_] {
        // Below the GUI thread, as the streaming threads it starts: a 6 x 6
        // table's 35 prerolls start together once the opening is done, and
        // at the GUI thread's own priority they held up its timer and its
        // table's start (Timer1 up to 60-110 ms late on two cores, 14 ms at
        // most below it). The thread stays so until its queue runs dry.
        LowerOwnThreadPriority(StreamingThreadNice);
        if (gst_element_set_state(playbin.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
            gst_element_get_state(playbin.get(), nullptr, nullptr, BackgroundPrerollLimitNs) ==
                GST_STATE_CHANGE_FAILURE)
            *failed = true;
        *prerolling = false;
    });
    return S_OK;
}

HRESULT PlaybinPipeline::changeState(GstState state, std::optional<gint64> shownNs)
{
    if (!rendered())
        return E_UNEXPECTED;
    readBus();
    // Asking for the state the graph is already in changes nothing (a
    // repeated PAUSED would nudge the reported position).
    if (state == AskedState(line_))
        return S_OK;
    // Paused while waiting to start, the graph stands at its target.
    startFromTarget();
    // A seek that landed long ago is forgotten now: the state change keeps
    // the pipeline busy for a while, which reads as the seek's preroll, and
    // the position would go back to the seek's target (a middle click after
    // a loop opened the cell's start offset instead of its picture).
    const bool seekPending = awaitsLanding() || phase_ == PipelinePhase::Retried;
    pausedAtPictureNs_.reset();
    if (state != GST_STATE_PLAYING && line_ != PipelineLine::Paused && !seekPending)
        pausedAtPictureNs_ = shownNs;
    setLine(state == GST_STATE_PLAYING ? PipelineLine::Playing : PipelineLine::Paused);
    const GstClockTime now = SystemClockNow();
    GstClockTime base = GST_CLOCK_TIME_NONE;
    if (state == GST_STATE_PLAYING) {
        // The running time goes on from where the pause left it.
        base_ = now > pausedRunningNs_ ? now - pausedRunningNs_ : 0;
        base = base_;
    } else {
        pausedRunningNs_ = now > base_ ? now - base_ : 0;
    }
    // A parked pipeline moves on its time line alone.
    if (phase_ == PipelinePhase::Parked)
        return S_OK;
    worker_->post(
        [playbin = newRef(playbin_.get()), failed = stateChangeFailed_, catchUp = catchUp_, state, base,
         rate = rate_] {
            // A pause while the decoder's input skips is a transition of its
            // own: read where the streams stand before the state changes.
            const std::optional<gint64> prerollAt =
                state == GST_STATE_PAUSED && catchUp->skipping ? StreamsPosition(playbin.get()) : std::nullopt;
            if (GST_CLOCK_TIME_IS_VALID(base))
                gst_element_set_base_time(playbin.get(), base);
            if (gst_element_set_state(playbin.get(), state) == GST_STATE_CHANGE_FAILURE)
                *failed = true;
            else if (prerollAt)
                PrerollWhereItStood(playbin.get(), rate, ExactSeek, *prerollAt);
        },
        PipelineWorker::Kind::State);
    return S_OK;
}

HRESULT PlaybinPipeline::run()
{
    if (rendered() && phase_ != PipelinePhase::Parked)
        place_.decoding(true);
    return changeState(GST_STATE_PLAYING);
}

HRESULT PlaybinPipeline::pause(std::optional<gint64> shownNs)
{
    if (rendered())
        place_.decoding(false);
    return changeState(GST_STATE_PAUSED, shownNs);
}

HRESULT PlaybinPipeline::stop()
{
    if (rendered())
        place_.decoding(false);
    // Stopping what never rendered is nothing to do.
    return rendered() ? changeState(GST_STATE_PAUSED) : S_OK;
}

HRESULT PlaybinPipeline::durationNs(gint64 &length)
{
    length = 0;
    if (!rendered())
        return E_UNEXPECTED;
    gint64 ns = -1;
    // A stream whose length is its pictures' knows it from the preroll on
    // (FilmLength.h); the container's estimate would cut it short again. A
    // known film's length is the first cell's while its own preroll runs.
    const bool kept = durationNs_ && (seeksLandLate_ || *prerollingLater_);
    if (!kept && gst_element_query_duration(playbin_.get(), GST_FORMAT_TIME, &ns) && ns >= 0)
        durationNs_ = ns;
    if (!durationNs_)
        return E_FAIL;
    length = *durationNs_;
    return S_OK;
}

HRESULT PlaybinPipeline::positionNs(gint64 &at)
{
    at = 0;
    if (!rendered())
        return E_UNEXPECTED;
    readBus();
    switch (phase_) {
    case PipelinePhase::Empty:
        return E_UNEXPECTED;
    case PipelinePhase::Parked:
    case PipelinePhase::Retried:
        lastPositionNs_ = timeLineNs();
        break;
    case PipelinePhase::DataEnded:
    case PipelinePhase::DataEndedWhileSeeking:
        // Wherever the last picture or sound stopped, up to the duration;
        // without one, as though the data went on.
        if (durationNs_) {
            lastPositionNs_ = timeLineNs();
            break;
        }
        [[fallthrough]];
    case PipelinePhase::Seeking:
    case PipelinePhase::Landed:
        if (awaitsLanding()) {
            at = filmNs(seekTargetNs_);
            return S_OK;
        }
        // On a playing line the position goes forward from where the seek
        // or hand-over put it, as its time line does: streams that landed on
        // an earlier key frame, or whose pictures fell behind, do not take
        // it back (the table's progress would go back, or below 0).
        lastPositionNs_ = line_ == PipelineLine::Playing ? std::max(streamsPositionNs(), lastPositionNs_)
                                                        : streamsPositionNs();
        break;
    }
    at = filmNs(lastPositionNs_);
    return S_OK;
}

bool PlaybinPipeline::awaitsLanding()
{
    if (phase_ != PipelinePhase::Seeking && phase_ != PipelinePhase::DataEndedWhileSeeking)
        return false;
    // Standing, the sinks would say where the clock puts them.
    if (line_ == PipelineLine::Standing || !allSeeksMade() ||
        gst_element_get_state(playbin_.get(), nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC)
        return true;
    enter(phase_ == PipelinePhase::Seeking ? PipelinePhase::Landed : PipelinePhase::DataEnded);
    return false;
}

gint64 PlaybinPipeline::streamsPositionNs()
{
    // A rate change not all streams have taken yet (a busy decoder takes it
    // with its next picture, which may be a key frame away): where the time
    // line is, which is where they go on from, as a seek under way reports
    // its target.
    if (rateSwitch_->pending())
        return timeLineNs();
    // Past the end of its picture only the sound would tell where the film
    // is, and a sound sink can stand still short of its end for good (seen
    // with many graphs on one sound server): where its time line is, up to
    // where it waits. The last cell of a table then still reaches the end.
    if (catchUp_->segmentEmpty) {
        const gint64 line = timeLineNs();
        return stopNs_ ? std::min(line, *stopNs_) : line;
    }
    // Paused while playing, it stands at the picture the window showed.
    if (line_ == PipelineLine::Paused && pausedAtPictureNs_)
        return *pausedAtPictureNs_;
    gint64 ns = -1;
    if (!gst_element_query_position(playbin_.get(), GST_FORMAT_TIME, &ns) || ns < 0)
        return lastPositionNs_;
    // A sink whose stream has ended says so with the end of its segment at
    // once: a decoder that skipped the film's last pictures (no key frame
    // after them) put the picture sink there while the sound still played,
    // and a table whose last cell said so looped early, before its other
    // cells had reached their stops, so that every cell sought afresh. The
    // film is never further on than its time line.
    if (line_ != PipelineLine::Paused)
        ns = std::min(ns, timeLineNs() + 2 * halfFrameNs());
    return ns;
}

gint64 PlaybinPipeline::streamNsOfFilmNs(gint64 ns)
{
    gint64 length = 0;
    if (SUCCEEDED(durationNs(length)) && ns > length)
        ns = length;
    return origin_->streamNs(ns);
}

gint64 PlaybinPipeline::filmNs(gint64 streamNs) const
{
    return origin_->filmNs(streamNs);
}

HRESULT PlaybinPipeline::seekToNs(gint64 ns)
{
    if (!rendered())
        return E_UNEXPECTED;
    return seek(rate_, streamNsOfFilmNs(ns), ExactSeek);
}

HRESULT PlaybinPipeline::setRate(double rate)
{
    if (!std::isfinite(rate) || rate <= 0.0)
        return E_INVALIDARG;
    if (!rendered())
        return E_UNEXPECTED;
    if (rate == rate_)
        return S_OK;
    gint64 here = 0;
    positionNs(here); // also forgets a seek that is done
    // A playing pipeline goes on at the new rate from where its time line
    // stands now, without a flush (RateSwitch.h): no decoder starts again
    // from a key frame.
    // (Standing, it is still seeking.)
    if (line_ == PipelineLine::Playing && phase_ == PipelinePhase::Landed && allSeeksMade()) {
        const GstClockTime running = runningNs();
        const gint64 at = lineNs(running);
        rateSwitch_->request({at, running, rate});
        originNs_ = at;
        originRunningNs_ = running;
        rate_ = rate;
        return S_OK;
    }
    // Otherwise (paused, a seek under way, data ended, failed) a new segment
    // with the new rate from where the film is now; a seek still waiting on
    // the worker gives way to this one.
    const HRESULT hr = seek(rate, streamNsOfFilmNs(here), ExactSeek);
    if (SUCCEEDED(hr))
        rate_ = rate;
    return hr;
}

HRESULT PlaybinPipeline::seek(double rate, gint64 positionNs, GstSeekFlags flags)
{
    readBus();
    // A flushing seek starts the running time again from 0. While running,
    // the new time line starts now, the same moment for every graph seeked
    // together, so they stay together: one that takes longer to get there
    // skips late frames until it has caught up. (Starting the time line a
    // little ahead to spare those frames made the sound sink's flush hang
    // now and then on the next seek; a table's cells instead wait, held at
    // their targets, until all have landed: StartGate.h.)
    pausedRunningNs_ = 0;
    pausedAtPictureNs_.reset();
    stopStanding();
    GstClockTime base = GST_CLOCK_TIME_NONE;
    if (line_ == PipelineLine::Playing) {
        base_ = timeLine_->start();
        base = base_;
    }
    originNs_ = positionNs;
    originRunningNs_ = 0;
    // The seek carries the rate: a change still on its way to the streams
    // would put them on the old time line.
    rateSwitch_->clear();
    lastPositionNs_ = positionNs;
    const bool tryAgain = phase_ == PipelinePhase::Parked;
    if (tryAgain && !unpark())
        return S_OK;
    onKeyFrame_ = (flags & GST_SEEK_FLAG_KEY_UNIT) != 0;
    const guint32 seqnum = gst_util_seqnum_next();
    const gint64 from = seeksLandLate_ && !onKeyFrame_ ? seekFromBefore_->seekFrom(seqnum, positionNs) : positionNs;
    GstEvent *event = gst_event_new_seek(rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, from, GST_SEEK_TYPE_NONE,
                                         GST_CLOCK_TIME_NONE);
    gst_event_set_seqnum(event, seqnum);
    // No picture from before the seek once it is asked for.
    mailbox_->awaitSeek();
    // The end of the film reached before this seek no longer counts; its
    // message may still be on its way. One read after the seek's mark, or
    // with the seek event's number, is this seek's.
    const guint64 generation = seeks_->ask(gst_event_get_seqnum(event));
    const auto seekEvent = GstMiniRef<GstEvent>::adopt(event);
    // A pipeline tried again prerolls from READY first, within a bounded
    // time, and runs again after the seek if the graph runs. That seek is
    // never superseded: a newer one finds the pipeline unparked.
    const GstState resume = tryAgain ? AskedState(line_) : GST_STATE_VOID_PENDING;
    worker_->post(
        [playbin = newRef(playbin_.get()), seeks = seeks_, failed = stateChangeFailed_, seekEvent, base, generation,
         resume] {
            if (resume != GST_STATE_VOID_PENDING &&
                (gst_element_set_state(playbin.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
                 gst_element_get_state(playbin.get(), nullptr, nullptr, BackgroundPrerollLimitNs) !=
                     GST_STATE_CHANGE_SUCCESS)) {
                *failed = true;
                seeks->made(generation, true);
                return;
            }
            if (GST_CLOCK_TIME_IS_VALID(base))
                gst_element_set_base_time(playbin.get(), base);
            seeks->sending(generation);
            PostSeekMark(playbin.get(), generation);
            // A preroll that outlasted the worker's wait may still be under
            // way (a heavy table): the seek waits for it, bounded.
            const bool sent = SendSeekOncePrerolled(playbin.get(), seekEvent.get(), BackgroundPrerollLimitNs);
            if (!sent)
                *failed = true;
            else if (resume == GST_STATE_PLAYING &&
                     gst_element_set_state(playbin.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
                *failed = true;
            seeks->made(generation, !sent);
        },
        tryAgain ? PipelineWorker::Kind::Ordered : PipelineWorker::Kind::Seek);
    seekTargetNs_ = positionNs;
    // Once failed, it follows its time line for good.
    enter(tryAgain || phase_ == PipelinePhase::Retried ? PipelinePhase::Retried : PipelinePhase::Seeking);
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
    if (stateChangeFailed_->exchange(false))
        fail(QStringLiteral("a state change or a seek failed"));
    DrainBus(bus_.get(), [this](GstMessage *message) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_CLOCK_LOST:
            // The clock's provider went away: a round through PAUSED picks a
            // new one.
            if (line_ != PipelineLine::Paused) {
                worker_->post([playbin = newRef(playbin_.get())] {
                    gst_element_set_state(playbin.get(), GST_STATE_PAUSED);
                    gst_element_set_state(playbin.get(), GST_STATE_PLAYING);
                });
            }
            break;
        case GST_MESSAGE_LATENCY:
            // On the worker: the latency event takes the pipeline's state
            // lock, which a seek under way there holds until the streaming
            // threads let go (seconds, on a busy table).
            worker_->post([playbin = newRef(playbin_.get())] { gst_bin_recalculate_latency(GST_BIN(playbin.get())); });
            break;
        case GST_MESSAGE_APPLICATION:
            seeks_->markRead(SeekMarkGeneration(message));
            break;
        case GST_MESSAGE_EOS:
            if (seeks_->endBelongsToNewest(gst_message_get_seqnum(message)))
                dataEnded();
            break;
        case GST_MESSAGE_ERROR:
            fail(QString::fromStdString(ErrorMessageText(message)));
            break;
        default:
            break;
        }
    });
}

namespace {

std::pair<qint64, qint64> fileStamp(const QString &path)
{
    const QFileInfo file(path);
    return {file.size(), file.lastModified().toMSecsSinceEpoch()};
}

} // namespace

void PlaybinPipeline::dataEnded()
{
    switch (phase_) {
    case PipelinePhase::Seeking:
        enter(PipelinePhase::DataEndedWhileSeeking);
        break;
    case PipelinePhase::Landed:
        enter(PipelinePhase::DataEnded);
        break;
    default:
        // Ended already, or failed: the time line is all that counts.
        break;
    }
}

void PlaybinPipeline::fail(const QString &why)
{
    if (phase_ == PipelinePhase::Parked || !playbin_)
        return;
    // Told once: a pipeline tried again fails quietly.
    if (phase_ != PipelinePhase::Retried)
        qWarning().noquote() << QDir::toNativeSeparators(path_) + QStringLiteral(": playback failed: ") + why;
    enter(PipelinePhase::Parked);
    place_.decoding(false);
    parkedFile_ = fileStamp(path_);
    // Whatever the streaming threads still try ends in READY; the frames and
    // buffers the decoders hold go with it, and so does the last picture.
    worker_->post([playbin = newRef(playbin_.get()), mailbox = mailbox_] {
        DumpGraph(playbin.get(), "failed");
        gst_element_set_state(playbin.get(), GST_STATE_READY);
        mailbox->blank();
        GiveBackFreeMemory();
    });
}

void PlaybinPipeline::dumpGraph(const char *why)
{
    if (playbin_)
        worker_->post([playbin = newRef(playbin_.get()), why] { DumpGraph(playbin.get(), why); });
}

bool PlaybinPipeline::unpark()
{
    // The seek that tries it again leaves the parked phase.
    return fileStamp(path_) != parkedFile_;
}

GstClockTime PlaybinPipeline::runningNs() const
{
    switch (line_) {
    case PipelineLine::Standing:
        return originRunningNs_;
    case PipelineLine::Paused:
        return pausedRunningNs_;
    case PipelineLine::Playing:
        break;
    }
    const GstClockTime now = SystemClockNow();
    return now > base_ ? now - base_ : 0;
}

GstClockTime PlaybinPipeline::runningSinceOrigin(GstClockTime running) const
{
    return running > originRunningNs_ ? running - originRunningNs_ : 0;
}

gint64 PlaybinPipeline::lineNs(GstClockTime running) const
{
    return TimeLinePositionNs(originNs_, runningSinceOrigin(running), rate_, std::nullopt);
}

gint64 PlaybinPipeline::timeLineNs() const
{
    const std::optional<gint64> end = durationNs_ ? std::optional(*durationNs_ + origin_->startNs()) : std::nullopt;
    return TimeLinePositionNs(originNs_, runningSinceOrigin(runningNs()), rate_, end);
}
