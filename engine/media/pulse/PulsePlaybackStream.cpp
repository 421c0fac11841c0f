#include "engine/media/pulse/PulsePlaybackStream.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

// A one-shot timer on the loop that flags a deadline and wakes the waiter.
class DeadlineTimer {
public:
    DeadlineTimer(pa_threaded_mainloop *loop, std::chrono::milliseconds after, bool *expired, void (*wake)(void *),
                  void *wakeData)
        : api_(pa_threaded_mainloop_get_api(loop)), expired_(expired), wake_(wake), wakeData_(wakeData)
    {
        timeval when{};
        pa_gettimeofday(&when);
        pa_timeval_add(&when, static_cast<pa_usec_t>(std::max<std::chrono::milliseconds::rep>(after.count(), 0)) *
                                  PA_USEC_PER_MSEC);
        event_ = api_->time_new(api_, &when, &DeadlineTimer::fire, this);
    }
    ~DeadlineTimer()
    {
        if (event_)
            api_->time_free(event_);
    }
    DeadlineTimer(const DeadlineTimer &) = delete;
    DeadlineTimer &operator=(const DeadlineTimer &) = delete;

    bool armed() const { return event_ != nullptr; }

private:
    static void fire(pa_mainloop_api *, pa_time_event *, const timeval *, void *data)
    {
        auto *self = static_cast<DeadlineTimer *>(data);
        *self->expired_ = true;
        self->wake_(self->wakeData_);
    }

    pa_mainloop_api *api_;
    bool *expired_;
    void (*wake_)(void *);
    void *wakeData_;
    pa_time_event *event_ = nullptr;
};

// How long a writer waits for room before it looks again, and how long a
// stream that is not corked may take nothing before it counts as stalled
// (on a busy machine a server may take nothing for a second or two and go
// on; opening the stream again then only adds to its work).
constexpr std::chrono::milliseconds LookAgainAfter{250};
constexpr std::chrono::milliseconds StalledAfter{3000};

} // namespace

class PulsePlaybackStream::Lock {
public:
    explicit Lock(pa_threaded_mainloop *loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    pa_threaded_mainloop *loop_;
};

void PulsePlaybackStream::StreamUnref::operator()(pa_stream *stream) const { pa_stream_unref(stream); }

PulsePlaybackStream::~PulsePlaybackStream()
{
    if (!loop_)
        return;
    {
        Lock lock(loop_.get());
        retryTimer_.reset();
        if (stream_) {
            pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
            pa_stream_set_write_callback(stream_.get(), nullptr, nullptr);
            pa_stream_disconnect(stream_.get());
        }
        context_.disconnect();
    }
    // With the loop thread gone, the members are released without a lock.
    pa_threaded_mainloop_stop(loop_.get());
    stream_.reset();
    context_.reset();
}

void PulsePlaybackStream::wake(void *self)
{
    pa_threaded_mainloop_signal(static_cast<PulsePlaybackStream *>(self)->loop_.get(), 0);
}

bool PulsePlaybackStream::open(const PlaybackRequest &request, std::chrono::milliseconds deadline)
{
    if (loop_)
        return false;
    request_ = request;
    loop_.reset(pa_threaded_mainloop_new());
    if (!loop_)
        return false;
    if (pa_threaded_mainloop_start(loop_.get()) < 0)
        return false;

    Lock lock(loop_.get());
    const DeadlineTimer timer(loop_.get(), deadline, &timedOut_, &PulsePlaybackStream::wake, this);
    if (!timer.armed())
        return false;
    if (!retryTimer_.create(pa_threaded_mainloop_get_api(loop_.get()), nullptr, &PulsePlaybackStream::onRetryTimer,
                            this) ||
        !connect())
        return false;
    Progress now = progress();
    while (now == Progress::Connecting && !timedOut_) {
        pa_threaded_mainloop_wait(loop_.get());
        now = progress();
    }
    return now != Progress::Failed;
}

bool PulsePlaybackStream::connect()
{
    dropStream();
    if (!context_.connect(pa_threaded_mainloop_get_api(loop_.get()), request_.server,
                          &PulsePlaybackStream::onConnectionState, this)) {
        retryTimer_.restartLater();
        return false;
    }
    return true;
}

void PulsePlaybackStream::onConnectionState(pa_context *context, void *data)
{
    auto *self = static_cast<PulsePlaybackStream *>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        self->retryTimer_.connected();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // A server that went away may come back (a restart): try again.
        self->retryTimer_.restartLater();
        break;
    default:
        break;
    }
    wake(self);
}

void PulsePlaybackStream::onRetryTimer(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *data)
{
    auto *self = static_cast<PulsePlaybackStream *>(data);
    self->connect();
    // A writer waiting for the old stream learns it is gone.
    wake(self);
}

PulsePlaybackStream::Progress PulsePlaybackStream::progress()
{
    if (!context_)
        return Progress::Failed;
    const pa_context_state_t connection = pa_context_get_state(context_.get());
    if (!PA_CONTEXT_IS_GOOD(connection))
        return Progress::Failed;
    if (connection != PA_CONTEXT_READY)
        return Progress::Connecting;
    if (!stream_) {
        stream_.reset(pa_stream_new(context_.get(), request_.streamName.c_str(), &request_.sample, &request_.channels));
        if (!stream_)
            return Progress::Failed;
        corked_ = false;
        pa_stream_set_state_callback(stream_.get(), &PulsePlaybackStream::onStreamState, this);
        pa_stream_set_write_callback(
            stream_.get(), [](pa_stream *, size_t, void *self) { wake(self); }, this);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                          PA_STREAM_ADJUST_LATENCY);
        // At the level asked for, never at one the server remembers for a
        // stream of this name (it keeps the last level a client set).
        const pa_cvolume level = levelVolume();
        if (pa_stream_connect_playback(stream_.get(), nullptr, &request_.buffer, flags, &level, nullptr) < 0)
            return Progress::Failed;
        levelAtServer_ = level;
    }
    const pa_stream_state_t playback = pa_stream_get_state(stream_.get());
    if (!PA_STREAM_IS_GOOD(playback))
        return Progress::Failed;
    return playback == PA_STREAM_READY ? Progress::Ready : Progress::Connecting;
}

bool PulsePlaybackStream::usable() const
{
    return context_ && stream_ && pa_context_get_state(context_.get()) == PA_CONTEXT_READY &&
           pa_stream_get_state(stream_.get()) == PA_STREAM_READY;
}

PulsePlaybackStream::WriteResult PulsePlaybackStream::write(const void *data, std::size_t length)
{
    if (!loop_)
        return WriteResult::Dropped;
    Lock lock(loop_.get());
    if (progress() != Progress::Ready)
        return WriteResult::Dropped;
    if (corked_) {
        // Playing again even if the resume was missed: a corked stream
        // never makes room, and this write would wait forever.
        PulseOperation(pa_stream_cork(stream_.get(), 0, nullptr, nullptr));
        corked_ = false;
    }
    writing_ = true;
    interrupted_ = false;
    WriteResult result = WriteResult::Written;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    // When the server last made room (or the write began).
    auto lastRoom = std::chrono::steady_clock::now();
    while (length > 0) {
        if (interrupted_) {
            result = WriteResult::Interrupted;
            break;
        }
        if (!usable()) {
            result = WriteResult::Dropped;
            break;
        }
        const std::size_t room = pa_stream_writable_size(stream_.get());
        if (room == static_cast<std::size_t>(-1)) {
            result = WriteResult::Dropped;
            break;
        }
        if (room == 0) {
            if (!corked_ && std::chrono::steady_clock::now() - lastRoom >= StalledAfter) {
                // A playing stream makes room every few milliseconds. Now and
                // then (many streams on one server, sought and held often) the
                // server stops taking one for good, and its graph's sound and
                // everything behind it stand still: that sound is dropped at
                // its pace, and the stream opened again.
                dropStream();
                result = WriteResult::Dropped;
                break;
            }
            awaitRoom();
            continue;
        }
        lastRoom = std::chrono::steady_clock::now();
        const std::size_t chunk = std::min(room, length);
        if (pa_stream_write(stream_.get(), bytes, chunk, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            result = WriteResult::Dropped;
            break;
        }
        bytes += chunk;
        length -= chunk;
    }
    writing_ = false;
    interrupted_ = false;
    return result;
}

void PulsePlaybackStream::awaitRoom()
{
    // Only the wake-up counts: the writer looks at the stream again either way.
    bool timedOut = false;
    const DeadlineTimer timer(loop_.get(), LookAgainAfter, &timedOut, &PulsePlaybackStream::wake, this);
    pa_threaded_mainloop_wait(loop_.get());
}

void PulsePlaybackStream::dropStream()
{
    if (!stream_)
        return;
    pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
    pa_stream_set_write_callback(stream_.get(), nullptr, nullptr);
    pa_stream_disconnect(stream_.get());
    stream_.reset();
    corked_ = false;
}

void PulsePlaybackStream::interrupt()
{
    if (!loop_)
        return;
    Lock lock(loop_.get());
    if (writing_) {
        interrupted_ = true;
        pa_threaded_mainloop_signal(loop_.get(), 0);
    }
}

void PulsePlaybackStream::setCorked(bool corked)
{
    if (!loop_)
        return;
    Lock lock(loop_.get());
    if (!usable() || corked_ == corked)
        return;
    PulseOperation(pa_stream_cork(stream_.get(), corked ? 1 : 0, nullptr, nullptr));
    corked_ = corked;
}

void PulsePlaybackStream::flush()
{
    if (!loop_)
        return;
    Lock lock(loop_.get());
    if (usable())
        PulseOperation(pa_stream_flush(stream_.get(), nullptr, nullptr));
}

pa_cvolume PulsePlaybackStream::levelVolume() const
{
    const double gain = std::clamp(level_, 0.0, 1.0); // NaN stays NaN: silence below
    pa_cvolume volume{};
    pa_cvolume_set(&volume, std::max<unsigned>(request_.sample.channels, 1),
                   gain > 0.0 ? pa_sw_volume_from_linear(gain) : PA_VOLUME_MUTED);
    return volume;
}

void PulsePlaybackStream::setLevel(double gain)
{
    if (!loop_) {
        level_ = gain; // not opened yet: nobody else uses the stream
        return;
    }
    Lock lock(loop_.get());
    level_ = gain;
    sendLevel();
}

void PulsePlaybackStream::sendLevel()
{
    // A stream still opening has no index yet; it gets the level once ready.
    if (!usable())
        return;
    const pa_cvolume volume = levelVolume();
    if (pa_cvolume_equal(&volume, &levelAtServer_))
        return;
    PulseOperation(
        pa_context_set_sink_input_volume(context_.get(), pa_stream_get_index(stream_.get()), &volume, nullptr, nullptr));
    levelAtServer_ = volume;
}

void PulsePlaybackStream::onStreamState(pa_stream *stream, void *data)
{
    auto *self = static_cast<PulsePlaybackStream *>(data);
    // The stream opened at the level of its connect; one set meanwhile
    // could not reach it.
    if (pa_stream_get_state(stream) == PA_STREAM_READY)
        self->sendLevel();
    wake(self);
}

std::optional<pa_usec_t> PulsePlaybackStream::latency()
{
    if (!loop_)
        return std::nullopt;
    Lock lock(loop_.get());
    if (!usable())
        return std::nullopt;
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_.get(), &latency, &negative) < 0)
        return std::nullopt;
    return negative ? 0 : latency;
}
