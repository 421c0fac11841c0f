/*
 * Delays decoded video by sleeping in a tracer hook that GStreamer calls on the pushing thread
 * before a buffer leaves a pad. The constructor and destructor only change the atomic wait shared
 * with that hook; the hook itself stays registered after an instance is gone.
 */
#include "tests/media/SlowVideoDecoders.h"

#include <gst/gst.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

struct SlowingTracer {
    GstTracer parent;
};
struct SlowingTracerClass {
    GstTracerClass parentClass;
};

G_DEFINE_TYPE(SlowingTracer, slowing_tracer, GST_TYPE_TRACER)

void slowing_tracer_class_init(SlowingTracerClass *) {}
void slowing_tracer_init(SlowingTracer *) {}

// 0: the hook lets every buffer through at once.
std::atomic<long long> waitMs{0};

// Matches parts of the factory's class string, so "Codec/Decoder/Video/Hardware" passes and
// "Codec/Decoder/Audio" does not; an element without a factory counts as no decoder.
bool IsVideoDecoder(GstObject *element)
{
    if (!element || !GST_IS_ELEMENT(element))
        return false;
    GstElementFactory *factory = gst_element_get_factory(GST_ELEMENT(element));
    const gchar *klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    return klass && std::strstr(klass, "Decoder") && std::strstr(klass, "Video");
}

void BeforePush(GstTracer *, GstClockTime, GstPad *pad, GstBuffer *)
{
    const long long ms = waitMs.load();
    // The pad's element pushes, so it lives meanwhile.
    if (ms > 0 && GST_PAD_DIRECTION(pad) == GST_PAD_SRC && IsVideoDecoder(GST_OBJECT_PARENT(pad)))
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

void SlowVideoDecoders::Prepare()
{
    // The static runs this once however often Prepare is called; a second hook would double each
    // wait, 120 ms becoming 240.
    static const bool hooked = [] {
        auto *tracer = static_cast<GstTracer *>(g_object_new(slowing_tracer_get_type(), nullptr));
        gst_object_ref_sink(tracer);
        gst_tracing_register_hook(tracer, "pad-push-pre", G_CALLBACK(BeforePush));
        gst_object_unref(tracer); // the hook holds it
        return true;
    }();
    (void)hooked;
}

SlowVideoDecoders::SlowVideoDecoders(std::chrono::milliseconds perPicture)
{
    Prepare();
    waitMs = perPicture.count();
}

SlowVideoDecoders::~SlowVideoDecoders()
{
    // A push already asleep still finishes its wait.
    waitMs = 0;
}
