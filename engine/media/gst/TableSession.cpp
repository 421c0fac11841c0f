#include "engine/media/gst/TableSession.h"

#include "engine/media/gst/MediaLog.h"
#include "engine/media/gst/PipelineRelay.h"
#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/gst/SharedTimeLine.h"
#include "engine/media/gst/TableTimings.h"
#include "engine/media/video/FrameMailbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

using table_timing::GateCheckEvery;
using table_timing::OverdueCheckEvery;
using Clock = std::chrono::steady_clock;

long long servedWithoutSeeking = 0;

} // namespace

TableSession::TableSession(QString file, const QObject *owner)
    : file_(std::move(file)), owner_(owner), line_(SharedTimeLine::Make())
{
}

TableSession::~TableSession() = default;

long long TableSession::SeeksServedWithoutSeeking()
{
    return servedWithoutSeeking;
}

void TableSession::enter(TablePhase phase)
{
    if (phase == phase_)
        return;
    qCDebug(lcMedia).nospace().noquote() << "table " << QFileInfo(file_).fileName() << " ("
                                         << static_cast<const void *>(owner_) << "): " << TablePhaseName(phase_)
                                         << " -> " << TablePhaseName(phase) << ", cells " << cells_.size()
                                         << ", batch " << batches_ << ", line from " << LogTime(firstTargetNs_);
    phase_ = phase;
}

template <typename Batch>
auto *TableSession::findIn(Batch &batch, const RelayGraph &graph)
{
    const auto it = std::find_if(batch.begin(), batch.end(), [&graph](const Entry &e) { return e.graph == &graph; });
    return it != batch.end() ? &*it : nullptr;
}

TableSession::Entry *TableSession::find(const RelayGraph &graph)
{
    return findIn(batch_, graph);
}

const TableSession::Entry *TableSession::find(const RelayGraph &graph) const
{
    return findIn(batch_, graph);
}

void TableSession::join(RelayGraph &graph)
{
    if (std::find(cells_.begin(), cells_.end(), &graph) == cells_.end())
        cells_.push_back(&graph);
    // Every pipeline of the table starts its seeks on the table's line.
    graph.relayPipeline()->shareTimeLine(line_);
}

void TableSession::forEachPipeline(const std::function<void(PlaybinPipeline &)> &visit) const
{
    for (RelayGraph *graph : cells_)
        visit(*graph->relayPipeline());
}

HRESULT TableSession::seek(RelayGraph &graph, gint64 ns)
{
    join(graph);
    PlaybinPipeline &pipeline = *graph.relayPipeline();
    Entry *entry = find(graph);
    const bool wait = pipeline.inRelay() || (entry && entry->waiting);
    HRESULT hr = S_OK;
    if (wait) {
        line_->start(); // the batch's time line starts with its first seek
    } else {
        hr = graph.relaySeek(ns);
        pipeline.standAtTarget(); // until the batch's end says when it starts
    }
    if (!entry) {
        batch_.push_back({&graph});
        entry = &batch_.back();
    }
    entry->askedNs = ns;
    entry->targetNs = pipeline.streamNsOfFilmNs(ns);
    entry->targetFilmNs = pipeline.filmNs(entry->targetNs);
    entry->waiting = wait;
    const bool opensBatch = !std::exchange(endQueued_, true);
    if (opensBatch)
        ++batches_;
    enter(TablePhase::Seeking);
    if (opensBatch) {
        line_->atBatchEnd([session = weak_from_this()] {
            if (const std::shared_ptr<TableSession> alive = session.lock())
                alive->endBatch();
        });
    }
    return hr;
}

std::optional<gint64> TableSession::waitingTargetNs(const RelayGraph &graph) const
{
    const Entry *entry = find(graph);
    if (!entry || !entry->waiting)
        return std::nullopt;
    return entry->targetFilmNs;
}

void TableSession::settle(RelayGraph &graph)
{
    Entry *entry = find(graph);
    if (!entry || !entry->waiting)
        return;
    entry->waiting = false;
    graph.relaySeek(entry->askedNs);
}

bool TableSession::has(const RelayGraph &graph) const
{
    return std::find(cells_.begin(), cells_.end(), &graph) != cells_.end();
}

void TableSession::dropSpare()
{
    if (const PlaybinPipeline *spare = spare_.pipeline())
        gate_.leave(*spare);
    spare_.drop();
}

void TableSession::leave(RelayGraph &graph)
{
    dropSpare();
    std::erase_if(batch_, [&graph](const Entry &e) { return e.graph == &graph; });
    // Its pipeline may go with it: the gate lets go of it first.
    if (std::erase(cells_, &graph) != 0)
        gate_.leave(*graph.relayPipeline());
}

std::vector<RelayCell> TableSession::describe(const std::vector<Entry> &batch, gint64 tolerance)
{
    std::vector<std::int64_t> targets;
    for (const Entry &e : batch)
        targets.push_back(e.targetNs);
    // Where the pipelines stand is asked only of a table's: the question
    // reads their positions.
    const bool isTable = FormsTable(targets, tolerance);
    std::vector<RelayCell> cells;
    for (const Entry &e : batch) {
        RelayCell &cell = cells.emplace_back();
        cell.targetNs = e.targetNs;
        cell.waiting = e.waiting;
        if (!e.waiting)
            continue;
        PlaybinPipeline &own = *e.graph->relayPipeline();
        cell.standsAtNs = isTable ? own.standsAtNs() : std::nullopt;
        cell.rate = own.rate();
        cell.playing = own.playing();
        cell.onItsWay = cell.standsAtNs && own.seekUnderWay();
    }
    // Whether the spare waits there is asked only where the table may loop.
    const bool mayLoop = isTable && std::any_of(cells.begin(), cells.end(), [](const RelayCell &c) {
                             return c.waiting && c.standsAtNs.has_value();
                         });
    for (RelayCell &c : cells) {
        if (mayLoop && c.waiting && c.playing)
            c.spareWaitsHere = spare_.waitsAt(c.targetNs, c.rate);
    }
    return cells;
}

void TableSession::endBatch()
{
    endQueued_ = false;
    std::vector<Entry> batch = std::exchange(batch_, {});
    if (batch.empty())
        return;
    // Half a frame: how close a pipeline must stand to a target to serve it.
    const gint64 tolerance = batch.front().graph->relayPipeline()->halfFrameNs();
    const TablePlan plan = PlanTable(describe(batch, tolerance), tolerance);
    if (plan.spareWaitsFor)
        firstTargetNs_ = batch[*plan.spareWaitsFor].targetFilmNs;
    if (plan.loops)
        enter(TablePhase::Looping);
    apply(batch, plan);
    enter(gate_.open() ? TablePhase::Landing : TablePhase::Playing);
    schedule();
}

void TableSession::apply(const std::vector<Entry> &batch, const TablePlan &plan)
{
    const std::size_t n = batch.size();
    // The graphs that waited give their pipelines to the ones that need
    // them; the rest seek.
    std::vector<std::unique_ptr<PlaybinPipeline>> given(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (batch[i].waiting && plan.cells[i].leaves)
            batch[i].graph->relayPipelineLeaving();
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (batch[i].waiting)
            given[i] = std::move(batch[i].graph->relayPipeline());
    }
    std::unique_ptr<PlaybinPipeline> leftOver;
    for (std::size_t i = 0; i < n; ++i) {
        if (!batch[i].waiting)
            continue;
        RelayGraph &graph = *batch[i].graph;
        const CellPlan &cell = plan.cells[i];
        if (cell.step == CellStep::RunsSpare) {
            leftOver = std::move(given[cell.pipelineOf]);
            graph.relayPipeline() = spare_.take();
            graph.relayPipelineReplaced();
            continue;
        }
        graph.relayPipeline() = std::move(given[cell.pipelineOf]);
        if (cell.pipelineOf == i)
            continue;
        // A pipeline left over seeks for its new window: what it shows until
        // then belongs to another cell's stretch (the film's end).
        if (cell.step == CellStep::Seeks)
            graph.relayPipeline()->mailbox()->awaitSeek();
        graph.relayPipelineReplaced();
    }

    std::vector<PlaybinPipeline *> sought;
    for (std::size_t i = 0; i < n; ++i) {
        PlaybinPipeline &pipeline = *batch[i].graph->relayPipeline();
        const CellPlan &cell = plan.cells[i];
        switch (cell.step) {
        case CellStep::GoesOn:
            pipeline.goOnFrom(batch[i].targetNs, cell.stop);
            ++servedWithoutSeeking;
            continue;
        case CellStep::RunsSpare:
            pipeline.runFrom(batch[i].targetNs, cell.stop);
            ++servedWithoutSeeking;
            continue;
        case CellStep::Seeks:
            batch[i].graph->relaySeek(batch[i].askedNs);
            pipeline.standAtTarget();
            break;
        case CellStep::Sought:
            break;
        }
        if (plan.isTable)
            pipeline.stopBefore(cell.stop);
        else
            pipeline.leaveRelay();
        sought.push_back(&pipeline);
    }
    // Cells that all sought start together once all have landed; beside a
    // pipeline handed on, which goes on at once, they start at once too.
    if (plan.startTogether && QCoreApplication::instance()) {
        gate_.startTogether(std::move(sought), Clock::now());
    } else {
        for (PlaybinPipeline *pipeline : sought)
            pipeline->startFromTarget();
    }

    // The next loop's spare waits where the first cell begins.
    if (plan.spareWaitsFor) {
        const Entry &first = batch[*plan.spareWaitsFor];
        const PlaybinPipeline &pipeline = *first.graph->relayPipeline();
        if (leftOver)
            dropSpare();
        if (plan.loops)
            spare_.aimAt(first.targetNs, pipeline.rate(), std::move(leftOver));
        spare_.ensure(file_, line_, first.targetNs, pipeline.rate(), pipeline.frameSize());
    }
}

void TableSession::look()
{
    const Clock::time_point now = Clock::now();
    const bool wasLanding = gate_.open();
    const StartGate::Look gate = gate_.look(now);
    if (gate.turnedToKeyFrames)
        enter(TablePhase::LandingOnKeyFrames);
    if (wasLanding && !gate_.open())
        enter(TablePhase::Playing);
    // On the stops' own interval every turn (a coarse timer comes a little
    // early); while cells land, once that interval has passed.
    if (!wasLanding || now - stopsLookedAt_ >= OverdueCheckEvery)
        lookAtStops(now);
    schedule();
}

void TableSession::lookAtStops(Clock::time_point now)
{
    stopsLookedAt_ = now;
    bool letGo = false;
    bool atTheStops = false;
    forEachPipeline([&](PlaybinPipeline &pipeline) {
        letGo = pipeline.letGoOfOverdueStop() || letGo;
        atTheStops = atTheStops || pipeline.waitsAtStop();
    });
    if (letGo)
        enter(TablePhase::StopsLetGo);
    else if (atTheStops && phase_ == TablePhase::Playing)
        enter(TablePhase::AtTheStops);
}

bool TableSession::anyCellHasStop() const
{
    bool any = false;
    forEachPipeline([&any](PlaybinPipeline &pipeline) { any = any || pipeline.hasStop(); });
    return any;
}

void TableSession::schedule()
{
    if (!timer_ && QCoreApplication::instance()) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { look(); });
    }
    if (!timer_)
        return;
    // Often while cells land (to start them within a frame of the last),
    // seldom while stops are watched, not at all otherwise.
    std::chrono::milliseconds every{0};
    if (gate_.open()) {
        every = GateCheckEvery;
    } else if (anyCellHasStop()) {
        every = OverdueCheckEvery;
    } else {
        timer_->stop();
        return;
    }
    // Set anew only when it changes: setting it restarts a running timer.
    if (timer_->intervalAsDuration() != every)
        timer_->setInterval(every);
    if (!timer_->isActive())
        timer_->start();
}
