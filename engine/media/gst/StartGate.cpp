#include "engine/media/gst/StartGate.h"

#include "engine/media/gst/LandingPace.h"
#include "engine/media/gst/MediaLog.h"
#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/gst/TableTimings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

using table_timing::BigTable;
using table_timing::GateCheckEvery;
using table_timing::GateJudgeFrom;
using table_timing::GateWaitAtMost;

struct Gate {
    std::vector<PlaybinPipeline *> waiting;
    Clock::time_point startedAt;
    bool onKeyFrames = false;
};

std::vector<Gate> &gates()
{
    static std::vector<Gate> open;
    return open;
}

void startAll(const Gate &gate)
{
    // In one turn of the event loop: one shared time line.
    for (PlaybinPipeline *pipeline : gate.waiting)
        pipeline->startFromTarget();
}

void check();

QTimer *checkTimer()
{
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(GateCheckEvery);
        QObject::connect(timer, &QTimer::timeout, check);
    }
    return timer;
}

void check()
{
    const Clock::time_point now = Clock::now();
    std::vector<Gate> &all = gates();
    for (auto gate = all.begin(); gate != all.end();) {
        std::erase_if(gate->waiting, [](PlaybinPipeline *p) { return !p->standing(); });
        const auto landedCount = static_cast<std::size_t>(std::count_if(
            gate->waiting.begin(), gate->waiting.end(), [](PlaybinPipeline *p) { return p->landedAtTarget(); }));
        const bool landed = landedCount == gate->waiting.size();
        const Clock::duration waited = now - gate->startedAt;
        const bool affordable = gate->waiting.size() < BigTable ||
                                LandsInTime(waited, landedCount, gate->waiting.size(), GateJudgeFrom, GateWaitAtMost);
        if (!landed && !gate->onKeyFrames && !affordable) {
            gate->onKeyFrames = true;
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
            const Gate done = std::move(*gate);
            gate = all.erase(gate);
            startAll(done);
        } else {
            ++gate;
        }
    }
    if (all.empty()) {
        if (QTimer *timer = checkTimer())
            timer->stop();
    }
}

} // namespace

void StartTogether(std::vector<PlaybinPipeline *> pipelines)
{
    for (PlaybinPipeline *pipeline : pipelines)
        LeaveStartGate(*pipeline); // seeked again while it waited
    QTimer *timer = checkTimer();
    if (!timer) {
        startAll({std::move(pipelines), {}});
        return;
    }
    gates().push_back({std::move(pipelines), Clock::now()});
    if (!timer->isActive())
        timer->start();
}

void LeaveStartGate(PlaybinPipeline &pipeline)
{
    for (Gate &gate : gates())
        std::erase(gate.waiting, &pipeline);
}
