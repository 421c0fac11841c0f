// The spare pipeline of a table. At the loop every cell's pipeline goes on
// for the next cell from where it stopped, except the one that reached the
// film's end: the first cell needs a pipeline at the film's start. A spare
// of the same file waits there, paused with its first picture prerolled,
// and takes that place at once; the pipeline left over becomes the next
// spare. Part of a table session (TableSession.h). GUI thread only.
#pragma once

#include <gst/gst.h>

#include <QSize>
#include <QString>

#include <memory>

class PlaybinPipeline;
class SharedTimeLine;

class LoopSpare {
public:
    LoopSpare();
    ~LoopSpare();
    LoopSpare(const LoopSpare &) = delete;
    LoopSpare &operator=(const LoopSpare &) = delete;

    // Whether the spare waits prerolled at ns at `rate`.
    bool waitsAt(gint64 ns, double rate);

    // The spare, taken from the table.
    std::unique_ptr<PlaybinPipeline> take();

    // At a loop: the spare waits at ns at `rate` from now. The pipeline
    // left over by the loop, if any, becomes the spare.
    void aimAt(gint64 ns, double rate, std::unique_ptr<PlaybinPipeline> leftOver);

    // Without a spare, a new one of the file, with frames of frameSize and
    // on the table's time line, is sent to wait at ns at `rate`.
    void ensure(const QString &file, const std::shared_ptr<SharedTimeLine> &line, gint64 ns, double rate,
                QSize frameSize);

    const PlaybinPipeline *pipeline() const { return pipeline_.get(); }

    // The table no longer needs it.
    void drop();

private:
    void sendToWait(gint64 ns, double rate);

    std::unique_ptr<PlaybinPipeline> pipeline_;
    // Where it was sent to wait, and at which rate.
    gint64 ns_ = 0;
    double rate_ = 1.0;
};
