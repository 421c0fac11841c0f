// A one-slot mailbox between a graph's streaming thread and its video window
// on the GUI thread. The streaming thread leaves the newest frame, replacing
// one that was not taken yet; the window is told only when the slot goes
// from empty to full, so a slow GUI thread gets at most one pending update
// per graph however fast frames arrive. The graph can also turn the picture
// black (a moment without data), which the window takes the same way.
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

    // Streaming thread: leaves the newest frame.
    void put(GstSamplePtr sample);

    // GUI thread: the waiting frame, if any; the slot is empty afterwards.
    GstSamplePtr take();

    // Any thread: the picture goes black; a frame waiting is dropped. Frames
    // put afterwards show again.
    void blank();
    // GUI thread: whether the picture went black since the last call. A
    // frame taken afterwards came later.
    bool takeBlank();

private:
    std::mutex mutex_;
    GstSamplePtr slot_;
    bool blank_ = false;
    Notify notify_;
};
