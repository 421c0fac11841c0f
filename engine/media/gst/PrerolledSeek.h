// A seek sent to a pipeline that may still be prerolling. A bin takes a seek
// only once its sinks are linked to the streams, and under load (a 6 x 6
// table of a 4K film on two cores) a preroll can outlast the bound the
// worker waits for it: the seek that follows found no linked sink and the
// cell failed. A seek refused while the preroll is still under way is tried
// again as it goes on; only a pipeline that has prerolled, or one still
// prerolling after `limitNs`, refuses it for good.
#pragma once

#include <gst/gst.h>

// True when the pipeline took the seek. Runs on the pipeline's worker: it
// blocks for up to limitNs.
bool SendSeekOncePrerolled(GstElement *pipeline, GstEvent *seek, GstClockTime limitNs);
