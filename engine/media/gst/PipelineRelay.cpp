#include "engine/media/gst/PipelineRelay.h"

#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/gst/SharedTimeLine.h"
#include "engine/media/gst/TableSession.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The tables with graphs in them. A session goes once its last graph has
// left.
std::vector<std::shared_ptr<TableSession>> sessions;

TableSession *sessionWith(const RelayGraph &graph)
{
    const auto it = std::find_if(sessions.begin(), sessions.end(),
                                 [&graph](const std::shared_ptr<TableSession> &s) { return s->has(graph); });
    return it != sessions.end() ? it->get() : nullptr;
}

TableSession *sessionFor(const QString &file, const QObject *owner)
{
    const auto it = std::find_if(sessions.begin(), sessions.end(),
                                 [&](const std::shared_ptr<TableSession> &s) { return s->isFor(file, owner); });
    return it != sessions.end() ? it->get() : nullptr;
}

void forgetEmptySessions()
{
    std::erase_if(sessions, [](const std::shared_ptr<TableSession> &s) { return !s->hasCells(); });
}

} // namespace

namespace relay {

HRESULT Seek(RelayGraph &graph, gint64 ns)
{
    const bool tableCell = graph.relayOwner() && !graph.relayFile().isEmpty() &&
                           graph.relayPipeline()->rendered() && QCoreApplication::instance();
    if (!tableCell) {
        // Outside the table it plays freely: no stop waits for a loop of it.
        if (sessionWith(graph)) {
            graph.relayPipeline()->leaveRelay();
            graph.relayPipeline()->shareTimeLine(SharedTimeLine::OutsideTables());
        }
        Forget(graph);
        return graph.relaySeek(ns);
    }
    // A graph moved to another window or file belongs to that table now.
    TableSession *session = sessionWith(graph);
    if (session && !session->isFor(graph.relayFile(), graph.relayOwner())) {
        session->leave(graph);
        forgetEmptySessions();
        session = nullptr;
    }
    if (!session)
        session = sessionFor(graph.relayFile(), graph.relayOwner());
    if (!session)
        session = sessions.emplace_back(std::make_shared<TableSession>(graph.relayFile(), graph.relayOwner())).get();
    return session->seek(graph, ns);
}

std::optional<gint64> WaitingTargetNs(const RelayGraph &graph)
{
    const TableSession *session = sessionWith(graph);
    return session ? session->waitingTargetNs(graph) : std::nullopt;
}

void Settle(RelayGraph &graph)
{
    if (TableSession *session = sessionWith(graph))
        session->settle(graph);
}

void Forget(RelayGraph &graph)
{
    // The table of the graph's file and window loses its spare, as the
    // graph leaves the table it was part of.
    if (TableSession *session = sessionFor(graph.relayFile(), graph.relayOwner()))
        session->leave(graph);
    if (TableSession *session = sessionWith(graph))
        session->leave(graph);
    forgetEmptySessions();
}

long long SeeksServedWithoutSeeking()
{
    return TableSession::SeeksServedWithoutSeeking();
}

} // namespace relay
