// The arithmetic of passing pipelines between graphs of one table. When a
// table loops, each cell's pipeline stands where the next cell begins: a
// graph seeked to where another graph's pipeline already stands takes that
// pipeline instead of seeking its own, and only the pipeline left over
// (the one that reached the film's end) seeks. Pure figures, no GStreamer
// objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A graph's seek in a batch, and what the pipeline it holds now is doing.
struct RelaySeek {
    std::int64_t targetNs = 0;
    // Where its pipeline stands (or will stand once it has caught up with
    // its time line); none when that is not known.
    std::optional<std::int64_t> standsAtNs;
    // A pipeline goes on only at the rate and in the run state it has.
    double rate = 1.0;
    bool playing = false;
    // Its pipeline stands there only once its seek has landed: it goes on
    // behind, and catches up later.
    bool onItsWay = false;
    // The seek plays on to the film's end (the table's last cell, whose end
    // makes the loop: it must not start behind).
    bool toTheEnd = false;
};

// Which pipeline a seek gets: the index of the seek that held it, and
// whether it already stands at the target (no seek needed).
struct RelayPick {
    std::size_t from = 0;
    bool standsThere = false;
};

// One pick per seek, every pipeline given once. A seek takes a pipeline
// standing within toleranceNs of its target, of the same rate and run
// state (its own first, else the nearest), but not one on its way there if
// it plays on to the film's end; the others keep their own pipeline if
// nobody took it, or else take one left over, in order.
std::vector<RelayPick> PickPipelines(const std::vector<RelaySeek> &seeks, std::int64_t toleranceNs);

// Where each graph of a table seeked together must stop: where the next
// graph (the nearest later target, more than minGapNs on) begins. The
// graph with the last target plays on to the film's end (none).
std::vector<std::optional<std::int64_t>> RelayStops(const std::vector<std::int64_t> &targetsNs, std::int64_t minGapNs);

// Whether graphs seeked to these targets form a table: one of them stops
// where another begins.
bool FormsTable(const std::vector<std::int64_t> &targetsNs, std::int64_t minGapNs);

// A graph of a table at the end of a batch of seeks.
struct RelayCell {
    std::int64_t targetNs = 0;
    // It waited with its seek for the batch's end (its pipeline played a
    // stretch of the table); otherwise it sought at once.
    bool waiting = false;
    // What the pipeline it holds is doing (see RelaySeek); read only for a
    // waiting graph of a table.
    std::optional<std::int64_t> standsAtNs;
    double rate = 1.0;
    bool playing = false;
    bool onItsWay = false;
    // The table's spare waits prerolled at this graph's target and rate.
    bool spareWaitsHere = false;
};

// What a graph does at the batch's end.
enum class CellStep {
    GoesOn,    // its pipeline stands at the target: it goes on without a seek
    RunsSpare, // it takes the table's spare, which waits at the target
    Seeks,     // it seeks now (with its own pipeline or one left over)
    Sought,    // it sought already when asked
};

struct CellPlan {
    CellStep step = CellStep::Sought;
    // The graph whose pipeline it holds from now (itself: it keeps its own;
    // unused when it runs the spare).
    std::size_t pipelineOf = 0;
    // Where it stops: where the next graph begins (none: to the end).
    std::optional<std::int64_t> stop;
    // Its window stops taking the frames of the pipeline it holds now.
    bool leaves = false;
};

// The decision at a batch's end, for the graphs of one table.
struct TablePlan {
    std::vector<CellPlan> cells;
    // One graph stops where another begins.
    bool isTable = false;
    // Some pipeline goes on for another cell without seeking: the table
    // loops. Otherwise every cell sought.
    bool loops = false;
    // The cells that sought start together once all have landed; otherwise
    // at once (beside pipelines handed on, which go on at once).
    bool startTogether = false;
    // The graph whose pipeline is left over (it runs the spare instead) and
    // becomes the next spare.
    std::optional<std::size_t> spareFrom;
    // The graph whose target the spare waits at for the next loop (the
    // first cell); none outside a table.
    std::optional<std::size_t> spareWaitsFor;
};

// Which pipeline goes on for which graph, and how. The graphs that waited
// pass their pipelines on (PickPipelines); at a loop, the first of them
// that no pipeline stands for and that plays takes the spare if it waits
// there; the others seek.
TablePlan PlanTable(const std::vector<RelayCell> &cells, std::int64_t toleranceNs);
