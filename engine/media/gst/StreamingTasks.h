// Whether a pipeline still has work under way. A prerolling pipeline always
// has at least one streaming task running (the demuxer's, or a queue's
// blocked on a sink); when every task has stopped before the preroll ended,
// the pipeline has given up. This catches a failure whose error message the
// decoding bin swallowed: errors from an element it is still plugging in are
// held back, and dropped once that element's activation succeeds, even if
// the element's task fails right after (a truncated MP4 does this).
#pragma once

#include <gst/gst.h>

// Whether any pad task in the bin, at any depth, is started. GUI thread.
bool AnyStreamingTaskRunning(GstElement *bin);
