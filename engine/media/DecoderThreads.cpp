#include "engine/media/DecoderThreads.h"

#include <cstring>

namespace {

// The thread-count properties of the decoders in use: avdec_* (max-threads),
// vp8dec/vp9dec (threads), dav1ddec (n-threads).
constexpr const char *ThreadProperties[] = {"max-threads", "threads", "n-threads"};

bool isDecoder(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    const gchar *klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    return klass && std::strstr(klass, "Decoder");
}

// Runs in the thread that plugs the decoder in (often a streaming thread):
// it only sets a property on the new element, nothing else.
void onDeepElementAdded(GstBin *, GstBin *, GstElement *element, gpointer)
{
    if (!isDecoder(element))
        return;
    for (const char *name : ThreadProperties) {
        GParamSpec *spec = g_object_class_find_property(G_OBJECT_GET_CLASS(element), name);
        if (!spec || !(spec->flags & G_PARAM_WRITABLE))
            continue;
        GValue one = G_VALUE_INIT;
        g_value_init(&one, G_TYPE_INT);
        g_value_set_int(&one, 1);
        GValue value = G_VALUE_INIT;
        g_value_init(&value, spec->value_type);
        if (g_value_transform(&one, &value))
            g_object_set_property(G_OBJECT(element), name, &value);
        g_value_unset(&value);
        g_value_unset(&one);
    }
}

} // namespace

void LimitDecoderThreads(GstElement *playbin)
{
    g_signal_connect(playbin, "deep-element-added", G_CALLBACK(onDeepElementAdded), nullptr);
}
