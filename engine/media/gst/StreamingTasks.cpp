#include "engine/media/gst/StreamingTasks.h"

#include "engine/media/gst/GstIterate.h"

namespace {

bool padTaskStarted(GstPad *pad)
{
    GST_OBJECT_LOCK(pad);
    GstTask *task = GST_PAD_TASK(pad);
    if (task)
        gst_object_ref(task);
    GST_OBJECT_UNLOCK(pad);
    if (!task)
        return false;
    const bool started = gst_task_get_state(task) == GST_TASK_STARTED;
    gst_object_unref(task);
    return started;
}

} // namespace

bool AnyStreamingTaskRunning(GstElement *bin)
{
    return VisitElementsUntil(bin, [](GstElement *element) {
        return VisitUntil(gst_element_iterate_pads(element), [](gpointer pad) { return padTaskStarted(GST_PAD(pad)); });
    });
}
