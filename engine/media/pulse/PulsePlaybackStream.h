// One playback stream on a PulseAudio server, with a connection and a
// threaded main loop of its own. Streams of different graphs share nothing:
// a stream's wake-ups never reach another stream's threads, so dozens of
// them play side by side without contending for one loop.
#pragma once

#include "engine/media/pulse/PulseConnection.h"

#include <pulse/channelmap.h>
#include <pulse/def.h>
#include <pulse/mainloop-api.h>
#include <pulse/sample.h>
#include <pulse/volume.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

struct pa_stream;

struct PlaybackRequest {
    std::string server{};     // empty: the environment's server
    std::string streamName{}; // shown by the server's mixer
    pa_sample_spec sample{};
    pa_channel_map channels{};
    pa_buffer_attr buffer{};
};

class PulsePlaybackStream {
public:
    PulsePlaybackStream() = default;
    ~PulsePlaybackStream();
    PulsePlaybackStream(const PulsePlaybackStream &) = delete;
    PulsePlaybackStream &operator=(const PulsePlaybackStream &) = delete;

    // Connects to the server and opens the stream, waiting at most
    // `deadline`. False when the server refused or could not be reached; a
    // server that is merely slow is waited for in the background, and
    // writes are dropped until the stream is ready. Call once.
    //
    // A connection that fails, at first or during play (the server was
    // restarted), is tried again in the background with growing pauses, as
    // long as the object lives; the stream opens again on the first write
    // after the connection is back.
    bool open(const PlaybackRequest &request, std::chrono::milliseconds deadline);

    enum class WriteResult { Written, Interrupted, Dropped };
    // Writes all of `data`, waiting for room in the server's buffer.
    // Interrupted: interrupt() was called meanwhile (the rest is dropped).
    // Dropped: the stream is not ready yet, or the connection or the stream
    // failed; nothing more is written.
    WriteResult write(const void *data, std::size_t length);

    // Makes a write() blocked in another thread return at once. A call while
    // no write() is under way has no effect on later writes.
    void interrupt();
    // Stops or restarts the server's playback of what it holds.
    void setCorked(bool corked);
    // Throws away what the server holds and has not played yet.
    void flush();
    // The stream's own level at the server, a factor 0..1 on its samples.
    // It takes effect at once, also on what the server holds already, and
    // holds for a stream opened again later; before open, the stream opens
    // at it.
    void setLevel(double gain);

    // How long until the sound written last is heard; none when unknown
    // (nothing played yet, or the connection is lost).
    std::optional<pa_usec_t> latency();

private:
    struct StreamUnref {
        void operator()(pa_stream *stream) const;
    };

    class Lock;

    enum class Progress { Ready, Connecting, Failed };
    // Where the connection stands; opens the stream once the connection is
    // ready. With the loop's lock.
    Progress progress();
    bool usable() const;
    // Waits for the loop to wake the writer, or a while. With the loop's
    // lock.
    void awaitRoom();
    // Lets the stream go; the next write opens a new one once the
    // connection is ready. With the loop's lock.
    void dropStream();
    static void wake(void *self);
    // Connection state changes, and the retries after a failed connection;
    // in the loop's thread.
    static void onConnectionState(pa_context *context, void *self);
    static void onRetryTimer(pa_mainloop_api *api, pa_time_event *event, const struct timeval *when, void *self);
    bool connect();
    // level_ on each of the stream's channels.
    pa_cvolume levelVolume() const;
    // Gives the server level_ unless it has it already. With the loop's
    // lock.
    void sendLevel();
    // The stream's state changes; in the loop's thread.
    static void onStreamState(pa_stream *stream, void *self);

    // Destroyed in reverse order, after the loop thread has stopped.
    PulseMainLoop loop_;
    PulseContext context_;
    std::unique_ptr<pa_stream, StreamUnref> stream_;
    PlaybackRequest request_;
    // Guarded by the loop's lock.
    PulseRetryTimer retryTimer_;
    bool writing_ = false;
    bool interrupted_ = false;
    bool corked_ = false;
    double level_ = 1.0;
    // What the server was last given for the current stream.
    pa_cvolume levelAtServer_{};
    bool timedOut_ = false;
};
