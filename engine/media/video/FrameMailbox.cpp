/*
 * One mutex guards all state, and three counters decide whether put() accepts a frame: awaitSeek()
 * raises awaited_, seekStarting() notes which seek the next flush belongs to, and flushed() or
 * seekFailed() lets passed_ catch up.
 */
#include "engine/media/video/FrameMailbox.h"

#include <algorithm>
#include <utility>

void FrameMailbox::setNotify(Notify notify)
{
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
    if ((slot_ || blank_) && notify_)
        notify_();
}

void FrameMailbox::put(GstSamplePtr sample)
{
    GstSamplePtr replaced;
    {
        std::lock_guard lock(mutex_);
        if (!open())
            return; // from before a seek still on its way
        // A blank not yet taken counts as full, because its notification is still outstanding.
        const bool wasEmpty = !slot_ && !blank_;
        replaced = std::exchange(slot_, std::move(sample));
        if (wasEmpty && slot_ && notify_)
            notify_();
    }
    // The frame nobody took is freed outside the lock.
}

GstSamplePtr FrameMailbox::take()
{
    std::lock_guard lock(mutex_);
    return std::move(slot_);
}

void FrameMailbox::blank()
{
    // Declared before the lock, so it is destroyed after the mutex is released.
    GstSamplePtr dropped;
    std::lock_guard lock(mutex_);
    const bool wasEmpty = !slot_ && !blank_;
    dropped = std::move(slot_);
    blank_ = true;
    if (wasEmpty && notify_)
        notify_();
}

bool FrameMailbox::takeBlank()
{
    std::lock_guard lock(mutex_);
    return std::exchange(blank_, false);
}

quint64 FrameMailbox::awaitSeek()
{
    GstSamplePtr dropped;
    std::lock_guard lock(mutex_);
    dropped = std::move(slot_);
    return ++awaited_;
}

void FrameMailbox::seekStarting(quint64 seek)
{
    std::lock_guard lock(mutex_);
    starting_ = std::max(starting_, seek);
}

void FrameMailbox::seekFailed(quint64 seek)
{
    std::lock_guard lock(mutex_);
    passed_ = std::max(passed_, seek);
}

void FrameMailbox::flushed()
{
    std::lock_guard lock(mutex_);
    // With seek 2 awaited but only 1 started, passed_ becomes 1 and the slot stays shut.
    passed_ = std::max(passed_, starting_);
}
