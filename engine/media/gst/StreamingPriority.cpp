#include "engine/media/gst/StreamingPriority.h"

#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void LowerPriorityOfEnteringStreamingThread(GstMessage *message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS)
        return;
    GstStreamStatusType type = GST_STREAM_STATUS_TYPE_CREATE;
    GstElement *owner = nullptr;
    gst_message_parse_stream_status(message, &type, &owner);
    if (type != GST_STREAM_STATUS_TYPE_ENTER)
        return;
    // Posted from the entering thread itself; on Linux a thread's nice value
    // is its own. Threads are pooled, and one lowered stays so: a process
    // may not raise its priority back, and every streaming thread gets the
    // same value anyway.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && nice < StreamingThreadNice)
        setpriority(PRIO_PROCESS, thread, StreamingThreadNice);
}
