/*
 * Looks through the pads of each element in the bin and stops at the first one whose task is
 * started.
 */
#include "engine/media/gst/StreamingTasks.h"

#include "engine/media/gst/GstIterate.h"
#include "engine/media/gst/GstPtr.h"

namespace {

bool padTaskStarted(GstPad *pad)
{
    // The lock keeps the pad from dropping its task between the read and the taking of a
    // reference.
    GST_OBJECT_LOCK(pad);
    const auto task = GstRef<GstTask>::share(GST_PAD_TASK(pad));
    GST_OBJECT_UNLOCK(pad);
    return task && gst_task_get_state(task.get()) == GST_TASK_STARTED;
}

} // namespace

bool AnyStreamingTaskRunning(GstElement *bin)
{
    return VisitElementsUntil(bin, [](GstElement *element) {
        return VisitUntil(gst_element_iterate_pads(element), [](gpointer pad) { return padTaskStarted(GST_PAD(pad)); });
    });
}
