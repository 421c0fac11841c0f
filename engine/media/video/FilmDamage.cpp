/*
 * Keeps one record per file path of the earliest damage found, and tells the watching mailboxes
 * when that moment moves. Records and mailboxes are held weakly, so neither list keeps anything
 * alive.
 */
#include "engine/media/video/FilmDamage.h"

#include "engine/media/video/FrameMailbox.h"

#include <algorithm>
#include <map>

void FilmDamage::found(GstClockTime at)
{
    std::vector<std::shared_ptr<FrameMailbox>> tell;
    {
        std::lock_guard lock(mutex_);
        // The moment only moves earlier: with 40 s known, 50 s or a second 40 s tells nobody,
        // while 30 s replaces it.
        if (!GST_CLOCK_TIME_IS_VALID(at) || (GST_CLOCK_TIME_IS_VALID(earliest_) && at >= earliest_))
            return;
        earliest_ = at;
        watching_.erase(std::remove_if(watching_.begin(), watching_.end(), [](const auto &w) { return w.expired(); }),
                        watching_.end());
        for (const std::weak_ptr<FrameMailbox> &w : watching_)
            if (std::shared_ptr<FrameMailbox> mailbox = w.lock())
                tell.push_back(std::move(mailbox));
    }
    // Outside the lock: each mailbox takes its own.
    for (const std::shared_ptr<FrameMailbox> &mailbox : tell)
        mailbox->damageMoved();
}

GstClockTime FilmDamage::earliest()
{
    std::lock_guard lock(mutex_);
    return earliest_;
}

void FilmDamage::watch(const std::shared_ptr<FrameMailbox> &mailbox)
{
    std::lock_guard lock(mutex_);
    // A moment already known is not told here; earliest() gives it.
    watching_.push_back(mailbox);
}

std::shared_ptr<FilmDamage> FilmDamageOf(const QString &path)
{
    // No lock guards this map, so calls must stay on one thread.
    static std::map<QString, std::weak_ptr<FilmDamage>> files;
    for (auto it = files.begin(); it != files.end();)
        it = it->second.expired() ? files.erase(it) : std::next(it);
    std::shared_ptr<FilmDamage> damage = files[path].lock();
    if (!damage) {
        damage = std::make_shared<FilmDamage>();
        files[path] = damage;
    }
    return damage;
}
