#include "engine/media/gst/PrerolledSeek.h"

namespace {

// How long one wait for the preroll lasts before the seek is tried again.
constexpr GstClockTime TryEveryNs = 50 * GST_MSECOND;

} // namespace

bool SendSeekOncePrerolled(GstElement *pipeline, GstEvent *seek, GstClockTime limitNs)
{
    GstClockTime waited = 0;
    while (!gst_element_send_event(pipeline, gst_event_ref(seek))) {
        // Refused by a pipeline whose state change is done: for good.
        const bool prerolling = gst_element_get_state(pipeline, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC;
        if (!prerolling || waited >= limitNs)
            return false;
        // Until the preroll is done, or for one wait.
        gst_element_get_state(pipeline, nullptr, nullptr, TryEveryNs);
        waited += TryEveryNs;
    }
    return true;
}
