// Whether a pipeline decodes its own picture or leaves it to its table's
// key-frame readers (KeyFrameServer.h), decided once, before its preroll. A
// cell beyond the table's decode budget is told so as it joins the table,
// which is with its first seek; any other first seek decodes. A known
// film's preroll starts on its worker once the event loop runs again, and
// waits a moment for that first seek if it has not come yet (the window
// builds a table's cells one after another, each with its seek); after
// that moment it decodes.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

class PictureRoute {
public:
    // GUI thread, before the preroll: whether the picture goes to the
    // key-frame readers from now on (not once it was decided otherwise).
    bool leaveToKeyFrames();
    // GUI thread: the picture is decoded, unless decided otherwise already
    // (a first seek outside a table's budget).
    void decodeUnlessDecided();
    // GUI thread, before the render: the picture is decoded, whatever was
    // asked (a film not known yet prerolls with its decoder).
    void decode();
    // The preroll, on the worker, as it starts: waits up to `atMost` for
    // the decision; whether the picture goes to the readers.
    bool settleAtPreroll(std::chrono::milliseconds atMost);
    bool keyFrames() const;

private:
    enum class Way { Undecided, Decoded, KeyFrames };
    bool decide(Way way, bool always);

    mutable std::mutex mutex_;
    std::condition_variable decided_;
    Way way_ = Way::Undecided;
};

// Makes a playbin that has not prerolled yet hand its video to `sink`
// undecoded: the sink takes the film's compressed stream (`codecCaps`, e.g.
// "video/x-h265"), so playbin plugs in no decoder and no video filter.
// Whether the codec was known.
bool LeaveVideoUndecoded(GstElement *playbin, GstElement *sink, const std::string &codecCaps);
