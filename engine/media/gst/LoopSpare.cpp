#include "engine/media/gst/LoopSpare.h"

#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/video/FrameMailbox.h"

#include <algorithm>
#include <vector>

namespace {

struct Spare {
    spare::Table table;
    std::unique_ptr<PlaybinPipeline> pipeline;
    // Where it was sent to wait, and at which rate.
    gint64 ns = 0;
    double rate = 1.0;
};

std::vector<Spare> &spares()
{
    static std::vector<Spare> all;
    return all;
}

std::vector<Spare>::iterator find(const spare::Table &table)
{
    return std::find_if(spares().begin(), spares().end(), [&table](const Spare &s) {
        return s.table.file == table.file && s.table.owner == table.owner;
    });
}

void sendToWait(Spare &s, gint64 ns, double rate)
{
    s.ns = ns;
    s.rate = rate;
    s.pipeline->waitAt(ns, rate);
}

} // namespace

namespace spare {

std::unique_ptr<PlaybinPipeline> TakeWaitingAt(const Table &table, gint64 ns, double rate)
{
    const auto it = find(table);
    if (it == spares().end() || !it->pipeline->waitsAt(ns, rate))
        return nullptr;
    std::unique_ptr<PlaybinPipeline> pipeline = std::move(it->pipeline);
    spares().erase(it);
    return pipeline;
}

void AimAt(const Table &table, gint64 ns, double rate, std::unique_ptr<PlaybinPipeline> leftOver)
{
    auto it = find(table);
    if (leftOver) {
        // Freed of its stretch; its window already shows another pipeline.
        leftOver->leaveRelay();
        if (it == spares().end())
            it = spares().insert(spares().end(), Spare{table, nullptr});
        it->pipeline = std::move(leftOver);
        sendToWait(*it, ns, rate);
        return;
    }
    // Seeked elsewhere since, or the rate changed.
    if (it != spares().end() && (it->ns != ns || it->rate != rate))
        sendToWait(*it, ns, rate);
}

void Ensure(const Table &table, gint64 ns, double rate, QSize frameSize)
{
    if (table.file.isEmpty() || !table.owner || find(table) != spares().end())
        return;
    // Built like a cell's: the file is known to play, so it prerolls on its
    // worker and the GUI thread does not wait for it.
    auto pipeline = std::make_unique<PlaybinPipeline>(std::make_shared<FrameMailbox>());
    pipeline->setFrameSize(frameSize);
    if (FAILED(pipeline->render(table.file)))
        return;
    Spare &s = spares().emplace_back(Spare{table, std::move(pipeline)});
    sendToWait(s, ns, rate);
}

void Drop(const Table &table)
{
    const auto it = find(table);
    if (it != spares().end())
        spares().erase(it);
}

} // namespace spare
