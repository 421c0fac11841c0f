/*
 * Finds out whether a sound server accepts a connection, by opening one on a private main loop and
 * driving that loop in the calling thread until the connection is ready, has failed or runs out of
 * time. A second entry point keeps the last answer and refreshes it from a detached thread, so its
 * callers do not wait for a probe.
 */
#include "engine/media/pulse/SoundServerProbe.h"

#include "engine/media/pulse/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <memory>
#include <mutex>
#include <thread>
#include <optional>

namespace {

// How long one probe may take, and how long its answer is trusted.
constexpr std::chrono::milliseconds ProbeDeadline{1500};
constexpr std::chrono::seconds AnswerLifetime{5};

struct MainloopFree {
    void operator()(pa_mainloop *loop) const { pa_mainloop_free(loop); }
};

} // namespace

bool SoundServerAnswers(std::chrono::milliseconds deadline)
{
    using Clock = std::chrono::steady_clock;
    // Declared before the context so that it is destroyed after it; the context uses this loop's
    // API.
    std::unique_ptr<pa_mainloop, MainloopFree> loop(pa_mainloop_new());
    if (!loop)
        return false;
    PulseContext context;
    if (!context.connect(pa_mainloop_get_api(loop.get()), {}, nullptr, nullptr, "Tessaplay Devo sound check"))
        return false;

    const Clock::time_point end = Clock::now() + deadline;
    for (;;) {
        switch (pa_context_get_state(context.get())) {
        case PA_CONTEXT_READY:
            return true;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            return false;
        default:
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
        if (left.count() <= 0)
            return false;
        // One loop iteration, sleeping at most for the time left in microseconds. That count must
        // fit an int, which limits the deadline to about 2147 seconds.
        if (pa_mainloop_prepare(loop.get(), static_cast<int>(left.count())) < 0 || pa_mainloop_poll(loop.get()) < 0 ||
            pa_mainloop_dispatch(loop.get()) < 0)
            return false;
    }
}

bool SoundServerAnswersRecently()
{
    using Clock = std::chrono::steady_clock;
    struct Answer {
        std::mutex mutex;
        std::optional<bool> answers;
        Clock::time_point askedAt;
        bool asking = false;
    };
    // Never destroyed: a probe may still be running while the process ends.
    static Answer *const known = new Answer;

    std::lock_guard lock(known->mutex);
    const bool stale = !known->answers || Clock::now() - known->askedAt > AnswerLifetime;
    // The flag keeps concurrent callers from starting a second probe; meanwhile they get the
    // previous answer, even if stale.
    if (stale && !known->asking) {
        known->asking = true;
        std::thread([] {
            // Probed before the mutex is taken, so callers are not blocked for the length of the
            // probe.
            const bool answers = SoundServerAnswers(ProbeDeadline);
            std::lock_guard lock(known->mutex);
            known->answers = answers;
            known->askedAt = Clock::now();
            known->asking = false;
        }).detach();
    }
    // Until the first probe finishes, the server is assumed to answer.
    return known->answers.value_or(true);
}
