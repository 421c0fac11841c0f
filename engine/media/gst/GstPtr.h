// Owning smart pointers for GStreamer objects: every reference the media
// layer takes is released by a destructor, on every path.
#pragma once

#include <gst/gst.h>

#include <memory>

namespace gst_ptr_detail {

struct ObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};

struct MiniObjectUnref {
    template <typename T>
    void operator()(T *object) const
    {
        gst_mini_object_unref(GST_MINI_OBJECT_CAST(object));
    }
};

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

struct ErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};

} // namespace gst_ptr_detail

using GstElementPtr = std::unique_ptr<GstElement, gst_ptr_detail::ObjectUnref>;
using GstBusPtr = std::unique_ptr<GstBus, gst_ptr_detail::ObjectUnref>;
using GstPadPtr = std::unique_ptr<GstPad, gst_ptr_detail::ObjectUnref>;
using GstMessagePtr = std::unique_ptr<GstMessage, gst_ptr_detail::MiniObjectUnref>;
using GstCapsPtr = std::unique_ptr<GstCaps, gst_ptr_detail::MiniObjectUnref>;
using GstSamplePtr = std::unique_ptr<GstSample, gst_ptr_detail::MiniObjectUnref>;
using GCharPtr = std::unique_ptr<gchar, gst_ptr_detail::GFree>;
using GErrorPtr = std::unique_ptr<GError, gst_ptr_detail::ErrorFree>;

// A new element from a factory, owned: its floating reference is sunk, so a
// bin or property that takes it later adds a reference of its own. Null when
// the factory is not installed.
inline GstElementPtr MakeElement(const char *factory, const char *name = nullptr)
{
    GstElement *element = gst_element_factory_make(factory, name);
    if (element)
        gst_object_ref_sink(element);
    return GstElementPtr(element);
}
