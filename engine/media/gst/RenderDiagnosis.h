// Gathers why a file fails to render from what its pipeline said on the way:
// the first error, and each plugin GStreamer found missing (with what its
// codec installer needs to fetch it).
#pragma once

#include "engine/media/com/ComTypes.h"
#include "engine/media/com/RenderFailure.h"

#include <gst/gst.h>

#include <optional>

class RenderDiagnosis {
public:
    // A problem the file check found before any pipeline was built.
    void noteFile(std::optional<RenderProblem> problem);
    // Every message read from the bus while prerolling.
    void note(GstMessage *message);
    // The preroll ended without a moving picture.
    void noteNoVideo();

    // The reason, given the failure code the render ends with.
    RenderFailure failure(HRESULT hr) const;

private:
    RenderFailure found_;
    bool videoDecoderMissing_ = false;
};
