/*
 * Passes the newest frame and a black-picture flag between threads under one mutex. A notification
 * goes out only when neither was waiting, so the receiver has to collect both.
 */
#include "engine/media/FrameMailbox.h"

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
        // A pending blank counts as full too: if it were never taken, later frames would arrive
        // unannounced.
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
    // Declared before the lock, so it is destroyed after the unlock and the frame is freed outside
    // it.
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
