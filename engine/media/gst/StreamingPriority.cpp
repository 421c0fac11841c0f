#include "engine/media/gst/StreamingPriority.h"

#include "engine/media/gst/DecodingTaskPool.h"

#include <cerrno>
#include <cstring>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The decoders of a demuxed file run in the threads of decodebin's
// multiqueue, one per stream, which also run playbin's video filter (the
// scaler). Its other threads' work is light.
bool decodes(GstElement *owner)
{
    GstElementFactory *factory = owner ? gst_element_get_factory(owner) : nullptr;
    return factory && std::strcmp(GST_OBJECT_NAME(factory), "multiqueue") == 0;
}

GstTask *taskOf(GstMessage *message)
{
    const GValue *value = gst_message_get_stream_status_object(message);
    return value && G_VALUE_HOLDS(value, GST_TYPE_TASK) ? static_cast<GstTask *>(g_value_get_object(value)) : nullptr;
}

void lowerOwnPriority()
{
    // Posted from the entering thread itself; on Linux a thread's nice value
    // is its own. Threads are pooled, and one lowered stays so: a process
    // may not raise its priority back, and every such thread gets the same
    // value anyway (decoding ones never come from this pool).
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && nice < StreamingThreadNice)
        setpriority(PRIO_PROCESS, thread, StreamingThreadNice);
}

} // namespace

void PlaceStreamingTask(GstMessage *message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS)
        return;
    GstStreamStatusType type = GST_STREAM_STATUS_TYPE_CREATE;
    GstElement *owner = nullptr;
    gst_message_parse_stream_status(message, &type, &owner);
    if (decodes(owner)) {
        // Posted before the task first starts: the pool it is given then is
        // the one its thread comes from.
        if (type == GST_STREAM_STATUS_TYPE_CREATE)
            if (GstTask *task = taskOf(message))
                gst_task_set_pool(task, DecodingTaskPool());
        return;
    }
    if (type == GST_STREAM_STATUS_TYPE_ENTER)
        lowerOwnPriority();
}
