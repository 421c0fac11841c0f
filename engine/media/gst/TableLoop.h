// A table's loop, made by the table itself at the moment its time line
// reaches the film's end in its last cell. The window's tick would make it
// too, up to a tick late, with every cell standing still at its stop and
// the sound silent meanwhile. At that moment every cell's pipeline stands
// where the next cell begins, so the seeks back, on a time line that starts
// at the moment itself, hand each one on without changing its clock: the
// film goes on through the hand-over. The window's tick then finds its last
// cell at the start of its stretch again and seeks nothing.
//
// Part of a table session (TableSession.h), which says when the table can
// tell its moment and makes the seeks. GUI thread only.
#pragma once

#include <gst/gst.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class RelayGraph;

class TableLoop {
public:
    struct Target {
        RelayGraph *graph = nullptr;
        // Where the graph goes at the loop (the film's time).
        gint64 ns = 0;
    };

    // due: the loop's moment is near (SoundPastStopsNs ahead: the sound
    // runs on past the stops from then), or has come (LoopLeadNs ahead).
    explicit TableLoop(std::function<void()> due);
    ~TableLoop();
    TableLoop(const TableLoop &) = delete;
    TableLoop &operator=(const TableLoop &) = delete;

    // After a batch that sought every cell of a table to askedNs: where each
    // goes at the loop, as the window's rewind sends it.
    void learn(const std::vector<RelayGraph *> &graphs, const std::vector<gint64> &askedNs);
    // The cells changed: the window seeks them afresh before the table can
    // loop itself.
    void forget();
    // Whether it knows where all `cells` of the table go.
    bool knowsEvery(std::size_t cells) const { return cells > 0 && targets_.size() == cells; }
    const std::vector<Target> &targets() const { return targets_; }
    // The cell that plays on to the film's end: its end is the loop.
    RelayGraph *lastCell() const { return last_; }

    // Calls `due` at the next of those leads ahead of moment on the system
    // clock; none: not at all.
    void arm(std::optional<GstClockTime> moment);

private:
    std::function<void()> due_;
    std::vector<Target> targets_;
    RelayGraph *last_ = nullptr;
    std::unique_ptr<QTimer> timer_;
};
