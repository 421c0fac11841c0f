/*
 * Filters a pipeline's messages as they are posted and reads the kept ones later, on the calling
 * thread. Once the filter is installed, only the kinds isGraphMessage accepts reach the queue that
 * WaitForPreroll, DrainBus and PendingBusError pop. Popping consumes: a message one of them has
 * read is gone for the next. Seek marks travel in the same queue as application messages, so their
 * place in it separates what was posted before a seek from what came after.
 */
#include "engine/media/gst/PipelineBus.h"

#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/gst/PrerollTimings.h"
#include "engine/media/gst/StreamingPriority.h"

#include <gst/pbutils/missing-plugins.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr const char *SeekMarkName = "tessaplay-seek-mark";

} // namespace

GstCapsPtr MissingPluginCaps(GstMessage *message)
{
    GstCaps *detail = nullptr;
    // A message about a missing element, rather than a missing decoder, carries a string as its
    // detail, so this typed read fails and the result is null. On success the caps come with a
    // reference that the returned pointer owns.
    if (!gst_is_missing_plugin_message(message) ||
        !gst_structure_get(gst_message_get_structure(message), "detail", GST_TYPE_CAPS, &detail, nullptr))
        return nullptr;
    return GstCapsPtr(detail);
}

bool IsMissingVideoDecoder(GstMessage *message)
{
    const GstCapsPtr caps = MissingPluginCaps(message);
    const gchar *type = caps ? gst_structure_get_string(gst_message_get_structure(message), "type") : nullptr;
    if (!type || std::strcmp(type, "decoder") != 0)
        return false;
    const GstStructure *format = gst_caps_get_size(caps.get()) > 0 ? gst_caps_get_structure(caps.get(), 0) : nullptr;
    return format && g_str_has_prefix(gst_structure_get_name(format), "video/");
}

namespace {

// Whether the graph reads this kind of message; a streaming thread's entry
// is answered by that thread itself, here.
bool isGraphMessage(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_CLOCK_LOST:
    case GST_MESSAGE_LATENCY:
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_APPLICATION:
        return true;
    case GST_MESSAGE_ELEMENT:
        return gst_is_missing_plugin_message(message);
    case GST_MESSAGE_STREAM_STATUS:
        PlaceStreamingTask(message);
        return false;
    default:
        return false;
    }
}

// Posted from any thread; looks at the message and nothing else, but for an
// error, which is also told at once. A dropped message is the handler's to
// release: each one holds its source element, so one kept would keep the
// whole pipeline (its threads' sockets, its buffers) alive after its graph
// is gone.
GstBusSyncReply keepGraphMessages(GstMessage *message, const std::function<void()> &onError)
{
    // The error is still queued after this call, so a later read of the bus finds it too.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && onError)
        onError();
    if (isGraphMessage(message))
        return GST_BUS_PASS;
    const GstMessagePtr dropped(message);
    return GST_BUS_DROP;
}

HRESULT errorCode(GstMessage *error)
{
    GError *raw = nullptr;
    gst_message_parse_error(error, &raw, nullptr);
    const GErrorPtr err(raw);
    // Only these two resource errors count as not found; another one, such as a failed read
    // midway, ends as E_FAIL.
    if (err && err->domain == GST_RESOURCE_ERROR &&
        (err->code == GST_RESOURCE_ERROR_NOT_FOUND || err->code == GST_RESOURCE_ERROR_OPEN_READ))
        return VFW_E_NOT_FOUND;
    if (err && (err->domain == GST_STREAM_ERROR || err->domain == GST_CORE_ERROR))
        return VFW_E_UNSUPPORTED_STREAM;
    return E_FAIL;
}

} // namespace

void KeepOnlyGraphMessages(GstBus *bus, std::function<void()> onError)
{
    SetBusSyncHandler(bus, [onError = std::move(onError)](GstBus *, GstMessage *message) {
        return keepGraphMessages(message, onError);
    });
}

HRESULT WaitForPreroll(GstBus *bus, std::chrono::milliseconds limit, const std::function<bool()> &stillWorking,
                       const MessageSeen &seen)
{
    using Clock = std::chrono::steady_clock;
    using preroll_timing::PrerollIdleGrace;
    using preroll_timing::PrerollLookEvery;
    // Fixed once, so a steady flow of messages cannot stretch the wait beyond the limit.
    const Clock::time_point end = Clock::now() + limit;
    std::optional<Clock::time_point> idleSince;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return VFW_E_TIMEOUT;
        // One look that finds work restarts the grace period. If looks turn false at time t and
        // stay so, the wait gives up at the first look at or after t + PrerollIdleGrace.
        if (stillWorking())
            idleSince.reset();
        else if (!idleSince)
            idleSince = now;
        else if (now - *idleSince >= PrerollIdleGrace) {
            // An error still queued gives a more exact code than the general one used when there
            // is none.
            const HRESULT hr = PendingBusError(bus, seen);
            return FAILED(hr) ? hr : VFW_E_UNSUPPORTED_STREAM;
        }

        // The pop sleeps for the shorter of the time left and the look interval, so stillWorking
        // is asked again even when the bus stays silent.
        const auto slice = std::chrono::duration_cast<std::chrono::nanoseconds>(std::min<Clock::duration>(end - now, PrerollLookEvery));
        const GstMessagePtr message(gst_bus_timed_pop(bus, static_cast<GstClockTime>(slice.count())));
        if (!message)
            continue;
        if (seen)
            seen(message.get());
        switch (GST_MESSAGE_TYPE(message.get())) {
        case GST_MESSAGE_ERROR:
            return errorCode(message.get());
        case GST_MESSAGE_ASYNC_DONE:
            // An error posted just before the preroll ended still counts.
            return PendingBusError(bus, seen);
        // A missing sound decoder also arrives here and does not end the wait.
        case GST_MESSAGE_ELEMENT:
            if (IsMissingVideoDecoder(message.get()))
                return VFW_E_UNSUPPORTED_STREAM;
            break;
        default:
            break;
        }
    }
}

void DrainBus(GstBus *bus, const std::function<void(GstMessage *)> &handle)
{
    // Each message is released once `handle` returns, so a handler that keeps one needs its own
    // reference. Messages posted during the loop are handled as well.
    while (GstMessagePtr message{gst_bus_pop(bus)})
        handle(message.get());
}

HRESULT PendingBusError(GstBus *bus, const MessageSeen &seen)
{
    HRESULT hr = S_OK;
    DrainBus(bus, [&hr, &seen](GstMessage *message) {
        if (seen)
            seen(message);
        // The first failure decides the code, but the loop goes on, so `seen` gets the later
        // messages and the bus ends up empty. A missing video decoder followed by a not-found
        // error gives VFW_E_UNSUPPORTED_STREAM.
        if (hr == S_OK && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
            hr = errorCode(message);
        else if (hr == S_OK && IsMissingVideoDecoder(message))
            hr = VFW_E_UNSUPPORTED_STREAM;
    });
    return hr;
}

void PostSeekMark(GstElement *pipeline, guint64 generation)
{
    // The message takes over the structure and posting takes over the message, so nothing is freed
    // here.
    GstStructure *mark = gst_structure_new(SeekMarkName, "generation", G_TYPE_UINT64, generation, nullptr);
    gst_element_post_message(pipeline, gst_message_new_application(GST_OBJECT(pipeline), mark));
}

guint64 SeekMarkGeneration(GstMessage *message)
{
    const GstStructure *s = GST_MESSAGE_TYPE(message) == GST_MESSAGE_APPLICATION ? gst_message_get_structure(message)
                                                                                : nullptr;
    // Zero stands for "no mark", so a mark posted with generation 0 could not be told from another
    // message.
    guint64 generation = 0;
    if (!s || !gst_structure_has_name(s, SeekMarkName) || !gst_structure_get_uint64(s, "generation", &generation))
        return 0;
    return generation;
}

std::string ErrorMessageText(GstMessage *error)
{
    GError *raw = nullptr;
    gst_message_parse_error(error, &raw, nullptr);
    const GErrorPtr err(raw);
    const GCharPtr source(GST_MESSAGE_SRC(error) ? gst_object_get_name(GST_MESSAGE_SRC(error)) : nullptr);
    std::string text = source ? std::string(source.get()) + ": " : std::string();
    return text + (err && err->message ? err->message : "error");
}
