// The spare pipeline of a table. At the loop every cell's pipeline goes on
// for the next cell from where it stopped, except the one that reached the
// film's end: the first cell needs a pipeline at the film's start. A spare
// of the same file waits there, paused with its first picture prerolled,
// and takes that place at once; the pipeline left over becomes the next
// spare. A table is the graphs of one file in one owner window, as for the
// relay (PipelineRelay.h). GUI thread only.
#pragma once

#include <gst/gst.h>

#include <QSize>
#include <QString>

#include <memory>

class PlaybinPipeline;
class QObject;

namespace spare {

struct Table {
    QString file;
    const QObject *owner = nullptr;
};

// The table's spare, taken from it, if it waits prerolled at ns at `rate`.
std::unique_ptr<PlaybinPipeline> TakeWaitingAt(const Table &table, gint64 ns, double rate);

// At a loop: the table's spare waits at ns at `rate` from now. The
// pipeline left over by the loop, if any, becomes the spare.
void AimAt(const Table &table, gint64 ns, double rate, std::unique_ptr<PlaybinPipeline> leftOver);

// A table without a spare gets a new one, with frames of frameSize, sent
// to wait at ns at `rate`.
void Ensure(const Table &table, gint64 ns, double rate, QSize frameSize);

// The table is going away: its spare goes too.
void Drop(const Table &table);

} // namespace spare
