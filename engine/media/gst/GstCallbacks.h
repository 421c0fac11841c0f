// Pad probes and signal handlers that own what they call. GStreamer takes a
// plain function and a pointer to hand back to it; written by hand at every
// site, that is a cast in the callback, a new at the call and a matching
// delete in a destroy function, each a chance to get the type wrong. Here
// the callable (a lambda with its captures) is moved into the probe or the
// signal's closure and destroyed with it, typed throughout.
#pragma once

#include <gst/gst.h>

#include <type_traits>
#include <utility>

namespace gst_callbacks_detail {

template <class Stored>
void destroy(gpointer data)
{
    delete static_cast<Stored *>(data);
}

template <class Stored>
void destroyClosureData(gpointer data, GClosure *)
{
    delete static_cast<Stored *>(data);
}

template <class Signature>
struct Signal;

// A handler of signal arguments Args... returning Result; GLib passes the
// closure's data last.
template <class Result, class... Args>
struct Signal<Result(Args...)> {
    template <class Stored>
    static Result call(Args... args, gpointer data)
    {
        return (*static_cast<Stored *>(data))(args...);
    }
};

} // namespace gst_callbacks_detail

// Adds a probe calling probe(pad, info) -> GstPadProbeReturn; the callable
// lives as long as the probe (until it is removed or the pad goes). The
// probe's id, 0 when it was not added.
template <class Probe>
gulong AddPadProbe(GstPad *pad, GstPadProbeType mask, Probe probe)
{
    using Stored = std::decay_t<Probe>;
    static_assert(std::is_invocable_r_v<GstPadProbeReturn, Stored &, GstPad *, GstPadProbeInfo *>,
                  "a pad probe takes the pad and the probe's info and says what becomes of the data");
    return gst_pad_add_probe(
        pad, mask,
        [](GstPad *target, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
            return (*static_cast<Stored *>(data))(target, info);
        },
        new Stored(std::move(probe)), gst_callbacks_detail::destroy<Stored>);
}

// Connects handler to instance's signal; Signature is the signal's own,
// without the trailing user data, e.g. void(GstBin *, GstBin *, GstElement *)
// for "deep-element-added". The callable lives as long as the connection.
template <class Signature, class Handler>
gulong ConnectSignal(gpointer instance, const char *signal, Handler handler)
{
    using Stored = std::decay_t<Handler>;
    return g_signal_connect_data(
        instance, signal, G_CALLBACK((&gst_callbacks_detail::Signal<Signature>::template call<Stored>)),
        new Stored(std::move(handler)), gst_callbacks_detail::destroyClosureData<Stored>, GConnectFlags{});
}

// Sets the bus's sync handler to handler(bus, message) -> GstBusSyncReply,
// called from the thread that posts; the callable lives until the handler is
// replaced or the bus goes.
template <class Handler>
void SetBusSyncHandler(GstBus *bus, Handler handler)
{
    using Stored = std::decay_t<Handler>;
    static_assert(std::is_invocable_r_v<GstBusSyncReply, Stored &, GstBus *, GstMessage *>,
                  "a sync handler takes the bus and the message and says what becomes of the message");
    gst_bus_set_sync_handler(
        bus,
        [](GstBus *target, GstMessage *message, gpointer data) -> GstBusSyncReply {
            return (*static_cast<Stored *>(data))(target, message);
        },
        new Stored(std::move(handler)), gst_callbacks_detail::destroy<Stored>);
}
