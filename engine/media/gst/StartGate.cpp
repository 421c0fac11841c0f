/*
 * Holds groups of pipelines back until they can start in one go. Each call to StartTogether adds a
 * gate with its own deadline, and one timer shared by all gates polls them. A gate opens when its
 * remaining pipelines have landed or its time is up, and the timer stops once no gate is left. The
 * list of gates has no lock, so everything here has to run on one thread.
 */
#include "engine/media/gst/StartGate.h"

#include "engine/media/gst/PlaybinPipeline.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds CheckEvery{20};
// The longest a table waits for its slowest cell: on two cores a 6 x 6
// table of a 720p film lands in 3 to 7 s.
constexpr std::chrono::seconds WaitAtMost{10};

struct Gate {
    std::vector<PlaybinPipeline *> waiting;
    Clock::time_point giveUpAt;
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
    // The application owns the timer and deletes it with itself; the QPointer then turns null
    // instead of dangling.
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(CheckEvery);
        QObject::connect(timer, &QTimer::timeout, check);
    }
    return timer;
}

void check()
{
    const Clock::time_point now = Clock::now();
    std::vector<Gate> &all = gates();
    for (auto gate = all.begin(); gate != all.end();) {
        // Dropped before the landing test, so a pipeline that no longer stands can't hold up the
        // rest. A gate emptied this way counts as landed and is removed with nothing to start.
        std::erase_if(gate->waiting, [](PlaybinPipeline *p) { return !p->standing(); });
        const bool landed = std::all_of(gate->waiting.begin(), gate->waiting.end(),
                                        [](PlaybinPipeline *p) { return p->landedAtTarget(); });
        if (landed || now >= gate->giveUpAt) {
            // Taken off the list before its pipelines start, so they are no longer found in a gate
            // by then.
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
    // Null without an application: nothing would ever poll the gate, so the pipelines start at
    // once.
    QTimer *timer = checkTimer();
    if (!timer) {
        startAll({std::move(pipelines), {}});
        return;
    }
    gates().push_back({std::move(pipelines), Clock::now() + WaitAtMost});
    // Starting a running timer again would put off the check of the gates already waiting.
    if (!timer->isActive())
        timer->start();
}

void LeaveStartGate(PlaybinPipeline &pipeline)
{
    for (Gate &gate : gates())
        std::erase(gate.waiting, &pipeline);
}
