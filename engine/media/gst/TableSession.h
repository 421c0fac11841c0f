// One table: the graphs of one file shown in one owner window, and all they
// share. A table's cells each play one stretch of the film; at the loop each
// pipeline stands where the next cell begins and goes on for that cell
// without seeking, the spare takes the first cell, and cells that all seek
// start together once all have landed. The session owns what that takes:
// the batch of seeks made before the event loop runs again, the time line
// they share, the spare, the start gate and the watch for overdue stops,
// all looked after on one timer. Its phase (TablePhase.h) changes in one
// function, which logs it.
//
// The decision at the batch's end is PlanTable (RelayPlan.h, pure); the
// session only carries it out. A decode budget shared by the table's cells
// would live here too: the session knows its cells, their pipelines and its
// size (cellCount, forEachPipeline).
//
// Graphs join through relay::Seek and leave through relay::Forget
// (PipelineRelay.h). GUI thread only.
#pragma once

#include "engine/media/com/ComTypes.h"
#include "engine/media/gst/LoopSpare.h"
#include "engine/media/gst/RelayPlan.h"
#include "engine/media/gst/StartGate.h"
#include "engine/media/gst/TablePhase.h"

#include <gst/gst.h>

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PlaybinPipeline;
class QObject;
class QTimer;
class RelayGraph;
class SharedTimeLine;

class TableSession : public std::enable_shared_from_this<TableSession> {
public:
    TableSession(QString file, const QObject *owner);
    ~TableSession();
    TableSession(const TableSession &) = delete;
    TableSession &operator=(const TableSession &) = delete;

    bool isFor(const QString &file, const QObject *owner) const { return file == file_ && owner == owner_; }

    // The graph's seek to ns of the film's time, at once or at the batch's
    // end. The graph joins the table.
    HRESULT seek(RelayGraph &graph, gint64 ns);
    // Where a graph waiting with its seek goes.
    std::optional<gint64> waitingTargetNs(const RelayGraph &graph) const;
    // A graph waiting with its seek makes it now with its own pipeline.
    void settle(RelayGraph &graph);
    // The graph leaves the table (it goes away, or plays outside it); the
    // spare goes too, and is built again at the next batch's end.
    void leave(RelayGraph &graph);
    bool hasCells() const { return !cells_.empty(); }
    bool has(const RelayGraph &graph) const;

    // The seam for a budget shared among the cells.
    std::size_t cellCount() const { return cells_.size(); }
    void forEachPipeline(const std::function<void(PlaybinPipeline &)> &visit) const;

    TablePhase phase() const { return phase_; }

    // Seeks served so far, in all tables, by a pipeline that already stood
    // at the target, instead of by seeking. For measurements.
    static long long SeeksServedWithoutSeeking();

private:
    struct Entry {
        RelayGraph *graph = nullptr;
        // Asked for (the film's time); where the seek goes on the streams'
        // time, and in the film's.
        gint64 askedNs = 0;
        gint64 targetNs = 0;
        gint64 targetFilmNs = 0;
        bool waiting = false;
    };

    // The only place the phase changes; it logs the change.
    void enter(TablePhase phase);
    template <typename Batch>
    static auto *findIn(Batch &batch, const RelayGraph &graph);
    Entry *find(const RelayGraph &graph);
    const Entry *find(const RelayGraph &graph) const;
    void join(RelayGraph &graph);
    // The spare goes; the gate no longer knows it.
    void dropSpare();
    void endBatch();
    // What the graphs of the batch and their pipelines are doing now, for
    // the plan; tolerance: how close a pipeline must stand to a target.
    std::vector<RelayCell> describe(const std::vector<Entry> &batch, gint64 tolerance);
    // Carries the plan out: hands the pipelines over, seeks, sets the stops,
    // starts the cells and aims the spare.
    void apply(const std::vector<Entry> &batch, const TablePlan &plan);
    // The timer's turn: the start gate, then the stops.
    void look();
    void lookAtStops(std::chrono::steady_clock::time_point now);
    bool anyCellHasStop() const;
    // Runs the timer as often as the table needs, or stops it.
    void schedule();

    QString file_;
    const QObject *owner_ = nullptr;
    TablePhase phase_ = TablePhase::Idle;
    // The graphs that joined, in the order they did.
    std::vector<RelayGraph *> cells_;
    // The seeks of the batch under way, in the order they were made.
    std::vector<Entry> batch_;
    bool endQueued_ = false;
    // Batches of seeks so far, the one under way counted: the table's
    // generation, for the log.
    unsigned batches_ = 0;
    // Where the last batch's first cell began (the film's time).
    gint64 firstTargetNs_ = 0;
    std::shared_ptr<SharedTimeLine> line_;
    LoopSpare spare_;
    StartGate gate_;
    std::chrono::steady_clock::time_point stopsLookedAt_;
    std::unique_ptr<QTimer> timer_;
};
