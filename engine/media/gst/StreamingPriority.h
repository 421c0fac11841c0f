// The GUI thread draws every cell and runs the 200 ms monitor; with a big
// table on a few cores it would otherwise queue behind some hundred
// streaming threads. Every graph's streaming threads therefore run below
// normal priority: those that decode far below (`DecodingTaskPool`), the
// others (demuxers, the sinks) a little below. When the processor is short,
// the GUI goes first, then what must happen on time, then decoding, which
// takes all that is left otherwise.
#pragma once

#include <gst/gst.h>

// The nice value of streaming threads that do not decode (the GUI thread
// keeps 0).
constexpr int StreamingThreadNice = 5;

// Lowers the calling thread's priority to the nice value given; one already
// lower is left so. Threads are pooled, and one lowered stays so: a process
// may not raise its priority back.
void LowerOwnThreadPriority(int nice);

// For a stream-status message, in the thread that posted it: a task that
// will decode is given the decoding pool as it is made; any other streaming
// thread entering its loop lowers its own priority. Anything else is left
// alone.
void PlaceStreamingTask(GstMessage *message);
