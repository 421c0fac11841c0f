// The GUI thread draws every cell and runs the 200 ms monitor; with a big
// table on a few cores it would otherwise queue behind some hundred
// streaming threads. Every graph's streaming threads therefore run a little
// below normal priority: decoding yields to the GUI when the processor is
// short, and takes all of it otherwise.
#pragma once

#include <gst/gst.h>

// The nice value streaming threads run at (the GUI thread keeps 0).
constexpr int StreamingThreadNice = 5;

// For a stream-status message, in the thread that posted it: a streaming
// thread entering its loop lowers its own priority. Anything else is left
// alone.
void LowerPriorityOfEnteringStreamingThread(GstMessage *message);
