// A one-slot mailbox between a graph's streaming thread and its video window
// on the GUI thread. The streaming thread leaves the newest frame, replacing
// one that was not taken yet; the window is told only when the slot goes
// from empty to full, so a slow GUI thread gets at most one pending update
// per graph however fast frames arrive.
#pragma once

#include "engine/media/GstPtr.h"

#include <functional>
#include <mutex>

class FrameMailbox {
public:
    // Called on the streaming thread, with the mailbox locked, when a frame
    // lands in the empty slot. It must only post work to the GUI thread.
    using Notify = std::function<void()>;

    // GUI thread: who to tell from now on (an empty function: nobody). A
    // frame already waiting is announced at once.
    void setNotify(Notify notify);

    // Streaming thread: leaves the newest frame; preroll: the first frame
    // after a seek or a pause.
    void put(GstSamplePtr sample, bool preroll = false);

    // GUI thread: frames already made are not to be shown (the pipeline is
    // about to seek for another window): the waiting one is dropped, and so
    // is every frame until the next preroll frame.
    void dropUntilPreroll();

    // GUI thread: the waiting frame, if any; the slot is empty afterwards.
    GstSamplePtr take();

private:
    std::mutex mutex_;
    GstSamplePtr slot_;
    Notify notify_;
    bool dropping_ = false;
};
