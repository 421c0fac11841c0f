/*
 * Passes frames, and the order to go black, from other threads to the GUI thread through state
 * guarded by one mutex. put and blank call the notify function only if neither a frame nor a black
 * mark was waiting; the window then empties both with takeBlank and take. Because blank drops the
 * waiting frame while put leaves the mark standing, a frame found beside the mark is the newer of
 * the two.
 */
#include "engine/media/video/FrameMailbox.h"

#include "engine/media/gst/FirstPicture.h"
#include "engine/media/video/FilmDamage.h"
#include "engine/media/video/FrameImage.h"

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
        const bool wasEmpty = !slot_ && !blank_;
        lastPut_ = SampleStreamTime(sample.get());
        damaged_ = false;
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
    // Declared before the lock, so it is destroyed after the lock is released and the frame is
    // freed with the mutex open.
    GstSamplePtr dropped;
    std::lock_guard lock(mutex_);
    const bool wasEmpty = !slot_ && !blank_;
    dropped = std::move(slot_);
    blank_ = true;
    if (wasEmpty && notify_)
        notify_();
}

void FrameMailbox::blankDamaged(GstClockTime after)
{
    GstClockTime moment = GST_CLOCK_TIME_NONE;
    std::shared_ptr<FilmDamage> damage;
    {
        std::lock_guard lock(mutex_);
        damaged_ = true;
        const GstClockTime at = GST_CLOCK_TIME_IS_VALID(after) ? after : lastPut_;
        if (GST_CLOCK_TIME_IS_VALID(at))
            moment = origin_ ? static_cast<GstClockTime>(origin_->filmNs(static_cast<gint64>(at))) : at;
        damage = damage_;
    }
    // blank() locks the same mutex, which is not recursive, so the block above must have ended.
    blank();
    // Outside the lock: the record tells every picture of the file.
    if (damage)
        damage->found(moment);
}

std::optional<GstClockTime> FrameMailbox::damagedAfter()
{
    std::shared_ptr<FilmDamage> damage;
    {
        std::lock_guard lock(mutex_);
        if (!damaged_)
            return std::nullopt;
        damage = damage_;
    }
    return damage ? damage->earliest() : GST_CLOCK_TIME_NONE;
}

void FrameMailbox::setFilm(std::shared_ptr<const FilmOrigin> origin, std::shared_ptr<FilmDamage> damage)
{
    {
        std::lock_guard lock(mutex_);
        origin_ = std::move(origin);
        damage_ = damage;
    }
    // shared_from_this() throws unless a shared_ptr already owns the mailbox.
    if (damage)
        damage->watch(shared_from_this());
}

void FrameMailbox::damageMoved()
{
    std::lock_guard lock(mutex_);
    // A mark still waiting makes the window read the new moment anyway, so it needs no second
    // notice.
    if (!damaged_ || blank_)
        return;
    blank_ = true;
    if (notify_)
        notify_();
}

bool FrameMailbox::takeBlank()
{
    std::lock_guard lock(mutex_);
    return std::exchange(blank_, false);
}

void FrameMailbox::followSeeks(std::shared_ptr<const SeekGeneration> seeks)
{
    std::lock_guard lock(mutex_);
    seeks_ = std::move(seeks);
}

quint64 FrameMailbox::awaitSeek()
{
    GstSamplePtr dropped;
    std::lock_guard lock(mutex_);
    dropped = std::move(slot_);
    // Otherwise damage found before the next frame would be dated from a frame put before the
    // seek.
    lastPut_ = GST_CLOCK_TIME_NONE;
    // The generation asked for next; asked for again before it is, the
    // same one.
    awaited_ = seeks_ ? seeks_->asked() + 1 : 0;
    return awaited_;
}
