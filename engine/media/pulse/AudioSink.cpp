#include "engine/media/pulse/AudioSink.h"

#include "engine/media/pulse/ServerAudioSink.h"
#include "engine/media/pulse/SoundServerProbe.h"

namespace {

// The sink connects in its preroll (see ServerAudioSink.h); the check here
// only saves a graph the wait for a server that is plainly not there.
GstElementPtr openServerSink()
{
    if (!SoundServerAnswersRecently())
        return nullptr;
    const char *factory = ServerAudioSinkFactory();
    return factory ? MakeElement(factory) : nullptr;
}

// playbin's software volume: for a sink without a volume of its own,
// playbin makes a volume element that GStreamer 1.22 never frees (one
// element and its pads for every graph ever built). So the sink comes with
// a volume element in front of it, which playbin finds and uses instead.
GstElementPtr withVolume(GstElementPtr sink)
{
    GstElementPtr volume = MakeElement("volume");
    if (!sink || !volume)
        return sink;
    GstElementPtr bin(gst_bin_new("tessaplay-sound-output"));
    gst_object_ref_sink(bin.get());
    gst_bin_add_many(GST_BIN(bin.get()), volume.get(), sink.get(), nullptr);
    const GstPadPtr input(gst_element_get_static_pad(volume.get(), "sink"));
    if (!gst_element_link(volume.get(), sink.get()) || !input ||
        !gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", input.get())))
        return nullptr;
    return bin;
}

} // namespace

GstElementPtr MakeAudioSink()
{
    if (GstElementPtr sink = openServerSink())
        return withVolume(std::move(sink));
    GstElementPtr sink = MakeElement("fakesink");
    if (sink)
        g_object_set(sink.get(), "sync", TRUE, nullptr);
    return withVolume(std::move(sink));
}
