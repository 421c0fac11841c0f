// The real filter graph: one GStreamer playbin behind all seven interfaces.
#pragma once

#include "engine/media/com/ComTypes.h"

// A new, empty filter graph with one reference, or nullptr when GStreamer
// lacks the elements a graph needs.
IUnknown *CreateGstFilterGraph();

// Graph objects alive now (created and not yet finally released).
int LiveFilterGraphCount();
