// The pieces every PulseAudio client of the program is built from: the
// threaded main loop, the connection (context) to a server, fire-and-forget
// operations, and the timer that tries a lost server again with growing
// pauses. The sound sink's stream and the system volume both use them, so
// both connect, give up and try again in the same way.
#pragma once

#include <pulse/context.h>
#include <pulse/mainloop-api.h>
#include <pulse/operation.h>
#include <pulse/sample.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <memory>
#include <string>

// The name a server's mixer shows for the program's connections.
inline constexpr const char *PulseApplicationName = "Tessaplay Devo";

// Pauses between attempts to reach a lost server: soon at first, then no
// more often than every few seconds.
inline constexpr pa_usec_t FirstRetryPause = 250 * PA_USEC_PER_MSEC;
inline constexpr pa_usec_t LongestRetryPause = 3 * PA_USEC_PER_SEC;

namespace pulse_detail {

struct MainLoopFree {
    // Stopping joins the loop's thread first; it does nothing when the
    // thread is not running.
    void operator()(pa_threaded_mainloop *loop) const
    {
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }
};

struct OperationUnref {
    void operator()(pa_operation *operation) const { pa_operation_unref(operation); }
};

} // namespace pulse_detail

// A threaded main loop, stopped and freed on release.
using PulseMainLoop = std::unique_ptr<pa_threaded_mainloop, pulse_detail::MainLoopFree>;

// An operation whose handle is not needed: the server answers through its
// callback, and its effect is ordered before anything asked later.
using PulseOperation = std::unique_ptr<pa_operation, pulse_detail::OperationUnref>;

// One connection to a server. Released with its callbacks cleared first,
// so a connection going away never calls back into its owner. With the main
// loop's lock, or in its thread, while the loop runs.
class PulseContext {
public:
    PulseContext() = default;
    ~PulseContext() { reset(); }
    PulseContext(const PulseContext &) = delete;
    PulseContext &operator=(const PulseContext &) = delete;

    // Releases the connection held, makes a new one on `api` named `name`,
    // with `onState` told of its state changes, and starts connecting to
    // `server` (empty: the environment's server). Never starts a server: the
    // desktop's session owns it. False when no connection could be made or
    // it could not start connecting; one made is kept (in a failed state).
    bool connect(pa_mainloop_api *api, const std::string &server, pa_context_notify_cb_t onState, void *userdata,
                 const char *name = PulseApplicationName);

    // Clears the callbacks and disconnects, keeping the reference; the
    // connection's last state change is never told.
    void disconnect();
    // Disconnects and releases the reference.
    void reset();

    pa_context *get() const { return context_; }
    explicit operator bool() const { return context_ != nullptr; }

private:
    pa_context *context_ = nullptr;
};

// The timer that tries a lost server again: each restart waits the current
// pause, then doubles it up to the longest; a connection that succeeds
// makes the next pause the first again. With the main loop's lock, or in
// its thread, while the loop runs.
class PulseRetryTimer {
public:
    PulseRetryTimer() = default;
    ~PulseRetryTimer() { reset(); }
    PulseRetryTimer(const PulseRetryTimer &) = delete;
    PulseRetryTimer &operator=(const PulseRetryTimer &) = delete;

    // Makes the timer on `api`, calling `onRetry` when it fires: first at
    // `at`, or not before restartLater() when `at` is null. False when the
    // loop could not make it.
    bool create(pa_mainloop_api *api, const struct timeval *at, pa_time_event_cb_t onRetry, void *userdata);
    // Frees the timer.
    void reset();

    // Fires the timer after the current pause, and makes the next pause
    // longer. Nothing without a timer.
    void restartLater();
    // The next pause is the first again.
    void connected() { pause_ = FirstRetryPause; }

    explicit operator bool() const { return event_ != nullptr; }

private:
    pa_mainloop_api *api_ = nullptr;
    pa_time_event *event_ = nullptr;
    pa_usec_t pause_ = FirstRetryPause;
};
