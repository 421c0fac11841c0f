/*
 * Settles one choice between two threads under a mutex: the GUI thread's calls go through decide,
 * which wakes the preroll waiting in settleAtPreroll. The first choice sticks unless decode
 * overrides it. A wait that runs out chooses Decoded itself, so a later leaveToKeyFrames returns
 * false.
 */
#include "engine/media/gst/PictureRoute.h"

#include "engine/media/gst/GstPtr.h"

bool PictureRoute::decide(Way way, bool always)
{
    {
        std::lock_guard lock(mutex_);
        if (always || way_ == Way::Undecided)
            way_ = way;
        // Asking again for the way already taken succeeds; only a conflicting request fails.
        if (way_ != way)
            return false;
    }
    decided_.notify_all();
    return true;
}

bool PictureRoute::leaveToKeyFrames()
{
    return decide(Way::KeyFrames, false);
}

void PictureRoute::decodeUnlessDecided()
{
    decide(Way::Decoded, false);
}

void PictureRoute::decode()
{
    decide(Way::Decoded, true);
}

bool PictureRoute::settleAtPreroll(std::chrono::milliseconds atMost)
{
    std::unique_lock lock(mutex_);
    // The predicate is tested first, so a choice made before the preroll costs no wait.
    decided_.wait_for(lock, atMost, [this] { return way_ != Way::Undecided; });
    if (way_ == Way::Undecided)
        way_ = Way::Decoded;
    return way_ == Way::KeyFrames;
}

bool PictureRoute::keyFrames() const
{
    std::lock_guard lock(mutex_);
    return way_ == Way::KeyFrames;
}

bool LeaveVideoUndecoded(GstElement *playbin, GstElement *sink, const std::string &codecCaps)
{
    if (codecCaps.empty())
        return false;
    const GstCapsPtr caps(gst_caps_new_empty_simple(codecCaps.c_str()));
    // playbin stops plugging elements in once the sink takes what the
    // demuxer or parser gives; nothing is dropped for lateness either, as
    // nothing here is shown.
    g_object_set(sink, "caps", caps.get(), "qos", FALSE, nullptr);
    g_object_set(playbin, "video-filter", nullptr, nullptr);
    return true;
}
