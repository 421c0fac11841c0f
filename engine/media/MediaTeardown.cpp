/*
 * Shuts elements down on one background thread fed by a queue of groups. Handing over a group
 * starts the thread if none is running, and it ends once the queue is empty. The queue, the
 * running flag and the busy count share one mutex, which is released during the slow state
 * changes.
 */
#include "engine/media/MediaTeardown.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class TeardownQueue {
public:
    void hand(std::vector<GstElementPtr> elements)
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(elements));
        // The flag is cleared under this mutex only when the queue is empty, so a running worker
        // is certain to see the group just added.
        if (running_)
            return;
        // The previous worker has finished its loop; collect it first.
        if (worker_.joinable())
            worker_.join();
        running_ = true;
        worker_ = std::thread([this] { work(); });
    }

    void shutdown()
    {
        std::unique_lock lock(mutex_);
        // The wait gives up the mutex, which the worker needs to finish. Once the flag is false
        // the worker no longer locks it, so joining with the mutex held cannot deadlock.
        idle_.wait(lock, [this] { return !running_; });
        if (worker_.joinable())
            worker_.join();
    }

    int pending()
    {
        std::lock_guard lock(mutex_);
        // The group in progress has already left the queue, so it is added separately: two waiting
        // and one in progress give 3.
        return static_cast<int>(queue_.size()) + busy_;
    }

private:
    void work()
    {
        std::unique_lock lock(mutex_);
        while (!queue_.empty()) {
            std::vector<GstElementPtr> elements = std::move(queue_.front());
            queue_.pop_front();
            busy_ = 1;
            lock.unlock();
            for (GstElementPtr &element : elements) {
                // An element has to reach NULL before its last reference goes; GStreamer does not
                // allow disposing of it in a higher state.
                gst_element_set_state(element.get(), GST_STATE_NULL);
                element.reset();
            }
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
    int busy_ = 0;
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

void ShutdownMediaTeardown()
{
    teardownQueue().shutdown();
}

int PendingTeardownCount()
{
    return teardownQueue().pending();
}
