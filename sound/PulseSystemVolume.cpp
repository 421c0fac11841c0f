#include "sound/PulseSystemVolume.h"

#include "engine/media/pulse/PulseConnection.h"
#include "sound/PulseLevels.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace {

constexpr const char *DefaultSink = "@DEFAULT_SINK@";

struct IoEventDeleter {
    pa_mainloop_api *api = nullptr;
    void operator()(pa_io_event *e) const { api->io_free(e); }
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

// Everything below runs in the client thread (inside callbacks of its main
// loop) except read(), write() and construction/destruction, which run on the
// GUI thread and share only the fields under mutex_. The GUI thread never
// takes the main loop's lock, so a slow server or a slow connection attempt
// cannot hold it up.
class PulseSystemVolume::Client {
public:
    explicit Client(std::string server);
    ~Client();

    std::optional<std::uint32_t> read();
    void write(std::uint32_t word);

private:
    static void onRetryTimer(pa_mainloop_api *, pa_time_event *, const timeval *, void *self);
    static void onWake(pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t, void *self);
    static void onState(pa_context *, void *self);
    static void onServerEvent(pa_context *, pa_subscription_event_type_t type, std::uint32_t, void *self);
    static void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *self);
    static void onWriteDone(pa_context *, int, void *self);

    void connect();
    void forgetSink();
    bool connected() const;
    void querySink();
    void sendPendingWrite();

    const std::string server_;
    PulseMainLoop mainloop_;
    pa_mainloop_api *api_ = nullptr;
    FileDescriptor wake_;
    std::unique_ptr<pa_io_event, IoEventDeleter> wakeEvent_;
    PulseRetryTimer retryTimer_;
    PulseContext context_;
    int writesInFlight_ = 0;

    // Shared with the GUI thread.
    std::mutex mutex_;
    bool ready_ = false;            // connected to a server
    bool known_ = false;            // sink_ holds the default sink's volume
    pa_cvolume sink_{};
    std::optional<std::uint32_t> pending_; // written, not yet sent
};

PulseSystemVolume::Client::Client(std::string server)
    : server_(std::move(server)), mainloop_(pa_threaded_mainloop_new()), wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (!mainloop_ || wake_.get() < 0) {
        mainloop_.reset(); // no client thread: reads give nothing, writes vanish
        return;
    }
    pa_threaded_mainloop_set_name(mainloop_.get(), "volume-client");
    api_ = pa_threaded_mainloop_get_api(mainloop_.get());
    wakeEvent_ = {api_->io_new(api_, wake_.get(), PA_IO_EVENT_INPUT, &Client::onWake, this), IoEventDeleter{api_}};
    // The first connection attempt is made by the client thread, at once.
    timeval now{};
    const bool retrying = retryTimer_.create(api_, pa_gettimeofday(&now), &Client::onRetryTimer, this);
    if (!wakeEvent_ || !retrying || pa_threaded_mainloop_start(mainloop_.get()) < 0) {
        retryTimer_.reset();
        wakeEvent_.reset();
        mainloop_.reset();
    }
}

PulseSystemVolume::Client::~Client()
{
    // Stop the thread first; then the context, events and loop are freed in
    // reverse order of declaration, with nobody running callbacks.
    if (mainloop_)
        pa_threaded_mainloop_stop(mainloop_.get());
}

std::optional<std::uint32_t> PulseSystemVolume::Client::read()
{
    std::lock_guard lock(mutex_);
    if (!ready_ || !known_)
        return std::nullopt;
    return VolumeWordOfChannels(sink_);
}

void PulseSystemVolume::Client::write(std::uint32_t word)
{
    {
        std::lock_guard lock(mutex_);
        if (!ready_)
            return; // no server: the write is dropped, as a refusing device would
        pending_ = word;
        if (known_)
            sink_ = ChannelsWithVolumeWord(sink_, word);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
}

void PulseSystemVolume::Client::onRetryTimer(pa_mainloop_api *, pa_time_event *, const timeval *, void *self)
{
    static_cast<Client *>(self)->connect();
}

void PulseSystemVolume::Client::onWake(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(fd, &count, sizeof count);
    auto *client = static_cast<Client *>(self);
    bool known = false;
    {
        std::lock_guard lock(client->mutex_);
        known = client->known_;
    }
    // Until the sink's channels are known the write waits for its answer.
    if (known)
        client->sendPendingWrite();
    else
        client->querySink();
}

void PulseSystemVolume::Client::onState(pa_context *c, void *self)
{
    auto *client = static_cast<Client *>(self);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        client->retryTimer_.connected();
        pa_context_set_subscribe_callback(c, &Client::onServerEvent, client);
        // SERVER events tell of a new default sink, SINK events of volumes.
        PulseOperation(pa_context_subscribe(
            c, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
            nullptr));
        {
            std::lock_guard lock(client->mutex_);
            client->ready_ = true;
        }
        client->querySink();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        client->forgetSink();
        client->retryTimer_.restartLater();
        break;
    default:
        break;
    }
}

void PulseSystemVolume::Client::onServerEvent(pa_context *, pa_subscription_event_type_t type, std::uint32_t,
                                              void *self)
{
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SERVER)
        static_cast<Client *>(self)->querySink();
}

void PulseSystemVolume::Client::onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *self)
{
    if (eol > 0)
        return; // the end of the one-sink list
    auto *client = static_cast<Client *>(self);
    {
        std::lock_guard lock(client->mutex_);
        // Answers come in the order of the requests: while a write of ours is
        // waiting or on its way, this answer may predate it. The write's
        // completion asks again.
        if (client->known_ && (client->pending_ || client->writesInFlight_ > 0))
            return;
        if (eol < 0 || !info) {
            client->known_ = false; // no default sink at the moment
            return;
        }
        client->sink_ = info->volume;
        client->known_ = true;
        if (client->pending_)
            client->sink_ = ChannelsWithVolumeWord(client->sink_, *client->pending_);
    }
    client->sendPendingWrite();
}

void PulseSystemVolume::Client::onWriteDone(pa_context *, int, void *self)
{
    auto *client = static_cast<Client *>(self);
    client->writesInFlight_ = std::max(0, client->writesInFlight_ - 1);
    // Refused or not, the sink's real volume is what counts now.
    client->querySink();
}

void PulseSystemVolume::Client::connect()
{
    context_.reset();
    writesInFlight_ = 0;
    if (!context_.connect(api_, server_, &Client::onState, this))
        retryTimer_.restartLater();
}

void PulseSystemVolume::Client::forgetSink()
{
    std::lock_guard lock(mutex_);
    ready_ = false;
    known_ = false;
    pending_.reset();
    writesInFlight_ = 0;
}

bool PulseSystemVolume::Client::connected() const
{
    return context_ && pa_context_get_state(context_.get()) == PA_CONTEXT_READY;
}

void PulseSystemVolume::Client::querySink()
{
    if (!connected())
        return;
    // A write waiting to be sent goes first, so this answer includes it.
    sendPendingWrite();
    PulseOperation(pa_context_get_sink_info_by_name(context_.get(), DefaultSink, &Client::onSinkInfo, this));
}

void PulseSystemVolume::Client::sendPendingWrite()
{
    if (!connected())
        return;
    pa_cvolume volume{};
    {
        std::lock_guard lock(mutex_);
        if (!pending_ || !known_)
            return;
        volume = sink_;
        pending_.reset();
    }
    if (PulseOperation(
            pa_context_set_sink_volume_by_name(context_.get(), DefaultSink, &volume, &Client::onWriteDone, this)))
        ++writesInFlight_;
    else
        querySink();
}

PulseSystemVolume::PulseSystemVolume(std::string server) : client_(std::make_unique<Client>(std::move(server))) {}

PulseSystemVolume::~PulseSystemVolume() = default;

std::optional<std::uint32_t> PulseSystemVolume::Read() { return client_->read(); }

void PulseSystemVolume::Write(std::uint32_t word) { client_->write(word); }
