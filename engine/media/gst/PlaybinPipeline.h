// One playbin for one file, the GStreamer side of a filter graph: building
// and prerolling it, running, pausing, seeking, positions, the picture
// format and the size frames are scaled to. GUI thread only; the streaming
// threads reach nothing here but the frame mailbox, the rules on the
// sinks' input watches and the seek generation's flushed stage. Seeks and
// state changes are carried out by the pipeline's worker thread, in the
// order asked; a seek or state change that a newer one supersedes before it
// starts is dropped.
#pragma once

#include "engine/media/com/ComTypes.h"
#include "engine/media/gst/DecoderShare.h"
#include "engine/media/gst/FirstPicture.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PipelinePhase.h"
#include "engine/media/gst/RenderDiagnosis.h"
#include "engine/media/video/VideoFormat.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class FrameMailbox;
class PipelineWorker;
class PlaybackHold;
class RateSwitch;
class SeekFromBefore;
class SeekGeneration;
class SharedTimeLine;
class SinkInputWatch;
struct CatchUpState;
class VideoSinkBin;
struct RenderedFacts;

class PlaybinPipeline {
public:
    explicit PlaybinPipeline(std::shared_ptr<FrameMailbox> mailbox);
    // Hands the pipeline to the background teardown.
    ~PlaybinPipeline();

    PlaybinPipeline(const PlaybinPipeline &) = delete;
    PlaybinPipeline &operator=(const PlaybinPipeline &) = delete;

    // Builds the playbin for the file and prerolls it to PAUSED, within a
    // bounded time. Only one file per pipeline; a failed one is torn down.
    // A file this process has rendered before, unchanged since, prerolls
    // on the worker instead: what its first preroll found still holds.
    HRESULT render(const QString &path);
    bool rendered() const { return phase_ != PipelinePhase::Empty; }

    HRESULT run();
    // shownNs: where in the film the picture on screen belongs, if known.
    // Paused while playing, the graph stands there: its streams go on a
    // little until the worker pauses them, or the picture may have fallen
    // behind the time line on a busy machine, and a jump from here must
    // open what the user saw.
    HRESULT pause(std::optional<gint64> shownNs = std::nullopt);
    // Holds the graph prerolled where it is: Run continues from there.
    HRESULT stop();

    // In nanoseconds of the film's time, which starts at its first picture
    // (FirstPicture.h). Everything else here is on the streams' time.
    HRESULT durationNs(gint64 &ns);
    HRESULT positionNs(gint64 &ns);
    // Not past the film's end.
    HRESULT seekToNs(gint64 ns);
    // The streams' time of a moment of the film (up to its end), and back.
    gint64 streamNsOfFilmNs(gint64 ns);
    gint64 filmNs(gint64 streamNs) const;
    HRESULT setRate(double rate);

    const VideoFormat &videoFormat() const { return format_; }

    // The sound's level at the sound server, a factor 0..1: it takes effect
    // at once (AudioSink.h). Kept for the sound sink the pipeline builds.
    void setSoundLevel(double gain);

    // The video window's size in device pixels, which frames are scaled to.
    void setFrameSize(QSize pixels);
    QSize frameSize() const { return frameSize_; }

    // Where the frames go; a window showing this pipeline takes them here.
    const std::shared_ptr<FrameMailbox> &mailbox() const { return mailbox_; }

    // Passing the pipeline on between the graphs of a table
    // (PlaybinPipelineRelay.cpp). A table's cells each play one stretch of
    // the film; at the loop, each pipeline stands where the next cell
    // begins and can go on from there for that cell.

    // Whether the pipeline plays a stretch of a table: its stop was set.
    bool inRelay() const { return inRelay_; }
    bool playing() const { return line_ != PipelineLine::Paused; }
    double rate() const { return rate_; }
    // Half a frame: how close a pipeline must stand to a moment to show it.
    gint64 halfFrameNs() const;
    // Where the pipeline stands for a graph that would take it now: its
    // stop, once its time line has reached it and its picture has not gone
    // past it; otherwise where its time line is. While a seek or a state
    // change is under way: its stop, once its time line has reached it and
    // the seek lands a little before it (it goes on from there behind, as a
    // late cell); otherwise none.
    std::optional<gint64> standsAtNs();
    // A seek has been asked for and has not landed yet (as the position
    // last read it: standsAtNs reads it).
    bool seekUnderWay() const;
    // After the seeks asked for so far, stops the picture and the sound
    // before stream time ns and waits there (none: plays on to the end).
    void stopBefore(std::optional<gint64> ns);
    // Plays freely again: no stop.
    void leaveRelay();
    // Goes on from where it stands, as for a seek to targetNs (on the time
    // line of the seeks made together with this one), and stops next
    // before `next`. Seeks there instead when its time line cannot tell.
    HRESULT goOnFrom(gint64 targetNs, std::optional<gint64> next);
    // It has a stop to wait at for the loop (standing, it waits for its
    // table's start instead); it waits there now.
    bool hasStop() const;
    bool waitsAtStop() const;
    // Lets go of a stop its time line has passed by far: the loop it waited
    // for did not come (a last cell that got stuck), and a table whose
    // cells all wait for it would stand still for good. It plays on; its
    // next seek is a real one. Whether it let go.
    bool letGoOfOverdueStop();
    // Starts its seeks' time lines on `line`, that of its table
    // (TableSession.h); otherwise that of the graphs outside any table.
    void shareTimeLine(std::shared_ptr<SharedTimeLine> line);

    // A table's spare (LoopSpare.h): paused, it seeks to ns at `rate` and
    // waits there, its first picture and sound prerolled, for the loop.
    HRESULT waitAt(gint64 ns, double rate);
    // Whether it waits prerolled within half a frame of ns at `rate`.
    bool waitsAt(gint64 ns, double rate);
    // Plays on from where it waits, as for a seek to targetNs on the time
    // line of the seeks made together with this one, and stops next before
    // `next`.
    HRESULT runFrom(gint64 targetNs, std::optional<gint64> next);

    // Starting a table's cells together (StartGate.h). Right after a seek
    // made while playing: shows the picture the seek lands on and waits
    // there, its time line standing at the target, until startFromTarget
    // (the stop set meanwhile holds from then on).
    void standAtTarget();
    bool standing() const { return line_ == PipelineLine::Standing; }
    // Whether it has landed: its first picture and sound have reached the
    // sinks, or it never will (failed, no data there).
    bool landedAtTarget();
    // For a table too heavy for the machine: still on its way to its
    // target, it lands on the key frame before it instead, at once, and
    // goes on standing there; once started it is late by the distance to
    // the target, and its decoder catches up as a late one does. Landed or
    // not, its decoder works only a few pictures ahead until it starts.
    // Nothing while it is not standing.
    void landOnKeyFrame();
    // Starts the time line at the target now, on the time line of the
    // seeks made together with this (nothing while not standing).
    void startFromTarget();

    // Writes the graph's picture for GStreamer's dump folder, if one is set
    // (MediaLog.h), on the worker; why names the file and must outlive it
    // (a literal).
    void dumpGraph(const char *why);

    PipelinePhase phase() const { return phase_; }

private:
    // The only places the phase and the line change; both log the change.
    void enter(PipelinePhase phase);
    void setLine(PipelineLine line);
    void logChange(const char *what, const char *from, const char *to) const;
    // Whether the worker has made every seek asked for, and the newest
    // seek's generation.
    bool allSeeksMade() const;
    guint64 newestSeek() const;
    // Whether the last seek has still not been seen to land: the position
    // is then its target (a seek moves the position at once). One seen to
    // land leaves its seeking phase here.
    bool awaitsLanding();
    // The position the streams give, once no seek is under way.
    gint64 streamsPositionNs();
    HRESULT build(const QString &path);
    HRESULT preroll();
    HRESULT prerollLater(const RenderedFacts &known);
    HRESULT changeState(GstState state, std::optional<gint64> shownNs = std::nullopt);
    // A seek lands exactly on its target and throws away what was queued,
    // unless it is asked to land on a key frame.
    static constexpr auto ExactSeek = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    HRESULT seek(double rate, gint64 positionNs, GstSeekFlags flags);
    // The running time at which the sinks' segment shows targetNs (the
    // film's time); none when they have no segment yet.
    GstClockTime sinkRunningAt(gint64 targetNs) const;
    // Back to working a second ahead, after landOnKeyFrame.
    void workAheadAgain();
    void readBus();
    // The end of the data of the last seek was read.
    void dataEnded();
    void tearDown();
    // Playback failed after the opening: records why (logged once), turns
    // the picture black and parks the pipeline in READY, where its decoders
    // let go of what they hold; the graph goes on along its time line.
    void fail(const QString &why);
    // A seek tries a parked pipeline again when its file has changed since
    // it was parked: the data may be there now. Whether it does (the seek
    // then enters the retried phase).
    bool unpark();
    // The pipeline's running time, standing still while paused.
    GstClockTime runningNs() const;
    // Where the time line stands at that running time, past the film's end
    // too; and where it stands now, up to the film's end.
    gint64 lineNs(GstClockTime running) const;
    gint64 timeLineNs() const;
    GstClockTime runningSinceOrigin(GstClockTime running) const;
    // Running time `running` is now, on the shared time line of the seeks
    // made together (paused: where the running time stands).
    void restartTimeLine(GstClockTime running);
    // No longer waits to start: a seek or a rate change starts anew.
    void stopStanding();
    // Holds before stopNs_ from now on, or after the seeks asked for.
    void holdAtStop(bool afterSeeks);
    // Shows a picture in the window at once, past the sink (from a
    // streaming thread).
    std::function<void(GstSamplePtr)> showAtOnce() const;
    // Relay (PlaybinPipelineRelay.cpp).
    std::shared_ptr<PlaybackHold> holdRef();
    bool sinkSegment(GstSegment &segment) const;
    // Where the video sink's segment puts the time line now; none while a
    // seek or a state change is under way.
    std::optional<gint64> sinkTimeLineNs();
    // The running time of stream time ns on the time line; none before its
    // origin.
    GstClockTime runningOnLine(gint64 ns) const;
    // standsAtNs while a seek is under way.
    std::optional<gint64> reachesStopWhileSeeking();

    std::shared_ptr<FrameMailbox> mailbox_;
    QString path_;
    std::unique_ptr<PipelineWorker> worker_;
    // The generation of the newest seek, and how far it has come: asked
    // for, made by the worker, flushed through the picture sink.
    std::shared_ptr<SeekGeneration> seeks_;
    // Set by the worker when a state change, a preroll or a seek failed.
    std::shared_ptr<std::atomic<bool>> stateChangeFailed_;
    // Set while the worker prerolls a film already known: the length
    // remembered stands in for a query, which would wait on the preroll.
    std::shared_ptr<std::atomic<bool>> prerollingLater_;
    // Shared with the rule that skips the video decoder's input to the next
    // key frame when the graph is far behind.
    std::shared_ptr<CatchUpState> catchUp_;
    // Counted among the pipelines there and those that decode (while it is
    // built or plays): the threads of decoders plugged in later depend on it.
    DecoderPlace place_;
    GstElementPtr playbin_;
    GstElementPtr audioSink_;
    double soundLevel_ = 1.0;
    GstBusPtr bus_;
    std::unique_ptr<VideoSinkBin> videoSink_;
    // The watch on the sound sink's input (the picture's is the sink bin's).
    std::shared_ptr<SinkInputWatch> soundInput_;

    // The video window's size; none until a window gives it. Until then
    // frames are made as small as the scaler safely takes: a graph prerolls
    // before its window exists, and a table of full-size first frames would
    // cost hundreds of megabytes for pictures nobody sees.
    QSize frameSize_;
    VideoFormat format_;
    // Why the render failed, gathered while it ran.
    RenderDiagnosis diagnosis_;
    PipelinePhase phase_ = PipelinePhase::Empty;
    PipelineLine line_ = PipelineLine::Paused;
    // The time line on the system clock: running time 0 is at base_ while
    // running; while paused the running time stands at pausedRunningNs_.
    GstClockTime base_ = 0;
    GstClockTime pausedRunningNs_ = 0;
    double rate_ = 1.0;
    std::optional<gint64> durationNs_;
    // Where the film's time starts on the streams' time (shared with the
    // mailbox, and by the graphs of a file through RenderedFiles).
    std::shared_ptr<const FilmOrigin> origin_ = std::make_shared<const FilmOrigin>();
    // Its demuxer lands late: exact seeks go from before (SeekFromBefore.h),
    // and its length, that of its pictures, is known from the preroll on.
    bool seeksLandLate_ = false;
    std::unique_ptr<SeekFromBefore> seekFromBefore_;
    // Where the last seek goes, reported as the position until the seek's
    // preroll has ended (the seeking phases).
    gint64 seekTargetNs_ = 0;
    gint64 lastPositionNs_ = 0;
    // Paused while playing: the moment of the picture on screen then.
    std::optional<gint64> pausedAtPictureNs_;
    // Where in the film the time line starts (the last seek's target, where
    // a relay took the pipeline on, or where the rate last changed), and the
    // running time there.
    gint64 originNs_ = 0;
    GstClockTime originRunningNs_ = 0;
    // The file's size and time of change when the pipeline was parked.
    std::pair<qint64, qint64> parkedFile_;
    // The relay: where the pipeline stops, and the probes that stop it.
    bool inRelay_ = false;
    std::optional<gint64> stopNs_;
    std::shared_ptr<PlaybackHold> hold_;
    // Its last seek landed on the key frame before its target.
    bool onKeyFrame_ = false;
    // Its decoder works only a few pictures ahead while it stands.
    bool aheadLess_ = false;
    // Changes the rate of the playing pipeline without a seek.
    std::shared_ptr<RateSwitch> rateSwitch_;
    // The time line its seeks start on, shared with its table's cells.
    std::shared_ptr<SharedTimeLine> timeLine_;
};
