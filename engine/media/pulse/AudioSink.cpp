#include "engine/media/pulse/AudioSink.h"

#include "engine/media/pulse/ServerAudioSink.h"
#include "engine/media/pulse/SoundServerProbe.h"

#include <algorithm>

namespace {

constexpr const char *ServerSinkName = "server-sink";

// The sink connects in its preroll (see ServerAudioSink.h); the check here
// only saves a graph the wait for a server that is plainly not there.
GstElementPtr openServerSink()
{
    if (!SoundServerAnswersRecently())
        return nullptr;
    const char *factory = ServerAudioSinkFactory();
    return factory ? MakeElement(factory, ServerSinkName) : nullptr;
}

constexpr const char *TempoName = "tempo";

// scaletempo keeps the pitch when the rate changes. It comes right before
// the sink, after playbin's queue of sound: a rate changed without a seek
// (RateSwitch.h) then reaches the sound as it enters scaletempo, not a
// queue's length later.
//
// playbin's software volume: for a sink without a volume of its own,
// playbin makes a volume element that GStreamer 1.22 never frees (one
// element and its pads for every graph ever built). So the sink comes with
// a volume element in front of it, which playbin finds and uses instead.
GstElementPtr withTempoAndVolume(GstElementPtr sink)
{
    GstElementPtr tempo = MakeElement("scaletempo", TempoName);
    GstElementPtr volume = MakeElement("volume");
    if (!sink || !tempo || !volume)
        return nullptr;
    GstElementPtr bin(gst_bin_new("tessaplay-sound-output"));
    gst_object_ref_sink(bin.get());
    gst_bin_add_many(GST_BIN(bin.get()), tempo.get(), volume.get(), sink.get(), nullptr);
    const GstPadPtr input(gst_element_get_static_pad(tempo.get(), "sink"));
    if (!gst_element_link_many(tempo.get(), volume.get(), sink.get(), nullptr) || !input ||
        !gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", input.get())))
        return nullptr;
    return bin;
}

} // namespace

GstElementPtr MakeAudioSink()
{
    if (GstElementPtr sink = openServerSink())
        return withTempoAndVolume(std::move(sink));
    GstElementPtr sink = MakeElement("fakesink");
    if (sink)
        g_object_set(sink.get(), "sync", TRUE, nullptr);
    return withTempoAndVolume(std::move(sink));
}

GstPadPtr TempoInput(GstElement *audioSink)
{
    if (!audioSink || !GST_IS_BIN(audioSink))
        return nullptr;
    const GstElementPtr tempo(gst_bin_get_by_name(GST_BIN(audioSink), TempoName));
    return GstPadPtr(tempo ? gst_element_get_static_pad(tempo.get(), "sink") : nullptr);
}

void SetServerLevel(GstElement *audioSink, double gain)
{
    if (!audioSink || !GST_IS_BIN(audioSink))
        return;
    if (const GstElementPtr sink{gst_bin_get_by_name(GST_BIN(audioSink), ServerSinkName)})
        g_object_set(sink.get(), "server-volume", gain > 0.0 ? std::min(gain, 1.0) : 0.0, nullptr); // NaN: 0
}
