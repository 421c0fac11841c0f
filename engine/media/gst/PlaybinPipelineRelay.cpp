// The part of a pipeline that lets it be passed on between the graphs of a
// table: where it stops, where it stands, and going on from there on a new
// time line without seeking.
#include "engine/media/gst/PlaybinPipeline.h"

#include "engine/Truncate.h"
#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/GstIterate.h"
#include "engine/media/gst/LateFrameSkipper.h"
#include "engine/media/gst/PipelineWorker.h"
#include "engine/media/gst/PlaybackHold.h"
#include "engine/media/gst/RateSwitch.h"
#include "engine/media/gst/SharedTimeLine.h"
#include "engine/media/gst/TableTimings.h"
#include "engine/media/video/VideoSinkBin.h"

#include <cmath>

#include <utility>
#include <vector>

namespace {

using table_timing::DefaultHalfFrameNs;
using table_timing::GoOnWhileSeekingWithinNs;
using table_timing::OverdueStopNs;

// A cell of a table that cannot afford the run-up from the key frame before
// its target lands on that key frame (StartGate.cpp).
constexpr auto KeyFrameSeek =
    static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE);


} // namespace

gint64 PlaybinPipeline::halfFrameNs() const
{
    const double seconds = format_.secondsPerFrame;
    if (!(seconds > 0.0) || seconds > 1.0)
        return DefaultHalfFrameNs;
    return static_cast<gint64>(seconds * 0.5 * static_cast<double>(GST_SECOND));
}

std::shared_ptr<PlaybackHold> PlaybinPipeline::holdRef()
{
    if (!hold_ && videoSink_) {
        hold_ = std::make_shared<PlaybackHold>(std::vector{videoSink_->input(), soundInput_});
        // A cell whose decoder skipped to a key frame past its stop shows it
        // while its stretch plays rather than standing still until the loop.
        hold_->showHeldPictureEarly(videoSink_->sink(), showAtOnce());
    }
    return hold_;
}

bool PlaybinPipeline::sinkSegment(GstSegment &segment) const
{
    if (!videoSink_ || !videoSink_->sink())
        return false;
    const GstPadPtr pad(gst_element_get_static_pad(videoSink_->sink(), "sink"));
    const GstEventPtr event(pad ? gst_pad_get_sticky_event(pad.get(), GST_EVENT_SEGMENT, 0) : nullptr);
    if (!event)
        return false;
    gst_event_copy_segment(event.get(), &segment);
    return segment.format == GST_FORMAT_TIME;
}

GstClockTime PlaybinPipeline::sinkRunningAt(gint64 targetNs) const
{
    GstSegment segment;
    if (!sinkSegment(segment))
        return GST_CLOCK_TIME_NONE;
    // The target is in the film's time; the segment runs on the streams'
    // time stamps.
    const guint64 at = gst_segment_position_from_stream_time(&segment, GST_FORMAT_TIME, targetNs);
    if (at == static_cast<guint64>(-1))
        return GST_CLOCK_TIME_NONE;
    return gst_segment_to_running_time(&segment, GST_FORMAT_TIME, at);
}

std::optional<gint64> PlaybinPipeline::sinkTimeLineNs()
{
    if (!rendered() || FollowsTimeLineOnly(phase_))
        return std::nullopt;
    gint64 here = 0;
    positionNs(here); // also forgets a seek that is done
    if (seekUnderWay())
        return std::nullopt;
    // A rate change some stream has not taken yet: the sink's segment is
    // still the old one, the time line already the new one.
    if (rateSwitch_->pending())
        return lineNs(runningNs());
    GstSegment segment;
    if (!sinkSegment(segment))
        return std::nullopt;
    // In the film's own time, which a stream's time stamps may be offset
    // from (pictures reordered in the file often start a frame or two late).
    guint64 at = 0;
    guint64 streamTime = 0;
    if (gst_segment_position_from_running_time_full(&segment, GST_FORMAT_TIME, runningNs(), &at) != 1 ||
        gst_segment_to_stream_time_full(&segment, GST_FORMAT_TIME, at, &streamTime) != 1)
        return std::nullopt;
    return static_cast<gint64>(streamTime);
}

bool PlaybinPipeline::seekUnderWay() const
{
    switch (phase_) {
    case PipelinePhase::Seeking:
    case PipelinePhase::DataEndedWhileSeeking:
    // Its seek is never seen to land: it follows its time line.
    case PipelinePhase::Retried:
        return true;
    case PipelinePhase::Empty:
    case PipelinePhase::Landed:
    case PipelinePhase::DataEnded:
    case PipelinePhase::Parked:
        break;
    }
    return !allSeeksMade();
}

GstClockTime PlaybinPipeline::runningOnLine(gint64 ns) const
{
    if (ns < originNs_ || !(rate_ > 0.0))
        return GST_CLOCK_TIME_NONE;
    return originRunningNs_ + static_cast<GstClockTime>(TruncToInt64(static_cast<double>(ns - originNs_) / rate_));
}

std::optional<gint64> PlaybinPipeline::reachesStopWhileSeeking()
{
    // A seek to the key frame before its target starts its segment at that
    // key frame, which is not known before it lands.
    // Called once sinkTimeLineNs has read the position, which forgets a
    // seek that is done.
    const bool streamsGoOn = phase_ == PipelinePhase::Seeking || phase_ == PipelinePhase::Landed;
    if (!stopNs_ || line_ != PipelineLine::Playing || !streamsGoOn || onKeyFrame_ || rateSwitch_->pending() ||
        !seekUnderWay())
        return std::nullopt;
    // An exact seek's segment starts at its target, at running time 0.
    const gint64 landsAt = originNs_ - TruncToInt64(static_cast<double>(originRunningNs_) * rate_);
    if (lineNs(runningNs()) < *stopNs_ - halfFrameNs() || *stopNs_ - landsAt > GoOnWhileSeekingWithinNs)
        return std::nullopt;
    return stopNs_;
}

std::optional<gint64> PlaybinPipeline::standsAtNs()
{
    const std::optional<gint64> line = sinkTimeLineNs();
    if (!line)
        return reachesStopWhileSeeking();
    if (!stopNs_)
        return line;
    // Its picture has not gone past the stop, and its time line has reached
    // it: it waits there, or has only a few frames left to show (a busy
    // decoder) before it does.
    // The streams' own position, also while a rate change is on its way to
    // them (the graph's position then follows its time line).
    gint64 picture = lastPositionNs_;
    gint64 ns = -1;
    if (gst_element_query_position(playbin_.get(), GST_FORMAT_TIME, &ns) && ns >= 0)
        picture = ns;
    const gint64 half = halfFrameNs();
    if (*line >= *stopNs_ - half && picture <= *stopNs_ + half)
        return stopNs_;
    return line;
}

void PlaybinPipeline::stopBefore(std::optional<gint64> ns)
{
    inRelay_ = true;
    stopNs_ = ns;
    // Waiting to start, it is held after its first picture; the stop holds
    // once it starts.
    if (!standing())
        holdAtStop(true);
}

void PlaybinPipeline::holdAtStop(bool afterSeeks)
{
    const std::shared_ptr<PlaybackHold> hold = holdRef();
    if (!hold)
        return;
    // After the seeks already asked for: a pipeline waiting at its old stop
    // goes on only once a seek has flushed it, never into the next stretch.
    if (afterSeeks)
        worker_->post([hold, order = hold->ask(stopNs_)] { hold->place(order); });
    else
        hold->holdBefore(stopNs_);
}

void PlaybinPipeline::leaveRelay()
{
    if (!inRelay_)
        return;
    stopBefore(std::nullopt);
    inRelay_ = false;
}

HRESULT PlaybinPipeline::goOnFrom(gint64 targetNs, std::optional<gint64> next)
{
    if (!rendered())
        return E_UNEXPECTED;
    GstClockTime running = GST_CLOCK_TIME_NONE;
    // Handed on in the batch that just asked where it stands, so a seek done
    // since is already forgotten.
    if (rateSwitch_->pending() || seekUnderWay()) {
        // The time line already runs at the new rate, or the seek's segment
        // has not reached the sink yet (the segment there is the one before
        // the seek): the running time of the target on the time line.
        running = runningOnLine(targetNs);
    } else {
        running = sinkRunningAt(targetNs);
    }
    const std::shared_ptr<PlaybackHold> hold = holdRef();
    if (!GST_CLOCK_TIME_IS_VALID(running) || !hold) {
        const HRESULT hr = seekToNs(filmNs(targetNs));
        stopBefore(next);
        return hr;
    }
    readBus();
    inRelay_ = true;
    stopNs_ = next;
    // No state change, no flush: the decoder goes on where it stands.
    restartTimeLine(running);
    pausedAtPictureNs_.reset();
    hold->holdBefore(next);
    seekTargetNs_ = targetNs;
    originNs_ = targetNs;
    originRunningNs_ = running;
    lastPositionNs_ = targetNs;
    // Its position is the target until the sinks are seen there. A failed
    // one follows its time line still.
    if (!FollowsTimeLineOnly(phase_))
        enter(PipelinePhase::Seeking);
    return S_OK;
}

HRESULT PlaybinPipeline::waitAt(gint64 ns, double rate)
{
    if (!std::isfinite(rate) || rate <= 0.0)
        return E_INVALIDARG;
    HRESULT hr = pause();
    if (SUCCEEDED(hr))
        hr = seek(rate, ns, ExactSeek);
    if (SUCCEEDED(hr))
        rate_ = rate;
    return hr;
}

bool PlaybinPipeline::waitsAt(gint64 ns, double rate)
{
    if (!rendered() || line_ != PipelineLine::Paused || rate != rate_)
        return false;
    readBus();
    const bool streamsThere = phase_ == PipelinePhase::Seeking || phase_ == PipelinePhase::Landed;
    if (!streamsThere || !allSeeksMade())
        return false;
    const gint64 distance = originNs_ > ns ? originNs_ - ns : ns - originNs_;
    if (distance > halfFrameNs())
        return false;
    // The seek's picture and sound have reached the sinks.
    GstSegment segment;
    return sinkSegment(segment) &&
           gst_element_get_state(playbin_.get(), nullptr, nullptr, 0) == GST_STATE_CHANGE_SUCCESS;
}

HRESULT PlaybinPipeline::runFrom(gint64 targetNs, std::optional<gint64> next)
{
    // Paused, its running time stands at the target from here.
    const HRESULT hr = goOnFrom(targetNs, next);
    if (FAILED(hr))
        return hr;
    // It runs from the moment the time line of the batch started, as the
    // cells going on beside it do, not from when its turn came.
    const GstClockTime start = timeLine_->start();
    const GstClockTime now = SystemClockNow();
    pausedRunningNs_ += now > start ? now - start : 0;
    return run();
}

void PlaybinPipeline::restartTimeLine(GstClockTime running)
{
    if (line_ == PipelineLine::Paused) {
        pausedRunningNs_ = running;
        return;
    }
    // The running time comes at the start of the time line the graphs
    // seeked together share, as after a seek: every element of the playing
    // pipeline takes the new base time before the held picture and sound go
    // on, so they are due at once.
    const GstClockTime start = timeLine_->start();
    base_ = start > running ? start - running : 0;
    // Here rather than on the worker: nothing in it waits on the streaming
    // threads, and a loop's cells should all go on at once, not when each
    // worker thread gets its turn on a busy machine. A seek still waiting
    // on the worker would set its own base time as it goes out: this one
    // follows it there.
    const auto setBase = [playbin = GstRef<GstElement>::share(playbin_.get()), base = base_] {
        gst_element_set_base_time(playbin.get(), base);
        VisitElementsUntil(playbin.get(), [base](GstElement *element) {
            gst_element_set_base_time(element, base);
            return false;
        });
    };
    if (!allSeeksMade())
        worker_->post(setBase, PipelineWorker::Kind::Ordered);
    else
        setBase();
}

void PlaybinPipeline::standAtTarget()
{
    const std::shared_ptr<PlaybackHold> hold = holdRef();
    // Only right after a seek while playing (standing already, it stands on).
    const bool seeking = phase_ == PipelinePhase::Seeking || phase_ == PipelinePhase::DataEndedWhileSeeking;
    if (line_ == PipelineLine::Paused || !seeking || !hold)
        return;
    setLine(PipelineLine::Standing);
    // After the seek on the worker: the picture the seek lands on (it ends
    // a frame past the target at most) goes through, the next one waits.
    // One whose pictures are past that point when the hold comes, or whose
    // time stamps start a little after its target, waits at its next one: a
    // hold it could never reach would keep its whole table waiting for as
    // long as the gate lets it.
    // Landing on the key frame before its target, the first picture may be
    // anywhere up to the target.
    const gint64 afterFirstPicture = onKeyFrame_ ? 0 : originNs_ + 3 * halfFrameNs();
    worker_->post([hold, order = hold->ask(afterFirstPicture, PlaybackHold::Past::Held, newestSeek())] {
        hold->place(order);
    });
}

bool PlaybinPipeline::landedAtTarget()
{
    if (!standing())
        return true;
    readBus();
    switch (phase_) {
    case PipelinePhase::Seeking:
    case PipelinePhase::Landed:
        return allSeeksMade() && hold_->heldAtLanding(newestSeek());
    default:
        // Failed, or no data there: it never will.
        return true;
    }
}

void PlaybinPipeline::landOnKeyFrame()
{
    if (!standing())
        return;
    if (!landedAtTarget()) {
        if (FAILED(seek(rate_, originNs_, KeyFrameSeek)))
            return;
        standAtTarget();
    }
    if (standing() && !aheadLess_) {
        LetDecoderWorkAhead(playbin_.get(), false);
        aheadLess_ = true;
    }
}

void PlaybinPipeline::workAheadAgain()
{
    if (std::exchange(aheadLess_, false))
        LetDecoderWorkAhead(playbin_.get(), true);
}

void PlaybinPipeline::startFromTarget()
{
    if (!standing())
        return;
    const bool seekMade = allSeeksMade();
    // Landed on the key frame before its target, its segment starts there:
    // the target comes that much later in it. (One still on its way is put
    // right at the loop, where the next cell takes its time line from the
    // segment.)
    if (onKeyFrame_ && landedAtTarget()) {
        const GstClockTime running = sinkRunningAt(originNs_);
        if (GST_CLOCK_TIME_IS_VALID(running))
            originRunningNs_ = running;
    }
    workAheadAgain();
    // The seek's target is at running time 0, as after any seek; one that
    // has not landed yet catches up from here, as it would have.
    restartTimeLine(originRunningNs_);
    setLine(PipelineLine::Playing);
    // At once, as at a loop, once every element has its new base time.
    holdAtStop(!seekMade);
}

void PlaybinPipeline::stopStanding()
{
    if (!standing())
        return;
    setLine(PipelineLine::Playing);
    workAheadAgain();
    holdAtStop(true);
}

void PlaybinPipeline::shareTimeLine(std::shared_ptr<SharedTimeLine> line)
{
    if (line)
        timeLine_ = std::move(line);
}

bool PlaybinPipeline::hasStop() const
{
    // Standing, it waits for its table's start, not for a loop.
    return stopNs_.has_value() && !standing();
}

bool PlaybinPipeline::waitsAtStop() const
{
    return hasStop() && hold_ && hold_->held();
}

bool PlaybinPipeline::letGoOfOverdueStop()
{
    if (!waitsAtStop())
        return false;
    const std::optional<gint64> line = sinkTimeLineNs();
    if (!line || *line - *stopNs_ <= OverdueStopNs)
        return false;
    stopNs_.reset();
    hold_->holdBefore(std::nullopt);
    return true;
}
