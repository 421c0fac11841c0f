/*
 * Runs each worker's jobs one at a time on a detached thread that exists only while its queue has
 * work. Posting may first discard waiting jobs that the new one makes pointless. The thread shares
 * ownership of the queue, so a worker can be destroyed with jobs outstanding. A process-wide count
 * of running threads replaces joining them and lets callers wait for all to finish.
 */
#include "engine/media/PipelineWorker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// How many workers have a thread running their queue.
struct BusyCount {
    std::mutex mutex;
    std::condition_variable idle;
    int busy = 0;
};

BusyCount &busyCount()
{
    // Never destroyed: a worker thread may still be finishing during static
    // destruction.
    static BusyCount *count = new BusyCount;
    return *count;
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

    void drain()
    {
        for (;;) {
            // Declared inside the loop, so a job and the references it captured are gone before
            // the next one starts and before the thread is counted as idle.
            Job job;
            {
                std::lock_guard lock(mutex);
                if (jobs.empty()) {
                    // Cleared under the same lock as the empty check: a job posted later sees
                    // false and starts a new thread, so none is left stranded.
                    running = false;
                    break;
                }
                job = std::move(jobs.front().job);
                jobs.pop_front();
            }
            // Called without the lock, so other threads can post while a slow job runs.
            job();
        }
        BusyCount &count = busyCount();
        std::lock_guard lock(count.mutex);
        --count.busy;
        count.idle.notify_all();
    }
};

PipelineWorker::PipelineWorker() : queue_(std::make_shared<Queue>()) {}

PipelineWorker::~PipelineWorker() = default;

void PipelineWorker::post(Job job, Kind kind)
{
    std::deque<Queue::Entry> dropped; // released outside the lock
    {
        std::lock_guard lock(queue_->mutex);
        std::deque<Queue::Entry> &jobs = queue_->jobs;
        if (kind == Kind::Final) {
            // Discards everything still waiting; a job already taken by the thread finishes before
            // the final one runs.
            dropped.swap(jobs);
        } else if (kind != Kind::Ordered) {
            // At most one job of such a kind waits at a time. The new one joins the end instead of
            // taking the old place: with Seek A and State B waiting, posting Seek C leaves State
            // B, then Seek C.
            const auto stale =
                std::find_if(jobs.begin(), jobs.end(), [kind](const Queue::Entry &e) { return e.kind == kind; });
            if (stale != jobs.end()) {
                dropped.push_back(std::move(*stale));
                jobs.erase(stale);
            }
        }
        jobs.push_back({std::move(job), kind});
        if (queue_->running)
            return;
        queue_->running = true;
    }
    {
        BusyCount &count = busyCount();
        std::lock_guard lock(count.mutex);
        // Counted before the thread starts, so its decrement cannot come first and take the count
        // below zero.
        ++count.busy;
    }
    // The thread keeps the queue alive until it has run dry.
    std::thread([queue = queue_] { queue->drain(); }).detach();
}

void WaitForPipelineWorkers()
{
    BusyCount &count = busyCount();
    std::unique_lock lock(count.mutex);
    count.idle.wait(lock, [&count] { return count.busy == 0; });
}

int BusyPipelineWorkers()
{
    BusyCount &count = busyCount();
    std::lock_guard lock(count.mutex);
    return count.busy;
}
