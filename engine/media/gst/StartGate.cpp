/*
 * Holds batches of pipelines back until all in a batch have landed or GateWaitAtMost has passed,
 * then starts them in one go. startTogether opens a gate; look, which must be called repeatedly,
 * drops pipelines that no longer stand, turns slow batches to key frames and starts the finished
 * ones. The pointers are not owned, so a pipeline must leave before it is destroyed.
 */
#include "engine/media/gst/StartGate.h"

#include "engine/media/gst/LandingPace.h"
#include "engine/media/gst/MediaLog.h"
#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/gst/TableTimings.h"

#include <algorithm>

using table_timing::BigTable;
using table_timing::GateJudgeFrom;
using table_timing::GateWaitAtMost;

void StartGate::startAll(const Batch &batch)
{
    // In one turn of the event loop: one shared time line.
    for (PlaybinPipeline *pipeline : batch.waiting)
        pipeline->startFromTarget();
}

void StartGate::startTogether(std::vector<PlaybinPipeline *> pipelines, Clock::time_point now)
{
    for (PlaybinPipeline *pipeline : pipelines)
        leave(*pipeline); // seeked again while it waited
    gates_.push_back({std::move(pipelines), now});
}

StartGate::Look StartGate::look(Clock::time_point now)
{
    Look found;
    for (auto gate = gates_.begin(); gate != gates_.end();) {
        std::erase_if(gate->waiting, [](PlaybinPipeline *p) { return !p->standing(); });
        const auto landedCount = static_cast<std::size_t>(std::count_if(
            gate->waiting.begin(), gate->waiting.end(), [](PlaybinPipeline *p) { return p->landedAtTarget(); }));
        // An emptied gate counts as landed, 0 of 0, so it is cleared here and reported as started.
        const bool landed = landedCount == gate->waiting.size();
        const Clock::duration waited = now - gate->startedAt;
        // Only a batch of BigTable cells or more can be judged too slow; a smaller one keeps its
        // run-ups until the time limit.
        const bool affordable = gate->waiting.size() < BigTable ||
                                LandsInTime(waited, landedCount, gate->waiting.size(), GateJudgeFrom, GateWaitAtMost);
        if (!landed && !gate->onKeyFrames && !affordable) {
            gate->onKeyFrames = true;
            found.turnedToKeyFrames = true;
            for (PlaybinPipeline *pipeline : gate->waiting)
                pipeline->landOnKeyFrame();
        }
        if (landed || waited >= GateWaitAtMost) {
            if (!landed) {
                qCDebug(lcMedia) << "start gate timed out:" << landedCount << "of" << gate->waiting.size()
                                 << "cells landed";
                for (PlaybinPipeline *pipeline : gate->waiting) {
                    if (!pipeline->landedAtTarget())
                        pipeline->dumpGraph("start-gate-timeout");
                }
            }
            // The batch is moved out before its entry is erased, and erase gives the next gate, so
            // none is skipped.
            const Batch done = std::move(*gate);
            gate = gates_.erase(gate);
            startAll(done);
            found.started = true;
        } else {
            ++gate;
        }
    }
    return found;
}

void StartGate::leave(const PlaybinPipeline &pipeline)
{
    // A gate emptied here still counts as open until the next look.
    for (Batch &gate : gates_)
        std::erase(gate.waiting, &pipeline);
}
