// The sound end of a graph: every graph renders its sound.
#pragma once

#include "engine/media/gst/GstPtr.h"

// The program's own server sink (ServerAudioSink.h) when a sound server
// answers; otherwise a fakesink that keeps to the clock, so the picture
// still plays in time on a machine without sound. Either one comes in a bin
// behind a volume element, playbin's software volume. Null only when
// neither sink is installed.
GstElementPtr MakeAudioSink();
