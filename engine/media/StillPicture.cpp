/*
 * Tells a still picture from a film or sound by the media type GStreamer itself detected, not by
 * the file's name. A recursive walk through the playbin stops at the first typefind element that
 * has caps, and the name of their first structure decides, so "image/png" counts and
 * "video/quicktime" does not.
 */
#include "engine/media/StillPicture.h"

#include "engine/media/GstPtr.h"

#include <cstring>

namespace {

bool isTypeFinder(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    return factory && std::strcmp(GST_OBJECT_NAME(factory), "typefind") == 0;
}

// The type the first typefinder in the bin found for the whole file.
GstCapsPtr fileType(GstElement *playbin)
{
    GstCapsPtr type;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(playbin));
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done && !type) {
        switch (gst_iterator_next(it, &item)) {
        case GST_ITERATOR_OK: {
            GstElement *element = GST_ELEMENT(g_value_get_object(&item));
            if (isTypeFinder(element)) {
                GstCaps *caps = nullptr;
                g_object_get(element, "caps", &caps, nullptr);
                type.reset(caps);
            }
            g_value_reset(&item);
            break;
        }
        // The bin's children changed during the walk, so it starts again from the beginning.
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(it);
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return type;
}

} // namespace

bool IsStillPicture(GstElement *playbin)
{
    const GstCapsPtr type = fileType(playbin);
    // Caps of ANY have no structure to ask for a name.
    if (!type || gst_caps_get_size(type.get()) == 0)
        return false;
    return g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(type.get(), 0)), "image/");
}
