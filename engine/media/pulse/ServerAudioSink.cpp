#include "engine/media/pulse/ServerAudioSink.h"

#include "engine/media/pulse/PulsePlaybackStream.h"
#include "engine/media/pulse/ServerStreamFormat.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

namespace {

constexpr const char *FactoryName = "tessaplayserversink";
constexpr const char *StreamName = "Film sound";
// Connecting happens in the graph's preroll, which has a time limit of its
// own; a server slower than this is waited for while the graph plays.
constexpr std::chrono::milliseconds ConnectDeadline{2000};
// A silent write never sleeps longer than this, whatever it was handed.
constexpr std::chrono::microseconds LongestSilence{std::chrono::seconds(1)};

// The element's C++ side. The stream is shared so that a call racing with
// unprepare (delay from a clock, reset from a state change) keeps the
// stream alive until it returns.
struct SinkState {
    std::mutex mutex;
    std::string server;                          // guarded by mutex
    std::shared_ptr<PulsePlaybackStream> stream; // guarded by mutex; null: silent
    // Set in prepare, read by write and delay (which a clock may call from
    // any thread).
    std::atomic<gint> rate{0};
    std::atomic<gint> bytesPerSecond{0};
    // The stream's level at the server; kept for every stream the sink opens.
    std::atomic<double> level{1.0};

    std::shared_ptr<PulsePlaybackStream> current()
    {
        const std::lock_guard lock(mutex);
        return stream;
    }
};

} // namespace

struct TessaplayServerSink {
    GstAudioSink parent;
    SinkState *state;
};

struct TessaplayServerSinkClass {
    GstAudioSinkClass parent_class;
};

G_DEFINE_TYPE(TessaplayServerSink, tessaplay_server_sink, GST_TYPE_AUDIO_SINK)

namespace {

enum { PropServer = 1, PropServerVolume };

SinkState &State(gpointer sink) { return *reinterpret_cast<TessaplayServerSink *>(sink)->state; }

// Waits as long as the data would take to play, so the ring buffer keeps
// its pace without a server.
void PlaySilently(SinkState &state, guint length)
{
    const gint bytesPerSecond = state.bytesPerSecond;
    if (bytesPerSecond <= 0)
        return;
    const std::chrono::microseconds span(gst_util_uint64_scale_int(length, 1000000, bytesPerSecond));
    std::this_thread::sleep_for(std::min(span, LongestSilence));
}

gboolean Prepare(GstAudioSink *sink, GstAudioRingBufferSpec *spec)
{
    SinkState &state = State(sink);
    PlaybackRequest request;
    if (!DescribeServerStream(spec, &request))
        return FALSE;
    state.rate = GST_AUDIO_INFO_RATE(&spec->info);
    state.bytesPerSecond = GST_AUDIO_INFO_BPF(&spec->info) * GST_AUDIO_INFO_RATE(&spec->info);
    request.streamName = StreamName;
    {
        const std::lock_guard lock(state.mutex);
        request.server = state.server;
    }
    // A server that refuses leaves the sink silent instead of failing the
    // graph: the picture matters more than its sound, and a graph that
    // fails to render is a cell that shows nothing. A slow one (dozens of
    // graphs opening at once on a loaded machine) is not waited for beyond
    // the deadline: the sound joins in when the stream is ready. The stream
    // keeps trying to reach a server that is gone, so a restarted server
    // gets the sound back.
    auto stream = std::make_shared<PulsePlaybackStream>();
    stream->setLevel(state.level);
    if (!stream->open(request, ConnectDeadline))
        GST_WARNING_OBJECT(sink, "no sound server stream yet; playing silently meanwhile");
    {
        const std::lock_guard lock(state.mutex);
        state.stream = stream;
    }
    // A level changed while the stream opened.
    stream->setLevel(state.level);
    return TRUE;
}

gboolean Unprepare(GstAudioSink *sink)
{
    SinkState &state = State(sink);
    std::shared_ptr<PulsePlaybackStream> stream;
    {
        const std::lock_guard lock(state.mutex);
        stream.swap(state.stream);
    }
    return TRUE; // the stream closes when its last user lets go
}

gint Write(GstAudioSink *sink, gpointer data, guint length)
{
    SinkState &state = State(sink);
    const std::shared_ptr<PulsePlaybackStream> stream = state.current();
    // A lost server costs the sound, not the picture: the data is dropped
    // at the pace it would have played, and no error is posted. So is the
    // sound of a stream that is still connecting.
    if (!stream || stream->write(data, length) == PulsePlaybackStream::WriteResult::Dropped)
        PlaySilently(state, length);
    return static_cast<gint>(std::min<guint>(length, G_MAXINT));
}

guint Delay(GstAudioSink *sink)
{
    SinkState &state = State(sink);
    const std::shared_ptr<PulsePlaybackStream> stream = state.current();
    const gint rate = state.rate;
    if (!stream || rate <= 0)
        return 0;
    const std::optional<pa_usec_t> latency = stream->latency();
    if (!latency)
        return 0;
    return static_cast<guint>(std::min<guint64>(gst_util_uint64_scale_int(*latency, rate, 1000000), G_MAXUINT));
}

// Pausing keeps what the server holds for later; stopping and flushing
// throw it away. Each one first frees a write blocked in the ring buffer's
// thread.
void Pause(GstAudioSink *sink)
{
    if (const std::shared_ptr<PulsePlaybackStream> stream = State(sink).current()) {
        stream->setCorked(true);
        stream->interrupt();
    }
}

void Resume(GstAudioSink *sink)
{
    if (const std::shared_ptr<PulsePlaybackStream> stream = State(sink).current())
        stream->setCorked(false);
}

void Reset(GstAudioSink *sink)
{
    if (const std::shared_ptr<PulsePlaybackStream> stream = State(sink).current()) {
        stream->interrupt();
        stream->flush();
    }
}

// After a flushing seek the server must not play the old place's sound.
gboolean Event(GstBaseSink *sink, GstEvent *event)
{
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        if (const std::shared_ptr<PulsePlaybackStream> stream = State(sink).current())
            stream->flush();
    }
    return GST_BASE_SINK_CLASS(tessaplay_server_sink_parent_class)->event(sink, event);
}

void SetProperty(GObject *object, guint id, const GValue *value, GParamSpec *pspec)
{
    SinkState &state = State(object);
    switch (id) {
    case PropServer: {
        const gchar *server = g_value_get_string(value);
        const std::lock_guard lock(state.mutex);
        state.server = server ? server : "";
        break;
    }
    case PropServerVolume:
        state.level = g_value_get_double(value);
        if (const std::shared_ptr<PulsePlaybackStream> stream = state.current())
            stream->setLevel(state.level);
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        break;
    }
}

void GetProperty(GObject *object, guint id, GValue *value, GParamSpec *pspec)
{
    SinkState &state = State(object);
    switch (id) {
    case PropServer: {
        const std::lock_guard lock(state.mutex);
        g_value_set_string(value, state.server.empty() ? nullptr : state.server.c_str());
        break;
    }
    case PropServerVolume:
        g_value_set_double(value, state.level);
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        break;
    }
}

void Finalize(GObject *object)
{
    auto *self = reinterpret_cast<TessaplayServerSink *>(object);
    delete self->state;
    self->state = nullptr;
    G_OBJECT_CLASS(tessaplay_server_sink_parent_class)->finalize(object);
}

} // namespace

// The sound is written in steps of this many microseconds (the base sink's
// latency time, 10 ms by default). Dozens of streams asking for sound every
// 10 ms kept a sound server busy with their requests (about a quarter of a
// core for a 6x6 table on a null sink); in 40 ms steps it takes about 40 %
// less, and a server that picks its period from its clients' (PipeWire) need
// not run as fast. The buffer time, and so what the server holds, stays the
// same.
constexpr gint64 WriteStepUs = 40000;

static void tessaplay_server_sink_init(TessaplayServerSink *self)
{
    self->state = new SinkState;
    g_object_set(self, "latency-time", WriteStepUs, nullptr);
}

static void tessaplay_server_sink_class_init(TessaplayServerSinkClass *klass)
{
    GObjectClass *objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = SetProperty;
    objectClass->get_property = GetProperty;
    objectClass->finalize = Finalize;
    g_object_class_install_property(
        objectClass, PropServer,
        g_param_spec_string("server", "Server", "The sound server's address; none: the environment's", nullptr,
                            static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    // Not "volume": playbin looks for its volume in the sound sink's bin,
    // and that is the volume element in front of this sink.
    g_object_class_install_property(
        objectClass, PropServerVolume,
        g_param_spec_double("server-volume", "Level at the server",
                            "The stream's level at the sound server (0 silence, 1 full): it takes effect at once, "
                            "also on what the server holds already",
                            0.0, 1.0, 1.0, static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    GstElementClass *elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(elementClass, "Sound server sink", "Sink/Audio",
                                          "Plays sound on a PulseAudio server through a connection of its own",
                                          "Tessaplay Devo");
    static GstStaticPadTemplate sinkTemplate =
        GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS,
                                GST_STATIC_CAPS("audio/x-raw, format = (string) { S16LE, F32LE }, "
                                                "layout = (string) interleaved, rate = (int) [ 8000, 192000 ], "
                                                "channels = (int) [ 1, 8 ]"));
    gst_element_class_add_static_pad_template(elementClass, &sinkTemplate);

    GST_BASE_SINK_CLASS(klass)->event = Event;

    GstAudioSinkClass *audioClass = GST_AUDIO_SINK_CLASS(klass);
    audioClass->prepare = Prepare;
    audioClass->unprepare = Unprepare;
    audioClass->write = Write;
    audioClass->delay = Delay;
    audioClass->reset = Reset;
    audioClass->pause = Pause;
    audioClass->resume = Resume;
    audioClass->stop = Reset;
}

const char *ServerAudioSinkFactory()
{
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        registered = gst_element_register(nullptr, FactoryName, GST_RANK_NONE, tessaplay_server_sink_get_type());
    });
    return registered ? FactoryName : nullptr;
}
