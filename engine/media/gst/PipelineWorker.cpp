#include "engine/media/gst/PipelineWorker.h"

#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PipelineDescription.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The turns of the GUI thread's event loop that workers wait for.
struct EventLoopTurns {
    std::mutex mutex;
    std::condition_variable turned;
    guint64 count = 0;
    bool asked = false; // a call that counts the next turn is on its way
};

EventLoopTurns &eventLoopTurns()
{
    // Never destroyed: a worker thread may still wait during static
    // destruction.
    static EventLoopTurns *turns = new EventLoopTurns;
    return *turns;
}

// The turn a worker waits to see pass; counted by a call queued on the
// application, which runs once the loop goes on. None without an
// application: then only the time limit counts.
guint64 askForNextTurn()
{
    EventLoopTurns &turns = eventLoopTurns();
    std::lock_guard lock(turns.mutex);
    QCoreApplication *app = QCoreApplication::instance();
    if (app && !std::exchange(turns.asked, true)) {
        QMetaObject::invokeMethod(
            app,
            [] {
                EventLoopTurns &all = eventLoopTurns();
                {
                    std::lock_guard turned(all.mutex);
                    ++all.count;
                    all.asked = false;
                }
                all.turned.notify_all();
            },
            Qt::QueuedConnection);
    }
    return turns.count;
}

} // namespace

struct PipelineWorker::Queue {
    struct Entry {
        Job job;
        Kind kind;
    };
    std::mutex mutex;
    std::deque<Entry> jobs;
    bool running = false;
    // Set while a job runs.
    std::optional<Clock::time_point> jobSince;
    GWeakRef pipeline;
    // The jobs wait until the event loop's turn after `turn`, or until
    // `until` (startAfterEventLoop); `startNow` ends the wait.
    struct StartAfter {
        guint64 turn;
        Clock::time_point until;
    };
    std::optional<StartAfter> startAfter;
    std::atomic<bool> startNow{false};

    Queue() { g_weak_ref_init(&pipeline, nullptr); }
    ~Queue() { g_weak_ref_clear(&pipeline); }
    Queue(const Queue &) = delete;
    Queue &operator=(const Queue &) = delete;

    void drain();
    void waitForTheStart();

    std::string describe()
    {
        std::optional<Clock::time_point> since;
        {
            std::lock_guard lock(mutex);
            since = jobSince;
        }
        const GstElementPtr element(static_cast<GstElement *>(g_weak_ref_get(&pipeline)));
        std::string text = "pipeline worker of " + (element ? DescribePipeline(element.get()) : std::string("a pipeline"));
        if (since) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f",
                          std::chrono::duration<double>(Clock::now() - *since).count());
            text += std::string(": a job running for ") + seconds + " s";
        }
        return text;
    }
};

namespace {

// The workers that have a thread running their queue.
struct Running {
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<PipelineWorker::Queue *> queues;
};

Running &runningWorkers()
{
    // Never destroyed: a worker thread may still be finishing during static
    // destruction.
    static Running *all = new Running;
    return *all;
}

} // namespace

void PipelineWorker::Queue::waitForTheStart()
{
    std::optional<StartAfter> wait;
    {
        std::lock_guard lock(mutex);
        wait = std::exchange(startAfter, std::nullopt);
    }
    if (!wait)
        return;
    EventLoopTurns &turns = eventLoopTurns();
    std::unique_lock lock(turns.mutex);
    turns.turned.wait_until(lock, wait->until, [&] { return turns.count != wait->turn || startNow.load(); });
}

void PipelineWorker::Queue::drain()
{
    waitForTheStart();
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex);
            if (jobs.empty()) {
                running = false;
                jobSince.reset();
                break;
            }
            job = std::move(jobs.front().job);
            jobs.pop_front();
            jobSince = Clock::now();
        }
        job();
    }
    Running &all = runningWorkers();
    std::lock_guard lock(all.mutex);
    // One entry: a post after this queue ran dry may have listed it again.
    if (const auto found = std::find(all.queues.begin(), all.queues.end(), this); found != all.queues.end())
        all.queues.erase(found);
    all.idle.notify_all();
}

PipelineWorker::PipelineWorker() : queue_(std::make_shared<Queue>()) {}

// Does not wait: jobs already posted still run.
PipelineWorker::~PipelineWorker() = default;

void PipelineWorker::watch(GstElement *pipeline, const char *uri)
{
    NotePipelineFile(pipeline, uri);
    g_weak_ref_set(&queue_->pipeline, pipeline);
}

void PipelineWorker::post(Job job, Kind kind)
{
    std::deque<Queue::Entry> dropped; // released outside the lock
    bool started = false;
    {
        std::lock_guard lock(queue_->mutex);
        std::deque<Queue::Entry> &jobs = queue_->jobs;
        if (kind == Kind::Final) {
            dropped.swap(jobs);
            queue_->startNow = true;
        } else if (kind != Kind::Ordered) {
            const auto stale =
                std::find_if(jobs.begin(), jobs.end(), [kind](const Queue::Entry &e) { return e.kind == kind; });
            if (stale != jobs.end()) {
                dropped.push_back(std::move(*stale));
                jobs.erase(stale);
            }
        }
        jobs.push_back({std::move(job), kind});
        started = !std::exchange(queue_->running, true);
    }
    if (kind == Kind::Final) {
        // A thread that waits for its start takes it now; passing through
        // the lock means it either sees the flag or is waiting already.
        EventLoopTurns &turns = eventLoopTurns();
        std::unique_lock lock(turns.mutex);
        lock.unlock();
        turns.turned.notify_all();
    }
    if (!started)
        return;
    {
        Running &all = runningWorkers();
        std::lock_guard lock(all.mutex);
        all.queues.push_back(queue_.get());
    }
    // The thread keeps the queue alive until it has run dry.
    std::thread([queue = queue_] { queue->drain(); }).detach();
}

void PipelineWorker::startAfterEventLoop(std::chrono::milliseconds atMost)
{
    const guint64 turn = askForNextTurn();
    std::lock_guard lock(queue_->mutex);
    queue_->startNow = false;
    queue_->startAfter = Queue::StartAfter{turn, Clock::now() + atMost};
}

// False when the time ran out with queues still listed. With `until` already past, the list is
// still looked at once.
bool WaitForPipelineWorkers(Clock::time_point until)
{
    Running &all = runningWorkers();
    std::unique_lock lock(all.mutex);
    return all.idle.wait_until(lock, until, [&all] { return all.queues.empty(); });
}

int BusyPipelineWorkers()
{
    Running &all = runningWorkers();
    std::lock_guard lock(all.mutex);
    return static_cast<int>(all.queues.size());
}

// Takes each queue's lock while holding the list's. Code that holds a queue's lock must therefore
// release it before taking the list's, as post and drain do, or the two could block each other.
std::vector<std::string> DescribeBusyPipelineWorkers()
{
    Running &all = runningWorkers();
    std::lock_guard lock(all.mutex);
    std::vector<std::string> lines;
    // A queue stays alive while it is listed: its thread removes it before
    // letting go.
    for (PipelineWorker::Queue *queue : all.queues)
        lines.push_back(queue->describe());
    return lines;
}
