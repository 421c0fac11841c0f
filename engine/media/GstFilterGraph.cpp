#include "engine/media/GstFilterGraph.h"

// The GStreamer graph is being built; until then no graph can be created.
IUnknown *CreateGstFilterGraph()
{
    return nullptr;
}
