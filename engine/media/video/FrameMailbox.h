// A one-slot mailbox between a graph's streaming thread and its video window
// on the GUI thread. The streaming thread leaves the newest frame, replacing
// one that was not taken yet; the window is told only when the slot goes
// from empty to full, so a slow GUI thread gets at most one pending update
// per graph however fast frames arrive. The graph can also turn the picture
// black (a moment without data), which the window takes the same way.
//
// A seek closes the slot until the seek's flush has reached the sink (as its
// pipeline's seek generation tells), so a frame from before the seek (one on
// its way, or one the graph showed while its seek still waited) never
// appears after it.
#pragma once

#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/SeekGeneration.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class FilmDamage;
class FilmOrigin;

class FrameMailbox : public std::enable_shared_from_this<FrameMailbox> {
public:
    // Called on the streaming thread, with the mailbox locked, when a frame
    // lands in the empty slot. It must only post work to the GUI thread.
    using Notify = std::function<void()>;

    // GUI thread: who to tell from now on (an empty function: nobody). A
    // frame already waiting is announced at once.
    void setNotify(Notify notify);

    // Streaming thread: leaves the newest frame.
    void put(GstSamplePtr sample);

    // GUI thread: the waiting frame, if any; the slot is empty afterwards.
    GstSamplePtr take();

    // Any thread: the picture goes black; a frame waiting is dropped. Frames
    // put afterwards show again.
    void blank();
    // Any thread: the same, because the film's data is damaged or ends short
    // after stream time `after` (none: after the last frame put). The
    // window says so until frames come again.
    void blankDamaged(GstClockTime after = GST_CLOCK_TIME_NONE);
    // GUI thread: whether the picture went black since the last call. A
    // frame taken afterwards came later.
    bool takeBlank();
    // GUI thread: while the picture is black for damage, where in the film
    // (its own time, FirstPicture.h) the damage begins, the earliest any
    // graph of the file found; GST_CLOCK_TIME_NONE when that is not known.
    // None while it is not black for damage.
    std::optional<GstClockTime> damagedAfter();
    // GUI thread: where the film's time starts on the streams' time, and
    // where its damage is kept.
    void setFilm(std::shared_ptr<const FilmOrigin> origin, std::shared_ptr<FilmDamage> damage);
    // Any thread: the file's earliest damage moved: a picture black for
    // damage says the new moment.
    void damageMoved();
    // GUI thread: the seeks of the pipeline this mailbox belongs to. Without
    // them every frame is taken.
    void followSeeks(std::shared_ptr<const SeekGeneration> seeks);
    // GUI thread: a seek is on its way (the next one asked for). Drops the
    // waiting frame and refuses frames until that seek has flushed the
    // sink (or could not be made); its generation.
    quint64 awaitSeek();

private:
    bool open() const { return !seeks_ || seeks_->flushedThrough(awaited_); }

    std::mutex mutex_;
    GstSamplePtr slot_;
    bool blank_ = false;
    Notify notify_;
    std::shared_ptr<const SeekGeneration> seeks_;
    quint64 awaited_ = 0; // the generation whose flush frames wait for
    // Stream time of the newest frame put, and of the damage once found.
    GstClockTime lastPut_ = GST_CLOCK_TIME_NONE;
    bool damaged_ = false;
    std::shared_ptr<const FilmOrigin> origin_;
    std::shared_ptr<FilmDamage> damage_;
};
