// Seeks of the graphs of one table. When a table loops, every cell's
// pipeline stands where the next cell begins, so the film need not be
// sought again: a seek whose target is where a pipeline of the same table
// stands is served by handing that pipeline over to the seeking graph, and
// only the pipeline left over (the one that reached the film's end) seeks.
//
// A table is the graphs of one file shown in one owner window; each has
// one session (TableSession.h), which a graph joins with its first seek as
// a cell and leaves when it goes away. These calls find the graph's
// session; a graph outside any table seeks at once. GUI thread only.
#pragma once

#include "engine/media/com/ComTypes.h"

#include <gst/gst.h>

#include <QString>

#include <memory>
#include <optional>

class PlaybinPipeline;
class QObject;

// What the relay needs of a graph.
class RelayGraph {
public:
    // The file, empty before one rendered; the owner window, or null.
    virtual const QString &relayFile() const = 0;
    virtual const QObject *relayOwner() const = 0;
    virtual std::unique_ptr<PlaybinPipeline> &relayPipeline() = 0;
    // Seeks the pipeline the graph holds now to ns of the film's time.
    virtual HRESULT relaySeek(gint64 ns) = 0;
    // The graph's pipeline goes to another graph: its window stops taking
    // its frames.
    virtual void relayPipelineLeaving() = 0;
    // The graph holds another pipeline now: its window shows that one's
    // frames from here on.
    virtual void relayPipelineReplaced() = 0;

protected:
    ~RelayGraph() = default;
};

namespace relay {

// Seeks the graph to ns, at once or when the batch ends.
HRESULT Seek(RelayGraph &graph, gint64 ns);

// Where a graph waiting with its seek goes.
std::optional<gint64> WaitingTargetNs(const RelayGraph &graph);

// A graph waiting with its seek makes it now with its own pipeline: the
// graph is about to be used otherwise.
void Settle(RelayGraph &graph);

// The graph goes away.
void Forget(RelayGraph &graph);

// Seeks served so far by a pipeline that already stood at the target,
// instead of by seeking. For measurements.
long long SeeksServedWithoutSeeking();

} // namespace relay
