#include "engine/media/gst/MediaTeardown.h"

#include "engine/media/gst/PipelineDescription.h"
#include "engine/media/gst/PipelineWorker.h"
#include "engine/media/gst/ThreadHeaps.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class TeardownQueue {
public:
    void hand(std::vector<GstElementPtr> elements)
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(elements));
        if (running_)
            return;
        // The previous worker has finished its loop; collect it first.
        if (worker_.joinable())
            worker_.join();
        running_ = true;
        worker_ = std::thread([this] { work(); });
    }

    // Whether the queue ran dry and its thread was joined before `until`.
    bool shutdown(Clock::time_point until)
    {
        std::unique_lock lock(mutex_);
        if (!idle_.wait_until(lock, until, [this] { return !running_; }))
            return false;
        if (worker_.joinable())
            worker_.join();
        return true;
    }

    int pending()
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(queue_.size()) + busy_;
    }

    // The element being set to NULL and how long that has taken, and the
    // groups still waiting behind it.
    std::vector<std::string> describe()
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> lines;
        if (current_) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f",
                          std::chrono::duration<double>(Clock::now() - currentSince_).count());
            lines.push_back("teardown of " + DescribePipeline(current_) + " for " + seconds + " s");
        }
        if (!queue_.empty())
            lines.push_back("teardown: " + std::to_string(queue_.size()) + " more pipelines waiting");
        return lines;
    }

private:
    void work()
    {
        std::unique_lock lock(mutex_);
        while (!queue_.empty()) {
            busy_ = 1;
            while (!queue_.empty()) {
                std::vector<GstElementPtr> elements = std::move(queue_.front());
                queue_.pop_front();
                for (GstElementPtr &element : elements) {
                    current_ = element.get();
                    currentSince_ = Clock::now();
                    lock.unlock();
                    gst_element_set_state(element.get(), GST_STATE_NULL);
                    lock.lock();
                    current_ = nullptr;
                    // Released without the lock: the last reference may
                    // finalize a whole pipeline.
                    lock.unlock();
                    element.reset();
                    lock.lock();
                }
            }
            // The pipelines' memory was freed in their streaming threads'
            // own heaps, which keep it for threads that are gone: handed
            // back to the system. Only the free end of each heap stays (the
            // C library trims it on its own once it outgrows a threshold
            // that rises with the biggest blocks freed), so a closed 6 x 6
            // table leaves some 100 to 300 MB resident, reused by the next.
            lock.unlock();
            GiveBackFreeMemory();
            lock.lock();
            busy_ = 0;
        }
        running_ = false;
        idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::vector<GstElementPtr>> queue_;
    std::thread worker_;
    bool running_ = false;
    int busy_ = 0; // groups are being torn down
    // The element being set to NULL; alive while set, its group holds it.
    GstElement *current_ = nullptr;
    Clock::time_point currentSince_;
};

TeardownQueue &teardownQueue()
{
    // Never destroyed: a joinable std::thread must not meet its destructor
    // during static destruction if ShutdownMediaTeardown was not called.
    static TeardownQueue *queue = new TeardownQueue;
    return *queue;
}

} // namespace

void TearDownLater(std::vector<GstElementPtr> elements)
{
    teardownQueue().hand(std::move(elements));
}

std::vector<std::string> ShutdownMediaTeardown(std::chrono::milliseconds deadline)
{
    const Clock::time_point until = Clock::now() + deadline;
    std::vector<std::string> stuck;
    // Pipelines still busy with calls hand themselves over when done.
    if (!WaitForPipelineWorkers(until))
        stuck = DescribeBusyPipelineWorkers();
    if (!teardownQueue().shutdown(until)) {
        for (std::string &line : teardownQueue().describe())
            stuck.push_back(std::move(line));
    }
    return stuck;
}

int PendingTeardownCount()
{
    return teardownQueue().pending() + BusyPipelineWorkers();
}
