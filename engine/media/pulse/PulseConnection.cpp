/*
 * Wraps a PulseAudio context and a retry timer so that each can be set up again on the same
 * object. Making a new one releases the old one first, and releasing twice does no harm, as the
 * pointer is null after the first time.
 */
#include "engine/media/pulse/PulseConnection.h"

#include <pulse/subscribe.h>

#include <algorithm>

bool PulseContext::connect(pa_mainloop_api *api, const std::string &server, pa_context_notify_cb_t onState,
                           void *userdata, const char *name)
{
    reset();
    context_ = pa_context_new(api, name);
    if (!context_)
        return false;
    if (onState)
        pa_context_set_state_callback(context_, onState, userdata);
    return pa_context_connect(context_, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) >=
           0;
}

void PulseContext::disconnect()
{
    if (!context_)
        return;
    // Cleared before the disconnect, which would itself report a state change to the owner.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
}

void PulseContext::reset()
{
    if (!context_)
        return;
    disconnect();
    pa_context_unref(context_);
    context_ = nullptr;
}

bool PulseRetryTimer::create(pa_mainloop_api *api, const struct timeval *at, pa_time_event_cb_t onRetry,
                             void *userdata)
{
    // Has to come before api_ is replaced, since the old event is freed through the loop that made
    // it.
    reset();
    api_ = api;
    pause_ = FirstRetryPause;
    event_ = api_->time_new(api_, at, onRetry, userdata);
    return event_ != nullptr;
}

void PulseRetryTimer::reset()
{
    if (event_)
        api_->time_free(event_);
    event_ = nullptr;
}

// Without a connected() in between, the pauses run 250, 500, 1000, 2000 and then 3000 ms each
// time.
void PulseRetryTimer::restartLater()
{
    if (!event_)
        return;
    timeval at{};
    pa_timeval_add(pa_gettimeofday(&at), pause_);
    api_->time_restart(event_, &at);
    pause_ = std::min(pause_ * 2, LongestRetryPause);
}
