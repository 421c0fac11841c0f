/*
 * Tells pictures from films by the media type GStreamer detected, not by the file's name. The bin
 * is searched for a typefind element, and the first type in its caps is tested for the "image/"
 * prefix. With no type found, the answer is false.
 */
#include "engine/media/gst/StillPicture.h"

#include "engine/media/gst/GstIterate.h"
#include "engine/media/gst/GstPtr.h"

#include <cstring>

namespace {

bool isTypeFinder(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    // Compares the factory's name, as the element's own name can be anything.
    return factory && std::strcmp(GST_OBJECT_NAME(factory), "typefind") == 0;
}

// The type the first typefinder in the bin found for the whole file.
GstCapsPtr fileType(GstElement *playbin)
{
    GstCapsPtr type;
    VisitElementsUntil(playbin, [&type](GstElement *element) {
        if (!isTypeFinder(element))
            return false;
        GstCaps *caps = nullptr;
        // The caps come with a reference of their own, which the smart pointer takes over.
        g_object_get(element, "caps", &caps, nullptr);
        type.reset(caps);
        return true;
    });
    return type;
}

} // namespace

bool IsStillPicture(GstElement *playbin)
{
    const GstCapsPtr type = fileType(playbin);
    if (!type || gst_caps_get_size(type.get()) == 0)
        return false;
    return g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(type.get(), 0)), "image/");
}
