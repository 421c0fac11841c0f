#include "engine/media/gst/PipelineRelay.h"

#include "engine/media/gst/LoopSpare.h"
#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/gst/RelayPlan.h"
#include "engine/media/gst/SharedTimeLine.h"
#include "engine/media/gst/StartGate.h"
#include "engine/media/video/FrameMailbox.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

struct Entry {
    RelayGraph *graph = nullptr;
    // Asked for (the film's time); where the seek goes on the streams' time,
    // and in the film's.
    gint64 askedNs = 0;
    gint64 targetNs = 0;
    gint64 targetFilmNs = 0;
    bool waiting = false;
};

// The seeks of the batch under way, in the order they were made.
std::vector<Entry> batch;
bool endQueued = false;
long long servedWithoutSeeking = 0;

Entry *find(const RelayGraph &graph)
{
    for (Entry &e : batch) {
        if (e.graph == &graph)
            return &e;
    }
    return nullptr;
}

void resolveTable(const std::vector<Entry> &table)
{
    PlaybinPipeline &first = *table.front().graph->relayPipeline();
    const gint64 tolerance = first.halfFrameNs();
    std::vector<gint64> targets;
    for (const Entry &e : table)
        targets.push_back(e.targetNs);
    const std::vector<std::optional<gint64>> stops = RelayStops(targets, tolerance);
    const bool isTable = std::any_of(stops.begin(), stops.end(), [](const auto &s) { return s.has_value(); });

    // The graphs that waited give their pipelines to the ones that need
    // them; the rest seek.
    std::vector<std::size_t> waiting;
    std::vector<RelaySeek> seeks;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].waiting)
            continue;
        PlaybinPipeline &own = *table[i].graph->relayPipeline();
        waiting.push_back(i);
        const std::optional<gint64> standsAt = isTable ? own.standsAtNs() : std::nullopt;
        seeks.push_back({table[i].targetNs, standsAt, own.rate(), own.playing(), standsAt && own.seekUnderWay(),
                         !stops[i].has_value()});
    }
    const std::vector<RelayPick> picks = PickPipelines(seeks, tolerance);
    const bool loops = isTable && std::any_of(picks.begin(), picks.end(), [](const RelayPick &p) { return p.standsThere; });

    // At a loop, the seek no pipeline stands at (the film's start) takes the
    // table's spare if it waits there; the pipeline it would have got, the
    // one at the film's end, becomes the next spare.
    const spare::Table key{table.front().graph->relayFile(), table.front().graph->relayOwner()};
    std::optional<std::size_t> spareFor;
    std::unique_ptr<PlaybinPipeline> spare;
    for (std::size_t k = 0; loops && k < waiting.size() && !spare; ++k) {
        if (!picks[k].standsThere && seeks[k].playing) {
            spare = spare::TakeWaitingAt(key, seeks[k].targetNs, seeks[k].rate);
            if (spare)
                spareFor = k;
        }
    }
    const auto takesSpare = [&spareFor](std::size_t k) { return spareFor && *spareFor == k; };

    std::vector<std::unique_ptr<PlaybinPipeline>> given;
    for (std::size_t k = 0; k < waiting.size(); ++k) {
        RelayGraph &graph = *table[waiting[k]].graph;
        if (picks[k].from != k || takesSpare(k))
            graph.relayPipelineLeaving();
        given.push_back(std::move(graph.relayPipeline()));
    }
    std::unique_ptr<PlaybinPipeline> leftOver;
    for (std::size_t k = 0; k < waiting.size(); ++k) {
        RelayGraph &graph = *table[waiting[k]].graph;
        if (takesSpare(k)) {
            leftOver = std::move(given[picks[k].from]);
            graph.relayPipeline() = std::move(spare);
            graph.relayPipelineReplaced();
            continue;
        }
        graph.relayPipeline() = std::move(given[picks[k].from]);
        if (picks[k].from == k)
            continue;
        // A pipeline left over seeks for its new window: what it shows until
        // then belongs to another cell's stretch (the film's end).
        if (!picks[k].standsThere)
            graph.relayPipeline()->mailbox()->awaitSeek();
        graph.relayPipelineReplaced();
    }

    // Cells that all sought start together once all have landed; beside a
    // pipeline handed on, which goes on at once, they start at once too.
    const bool allSought = !loops;
    std::vector<PlaybinPipeline *> sought;
    for (std::size_t i = 0; i < table.size(); ++i) {
        PlaybinPipeline &pipeline = *table[i].graph->relayPipeline();
        const auto k = std::find(waiting.begin(), waiting.end(), i);
        const std::optional<std::size_t> pick =
            k != waiting.end() ? std::optional(static_cast<std::size_t>(k - waiting.begin())) : std::nullopt;
        if (isTable && pick && picks[*pick].standsThere) {
            pipeline.goOnFrom(table[i].targetNs, stops[i]);
            ++servedWithoutSeeking;
            continue;
        }
        if (pick && takesSpare(*pick)) {
            pipeline.runFrom(table[i].targetNs, stops[i]);
            ++servedWithoutSeeking;
            continue;
        }
        if (table[i].waiting) {
            table[i].graph->relaySeek(table[i].askedNs);
            pipeline.standAtTarget();
        }
        if (isTable)
            pipeline.stopBefore(stops[i]);
        else
            pipeline.leaveRelay();
        sought.push_back(&pipeline);
    }
    if (isTable && allSought) {
        StartTogether(std::move(sought));
    } else {
        for (PlaybinPipeline *pipeline : sought)
            pipeline->startFromTarget();
    }

    // The next loop's spare waits where the first cell begins.
    if (isTable) {
        const auto earliest = std::min_element(table.begin(), table.end(), [](const Entry &a, const Entry &b) {
            return a.targetNs < b.targetNs;
        });
        const PlaybinPipeline &pipeline = *earliest->graph->relayPipeline();
        if (loops)
            spare::AimAt(key, earliest->targetNs, pipeline.rate(), std::move(leftOver));
        spare::Ensure(key, earliest->targetNs, pipeline.rate(), pipeline.frameSize());
    }
}

void endBatch()
{
    endQueued = false;
    std::vector<Entry> entries = std::exchange(batch, {});
    // One table per file and owner window, in the order of their first seek.
    while (!entries.empty()) {
        const QString file = entries.front().graph->relayFile();
        const QObject *owner = entries.front().graph->relayOwner();
        std::vector<Entry> table;
        std::vector<Entry> rest;
        for (Entry &e : entries) {
            (e.graph->relayFile() == file && e.graph->relayOwner() == owner ? table : rest).push_back(e);
        }
        resolveTable(table);
        entries = std::move(rest);
    }
}

void queueEnd()
{
    if (endQueued)
        return;
    endQueued = true;
    AtSeekBatchEnd(endBatch);
}

} // namespace

namespace relay {

HRESULT Seek(RelayGraph &graph, gint64 ns)
{
    PlaybinPipeline &pipeline = *graph.relayPipeline();
    const bool tableCell = graph.relayOwner() && !graph.relayFile().isEmpty() && pipeline.rendered() &&
                           QCoreApplication::instance();
    if (!tableCell) {
        Forget(graph);
        return graph.relaySeek(ns);
    }
    Entry *entry = find(graph);
    const bool wait = pipeline.inRelay() || (entry && entry->waiting);
    HRESULT hr = S_OK;
    if (wait) {
        SharedSeekStart(); // the batch's time line starts with its first seek
    } else {
        hr = graph.relaySeek(ns);
        pipeline.standAtTarget(); // until the batch's end says when it starts
    }
    if (!entry) {
        batch.push_back({&graph});
        entry = &batch.back();
    }
    entry->askedNs = ns;
    entry->targetNs = pipeline.streamNsOfFilmNs(ns);
    entry->targetFilmNs = pipeline.filmNs(entry->targetNs);
    entry->waiting = wait;
    queueEnd();
    return hr;
}

std::optional<gint64> WaitingTargetNs(const RelayGraph &graph)
{
    const Entry *entry = find(graph);
    if (!entry || !entry->waiting)
        return std::nullopt;
    return entry->targetFilmNs;
}

void Settle(RelayGraph &graph)
{
    Entry *entry = find(graph);
    if (!entry || !entry->waiting)
        return;
    entry->waiting = false;
    graph.relaySeek(entry->askedNs);
}

void Forget(RelayGraph &graph)
{
    spare::Drop({graph.relayFile(), graph.relayOwner()});
    batch.erase(std::remove_if(batch.begin(), batch.end(), [&graph](const Entry &e) { return e.graph == &graph; }),
                batch.end());
}

long long SeeksServedWithoutSeeking()
{
    return servedWithoutSeeking;
}

} // namespace relay
