#include "engine/media/AudioSink.h"

#include "engine/media/ServerAudioSink.h"
#include "engine/media/SoundServerProbe.h"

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
