// An app sink's callbacks that own what they call, as GstCallbacks.h does
// for probes and signals: the two callables are moved into the sink's
// callback data and destroyed with it, so no site casts user data.
#pragma once

#include <gst/app/gstappsink.h>

#include <type_traits>
#include <utility>

// preroll(sink) and sample(sink) -> GstFlowReturn, called on the sink's
// streaming thread when a preroll picture or a sample is waiting.
template <class Preroll, class Sample>
void SetAppSinkCallbacks(GstAppSink *sink, Preroll preroll, Sample sample)
{
    struct Stored {
        std::decay_t<Preroll> preroll;
        std::decay_t<Sample> sample;
    };
    static_assert(std::is_invocable_r_v<GstFlowReturn, decltype(Stored::preroll) &, GstAppSink *> &&
                      std::is_invocable_r_v<GstFlowReturn, decltype(Stored::sample) &, GstAppSink *>,
                  "each callback takes the sink and says how the flow goes on");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink *target, gpointer data) { return static_cast<Stored *>(data)->preroll(target); };
    callbacks.new_sample = [](GstAppSink *target, gpointer data) { return static_cast<Stored *>(data)->sample(target); };
    gst_app_sink_set_callbacks(sink, &callbacks, new Stored{std::move(preroll), std::move(sample)},
                               [](gpointer data) { delete static_cast<Stored *>(data); });
}
