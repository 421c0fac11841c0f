#include "engine/media/gst/LoopSpare.h"

#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/video/FrameMailbox.h"

namespace {

// A spare belongs to no cell, so nobody hears it: its stream waits silent at
// the server, and the cell that takes it gives it its level.
constexpr double SpareLevel = 0.0;

} // namespace

LoopSpare::LoopSpare() = default;
LoopSpare::~LoopSpare() = default;

bool LoopSpare::waitsAt(gint64 ns, double rate)
{
    return pipeline_ && pipeline_->waitsAt(ns, rate);
}

std::unique_ptr<PlaybinPipeline> LoopSpare::take()
{
    return std::move(pipeline_);
}

void LoopSpare::sendToWait(gint64 ns, double rate)
{
    ns_ = ns;
    rate_ = rate;
    pipeline_->waitAt(ns, rate);
}

void LoopSpare::aimAt(gint64 ns, double rate, std::unique_ptr<PlaybinPipeline> leftOver)
{
    if (leftOver) {
        // Freed of its stretch; its window already shows another pipeline.
        leftOver->leaveRelay();
        leftOver->setSoundLevel(SpareLevel);
        pipeline_ = std::move(leftOver);
        sendToWait(ns, rate);
        return;
    }
    // Seeked elsewhere since, or the rate changed.
    if (pipeline_ && (ns_ != ns || rate_ != rate))
        sendToWait(ns, rate);
}

void LoopSpare::ensure(const QString &file, const std::shared_ptr<SharedTimeLine> &line, gint64 ns, double rate,
                       QSize frameSize)
{
    if (file.isEmpty() || pipeline_)
        return;
    // Built like a cell's: the file is known to play, so it prerolls on its
    // worker and the GUI thread does not wait for it.
    auto pipeline = std::make_unique<PlaybinPipeline>(std::make_shared<FrameMailbox>());
    pipeline->shareTimeLine(line);
    pipeline->setFrameSize(frameSize);
    pipeline->setSoundLevel(SpareLevel);
    if (FAILED(pipeline->render(file)))
        return;
    pipeline_ = std::move(pipeline);
    sendToWait(ns, rate);
}

void LoopSpare::drop()
{
    pipeline_.reset();
}
