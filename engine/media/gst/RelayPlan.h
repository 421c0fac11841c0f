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
