// Up to 37 graphs decode at once on a few cores: each decoder gets one
// decoding thread, so the graphs share the processor evenly instead of each
// spawning a thread per core.
#pragma once

#include <gst/gst.h>

// Sets every decoder that the playbin plugs in, at any depth, to one thread.
void LimitDecoderThreads(GstElement *playbin);
