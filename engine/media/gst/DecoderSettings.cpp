#include "engine/media/gst/DecoderSettings.h"

#include "engine/media/gst/DecoderShare.h"
#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/gst/GstIterate.h"
#include "engine/media/gst/LateFrameSkipper.h"

#include <cstring>

namespace {

// The thread-count properties of the decoders in use: avdec_* (max-threads),
// vp8dec/vp9dec (threads), dav1ddec (n-threads).
constexpr const char *ThreadProperties[] = {"max-threads", "threads", "n-threads"};

bool madeBy(GstElement *element, const char *factoryName)
{
    GstElementFactory *factory = element ? gst_element_get_factory(element) : nullptr;
    return factory && std::strcmp(GST_OBJECT_NAME(factory), factoryName) == 0;
}

const gchar *klassOf(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    return factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
}

void setIntProperty(GstElement *element, const char *name, int number)
{
    GParamSpec *spec = g_object_class_find_property(G_OBJECT_GET_CLASS(element), name);
    if (!spec || !(spec->flags & G_PARAM_WRITABLE))
        return;
    GValue given = G_VALUE_INIT;
    g_value_init(&given, G_TYPE_INT);
    g_value_set_int(&given, number);
    GValue value = G_VALUE_INIT; // the property's own type
    g_value_init(&value, spec->value_type);
    if (g_value_transform(&given, &value))
        g_object_set_property(G_OBJECT(element), name, &value);
    g_value_unset(&value);
    g_value_unset(&given);
}

// The playbin's queue of scaled pictures waiting for their time on screen
// (by its name). It holds three by default; a second of them lets the
// decoder use spare time to work ahead instead of idling, which a busy
// table needs to show what it decodes. Frames there are already scaled to
// the window, so a second of them is small; the bytes cap bounds a big
// window's.
constexpr const char *ScaledFramesQueue = "vqueue";
constexpr guint64 QueueAheadNs = GST_SECOND;
constexpr guint QueueAheadBytes = 4u << 20;
// The queue's own default.
constexpr guint QueueFewPictures = 3;

void letDecoderWorkAhead(GstElement *queue, bool ahead = true)
{
    if (ahead)
        g_object_set(queue, "max-size-buffers", 0u, "max-size-time", QueueAheadNs, "max-size-bytes", QueueAheadBytes,
                     nullptr);
    else
        g_object_set(queue, "max-size-buffers", QueueFewPictures, "max-size-time", guint64{0}, "max-size-bytes", 0u,
                     nullptr);
}

enum class Tuning { ThreadsOnly, Full };

struct TuningData {
    Tuning tuning;
    std::shared_ptr<CatchUpState> catchUp; // Full only
};

// Runs in the thread that plugs the decoder in (often a streaming thread):
// it only sets properties on the new element, nothing else.
void onDeepElementAdded(const TuningData *tuning, GstBin *graph, GstElement *element)
{
    const bool full = tuning->tuning == Tuning::Full;
    if (full && IsScaledPictureQueue(element)) {
        letDecoderWorkAhead(element);
        return;
    }
    // A late picture is still decoded only if it will be shown: no element
    // but the sink (for one more than two seconds late) drops it for
    // lateness, neither the decoder nor what playbin puts after it (the
    // converters before the video filter and before the sink, which handle
    // lateness reports by default). Shedding happens before decoding: the
    // decoder leaves out pictures nothing refers to while the sink reports
    // it late, and a cell far behind skips to the next key frame.
    if (full && !GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK))
        setIntProperty(element, "qos", 0);
    if (!IsDecoder(element))
        return;
    const gchar *klass = klassOf(element);
    // A frame finder's decoder keeps to one thread; a pipeline's gets what
    // DecoderShare.h gives it as it is plugged in.
    const int threads = full ? DecoderThreadsNow() : 1;
    for (const char *name : ThreadProperties)
        setIntProperty(element, name, threads);
    if (!full)
        return;
    setIntProperty(element, "direct-rendering", 0); // avdec_*
    // A picture the decoder knows is damaged (its references are missing
    // after a seek into an open group of pictures, or the data is broken)
    // is left out: the cell holds its last good picture instead of grey
    // blocks.
    setIntProperty(element, "output-corrupt", 0); // avdec_*
    if (std::strstr(klass, "Video"))
        SkipToKeyFramesWhenFarBehind(element, GST_ELEMENT(graph), tuning->catchUp);
}

void connectTuning(GstElement *bin, TuningData tuning)
{
    ConnectSignal<void(GstBin *, GstBin *, GstElement *)>(
        bin, "deep-element-added", [tuning = std::move(tuning)](GstBin *graph, GstBin *, GstElement *element) {
            onDeepElementAdded(&tuning, graph, element);
        });
}

} // namespace

bool IsDecoder(GstElement *element)
{
    const gchar *klass = klassOf(element);
    return klass && std::strstr(klass, "Decoder");
}

bool IsScaledPictureQueue(GstElement *element)
{
    return madeBy(element, "queue") && g_str_has_prefix(GST_OBJECT_NAME(element), ScaledFramesQueue);
}

bool IsDecodingQueue(GstElement *element)
{
    return madeBy(element, "multiqueue");
}

void LetDecoderWorkAhead(GstElement *graph, bool ahead)
{
    VisitElementsUntil(graph, [ahead](GstElement *element) {
        if (!IsScaledPictureQueue(element))
            return false;
        letDecoderWorkAhead(element, ahead);
        return true;
    });
}

void LimitDecoderThreads(GstElement *bin)
{
    connectTuning(bin, {Tuning::ThreadsOnly, nullptr});
}

void TuneDecoders(GstElement *bin, std::shared_ptr<CatchUpState> catchUp)
{
    connectTuning(bin, {Tuning::Full, std::move(catchUp)});
}
