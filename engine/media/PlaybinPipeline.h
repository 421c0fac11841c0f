// One playbin for one file, the GStreamer side of a filter graph: building
// and prerolling it, running, pausing, seeking, positions, the picture
// format and the size frames are scaled to. GUI thread only; the streaming
// threads reach nothing here but the frame mailbox.
#pragma once

#include "engine/media/ComTypes.h"
#include "engine/media/GstPtr.h"
#include "engine/media/VideoFormat.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class FrameMailbox;
class VideoSinkBin;

class PlaybinPipeline {
public:
    explicit PlaybinPipeline(std::shared_ptr<FrameMailbox> mailbox);
    // Hands the pipeline to the background teardown.
    ~PlaybinPipeline();

    PlaybinPipeline(const PlaybinPipeline &) = delete;
    PlaybinPipeline &operator=(const PlaybinPipeline &) = delete;

    // Builds the playbin for the file and prerolls it to PAUSED, within a
    // bounded time. Only one file per pipeline; a failed one is torn down.
    HRESULT render(const QString &path);
    bool rendered() const { return rendered_; }

    HRESULT run();
    HRESULT pause();
    // Holds the graph prerolled where it is: Run continues from there.
    HRESULT stop();

    // In 100 ns units.
    HRESULT duration(LONGLONG &units);
    HRESULT position(LONGLONG &units);
    HRESULT seekTo(LONGLONG units);
    HRESULT setRate(double rate);

    const VideoFormat &videoFormat() const { return format_; }

    // The size frames are scaled to; QSize() for the video's own size.
    void setFrameSize(QSize pixels);

private:
    HRESULT build(const QString &path);
    HRESULT preroll();
    HRESULT changeState(GstState state);
    HRESULT seek(double rate, gint64 positionNs);
    void readBus();
    void tearDown();

    std::shared_ptr<FrameMailbox> mailbox_;
    GstElementPtr playbin_;
    GstElementPtr audioSink_;
    GstBusPtr bus_;
    std::unique_ptr<VideoSinkBin> videoSink_;

    QSize frameSize_;
    VideoFormat format_;
    bool rendered_ = false;
    GstState target_ = GST_STATE_PAUSED;
    double rate_ = 1.0;
    std::optional<gint64> durationNs_;
    // Where the last seek goes, reported as the position until the seek's
    // preroll has ended: a seek moves the position at once.
    std::optional<gint64> seekTargetNs_;
    gint64 lastPositionNs_ = 0;
};
