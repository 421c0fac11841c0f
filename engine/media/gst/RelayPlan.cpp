/*
 * Decides, from plain figures, which pipeline each cell holds after a batch of seeks and whether
 * that cell goes on, runs the spare or seeks. PlanTable derives the stops from the targets of all
 * cells but hands only the waiting ones to PickPipelines, so the picks are indexed by position in
 * `waiting` and must be mapped back through it. Nothing is kept between calls.
 */
#include "engine/media/gst/RelayPlan.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

bool canServe(const RelaySeek &seek, const RelaySeek &holder, std::int64_t toleranceNs)
{
    if (!holder.standsAtNs || holder.rate != seek.rate || holder.playing != seek.playing)
        return false;
    if (holder.onItsWay && seek.toTheEnd)
        return false;
    // Both ends of the tolerance count here, while RelayStops wants a strictly larger gap.
    // PlanTable gives both the same figure, so targets exactly that far apart are one place to
    // each.
    const std::int64_t off = *holder.standsAtNs - seek.targetNs;
    return off >= -toleranceNs && off <= toleranceNs;
}

bool anyStop(const std::vector<std::optional<std::int64_t>> &stops)
{
    return std::any_of(stops.begin(), stops.end(), [](const auto &s) { return s.has_value(); });
}

} // namespace

std::vector<RelayPick> PickPipelines(const std::vector<RelaySeek> &seeks, std::int64_t toleranceNs)
{
    const std::size_t n = seeks.size();
    std::vector<RelayPick> picks(n);
    std::vector<bool> picked(n, false), given(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<std::size_t> best;
        // Seeks choose in list order, so an earlier one may already have taken the pipeline this
        // one holds.
        if (!given[i] && canServe(seeks[i], seeks[i], toleranceNs)) {
            best = i;
        } else {
            std::int64_t bestOff = std::numeric_limits<std::int64_t>::max();
            for (std::size_t j = 0; j < n; ++j) {
                if (given[j] || !canServe(seeks[i], seeks[j], toleranceNs))
                    continue;
                const std::int64_t off = std::llabs(*seeks[j].standsAtNs - seeks[i].targetNs);
                // At equal distance the lower index wins.
                if (off < bestOff) {
                    bestOff = off;
                    best = j;
                }
            }
        }
        if (best) {
            picks[i] = {*best, true};
            picked[i] = given[*best] = true;
        }
    }
    // Seeks nobody could serve: their own pipeline if still free, else the
    // first one left.
    std::size_t next = 0;
    // With targets 0, 10 and 20 and pipelines standing at 10, 20 and 30, seeks 1 and 2 have taken
    // pipelines 0 and 1, so seek 0 finds its own gone and gets 2.
    for (std::size_t i = 0; i < n; ++i) {
        if (picked[i])
            continue;
        std::size_t from = i;
        if (given[i]) {
            // This cannot run off the end: each settled seek has used up exactly one pipeline, so
            // one is still free for this seek. Pipelines are never given back, so `next` need not
            // return to the start.
            while (given[next])
                ++next;
            from = next;
        }
        picks[i] = {from, false};
        given[from] = true;
    }
    return picks;
}

std::vector<std::optional<std::int64_t>> RelayStops(const std::vector<std::int64_t> &targetsNs, std::int64_t minGapNs)
{
    std::vector<std::optional<std::int64_t>> stops(targetsNs.size());
    for (std::size_t i = 0; i < targetsNs.size(); ++i) {
        for (const std::int64_t other : targetsNs) {
            // Targets 0, 10 and 20 with a gap of 1 stop at 10, at 20 and nowhere, in whatever
            // order they are listed.
            if (other > targetsNs[i] + minGapNs && (!stops[i] || other < *stops[i]))
                stops[i] = other;
        }
    }
    return stops;
}

bool FormsTable(const std::vector<std::int64_t> &targetsNs, std::int64_t minGapNs)
{
    return anyStop(RelayStops(targetsNs, minGapNs));
}

TablePlan PlanTable(const std::vector<RelayCell> &cells, std::int64_t toleranceNs)
{
    TablePlan plan;
    std::vector<std::int64_t> targets;
    for (const RelayCell &c : cells)
        targets.push_back(c.targetNs);
    const std::vector<std::optional<std::int64_t>> stops = RelayStops(targets, toleranceNs);
    plan.isTable = anyStop(stops);

    std::vector<std::size_t> waiting;
    std::vector<RelaySeek> seeks;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].waiting)
            continue;
        // Without a position canServe refuses every pair, so outside a table each waiting cell
        // seeks with its own pipeline.
        const std::optional<std::int64_t> standsAt = plan.isTable ? cells[i].standsAtNs : std::nullopt;
        waiting.push_back(i);
        seeks.push_back({cells[i].targetNs, standsAt, cells[i].rate, cells[i].playing,
                         standsAt && cells[i].onItsWay, !stops[i].has_value()});
    }
    const std::vector<RelayPick> picks = PickPipelines(seeks, toleranceNs);
    plan.loops = plan.isTable && std::any_of(picks.begin(), picks.end(), [](const RelayPick &p) { return p.standsThere; });
    plan.startTogether = plan.isTable && !plan.loops;

    std::optional<std::size_t> spareFor;
    for (std::size_t k = 0; plan.loops && k < waiting.size() && !spareFor; ++k) {
        if (!picks[k].standsThere && seeks[k].playing && cells[waiting[k]].spareWaitsHere)
            spareFor = k;
    }

    plan.cells.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        plan.cells[i].pipelineOf = i;
        if (plan.isTable)
            plan.cells[i].stop = stops[i];
    }
    for (std::size_t k = 0; k < waiting.size(); ++k) {
        CellPlan &cell = plan.cells[waiting[k]];
        cell.pipelineOf = waiting[picks[k].from];
        // An empty spareFor equals no k. The pipeline picked for this cell becomes the next spare
        // instead of playing here, which is why `leaves` is set even if it was the cell's own.
        if (spareFor == k) {
            cell.step = CellStep::RunsSpare;
            plan.spareFrom = cell.pipelineOf;
        } else {
            cell.step = picks[k].standsThere ? CellStep::GoesOn : CellStep::Seeks;
        }
        cell.leaves = cell.pipelineOf != waiting[k] || cell.step == CellStep::RunsSpare;
    }

    if (plan.isTable) {
        // A table has at least two targets, so the iterator is valid; of equal earliest targets
        // the first is taken.
        const auto earliest = std::min_element(targets.begin(), targets.end());
        plan.spareWaitsFor = static_cast<std::size_t>(earliest - targets.begin());
    }
    return plan;
}
