#include "engine/media/FrameMailbox.h"

#include <utility>

void FrameMailbox::setNotify(Notify notify)
{
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
    if (slot_ && notify_)
        notify_();
}

void FrameMailbox::put(GstSamplePtr sample, bool preroll)
{
    GstSamplePtr replaced;
    {
        std::lock_guard lock(mutex_);
        if (preroll)
            dropping_ = false;
        if (dropping_)
            return; // freed outside the lock

        const bool wasEmpty = !slot_;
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

void FrameMailbox::dropUntilPreroll()
{
    GstSamplePtr dropped;
    std::lock_guard lock(mutex_);
    dropping_ = true;
    dropped = std::move(slot_);
}
