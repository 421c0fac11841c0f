// Owning smart pointers for GStreamer objects: every reference the media
// layer takes is released by a destructor, on every path. A unique holder
// for a reference with one owner; GstRef for one that several owners carry
// (jobs that are copied, say), each copy holding a reference of its own.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <utility>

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

// How GstRef counts references: GstObject and its kind, or mini objects
// (events, caps, samples, messages).
struct ObjectCount {
    static void ref(gpointer object) { gst_object_ref(object); }
    static void unref(gpointer object) { gst_object_unref(object); }
};

struct MiniObjectCount {
    template <typename T>
    static void ref(T *object)
    {
        gst_mini_object_ref(GST_MINI_OBJECT_CAST(object));
    }
    template <typename T>
    static void unref(T *object)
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
using GstEventPtr = std::unique_ptr<GstEvent, gst_ptr_detail::MiniObjectUnref>;
using GstTagListPtr = std::unique_ptr<GstTagList, gst_ptr_detail::MiniObjectUnref>;
using GstSamplePtr = std::unique_ptr<GstSample, gst_ptr_detail::MiniObjectUnref>;
using GCharPtr = std::unique_ptr<gchar, gst_ptr_detail::GFree>;
using GErrorPtr = std::unique_ptr<GError, gst_ptr_detail::ErrorFree>;

// A counted reference: a copy takes a reference of its own, and every
// holder releases its one when it goes. Null holds nothing.
template <typename T, typename Count = gst_ptr_detail::ObjectCount>
class GstRef {
public:
    GstRef() = default;
    ~GstRef() { reset(); }
    GstRef(const GstRef &other) : object_(other.object_)
    {
        if (object_)
            Count::ref(object_);
    }
    GstRef(GstRef &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GstRef &operator=(GstRef other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    // Takes over a reference the caller owns: what a getter returns with
    // its reference ("transfer full").
    static GstRef adopt(T *object)
    {
        GstRef held;
        held.object_ = object;
        return held;
    }
    // Takes a reference of its own; the caller keeps the one it has.
    static GstRef share(T *object)
    {
        if (object)
            Count::ref(object);
        return adopt(object);
    }

    T *get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset()
    {
        if (object_)
            Count::unref(std::exchange(object_, nullptr));
    }

private:
    T *object_ = nullptr;
};

template <typename T>
using GstMiniRef = GstRef<T, gst_ptr_detail::MiniObjectCount>;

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
