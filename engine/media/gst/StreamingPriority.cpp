#include "engine/media/gst/StreamingPriority.h"

#include "engine/media/gst/DecoderSettings.h"
#include "engine/media/gst/DecodingTaskPool.h"

#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

GstTask *taskOf(GstMessage *message)
{
    const GValue *value = gst_message_get_stream_status_object(message);
    return value && G_VALUE_HOLDS(value, GST_TYPE_TASK) ? static_cast<GstTask *>(g_value_get_object(value)) : nullptr;
}

} // namespace

void LowerOwnThreadPriority(int nice)
{
    // On Linux a thread's nice value is its own.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && current < nice)
        setpriority(PRIO_PROCESS, thread, nice);
}

void PlaceStreamingTask(GstMessage *message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS)
        return;
    GstStreamStatusType type = GST_STREAM_STATUS_TYPE_CREATE;
    GstElement *owner = nullptr;
    gst_message_parse_stream_status(message, &type, &owner);
    if (IsDecodingQueue(owner)) {
        // Posted before the task first starts: the pool it is given then is
        // the one its thread comes from.
        if (type == GST_STREAM_STATUS_TYPE_CREATE)
            if (GstTask *task = taskOf(message))
                gst_task_set_pool(task, DecodingTaskPool());
        return;
    }
    // Posted from the entering thread itself. Every such thread gets the
    // same value; decoding ones never come from GStreamer's pool.
    if (type == GST_STREAM_STATUS_TYPE_ENTER)
        LowerOwnThreadPriority(StreamingThreadNice);
}
