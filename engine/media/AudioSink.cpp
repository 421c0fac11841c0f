#include "engine/media/AudioSink.h"

#include "engine/media/SoundServerProbe.h"

namespace {

GstElementPtr openServerSink()
{
    if (!SoundServerAnswersRecently())
        return nullptr;
    GstElementPtr sink = MakeElement("pulsesink");
    if (!sink)
        return nullptr;
    // Opening the device connects to the server now, so a server that went
    // away since the check is found here rather than in the preroll.
    if (gst_element_set_state(sink.get(), GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(sink.get(), GST_STATE_NULL);
        return nullptr;
    }
    return sink;
}

} // namespace

GstElementPtr MakeAudioSink()
{
    if (GstElementPtr sink = openServerSink())
        return sink;
    GstElementPtr sink = MakeElement("fakesink");
    if (sink)
        g_object_set(sink.get(), "sync", TRUE, nullptr);
    return sink;
}
