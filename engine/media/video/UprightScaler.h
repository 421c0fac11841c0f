// The picture's way from the decoder to a sink, as one bin: interlaced
// frames are made progressive (deinterlace, from the top field, only for
// frames marked interlaced), a scaler (videoconvertscale) turns every frame
// into 32-bit pixels at a size set from outside, and the frame is turned
// upright (videoflip, following the stream's orientation tag). None of them
// drops a late frame. The table's cells and the frame finder show pictures
// through it, so both show the same picture of the same frame.
#pragma once

#include "engine/media/gst/GstPtr.h"

#include <QSize>

struct UprightScaler {
    GstElementPtr bin;                 // null when an element is missing from the installation
    GstElement *capsFilter = nullptr;  // owned by bin
};

// The bin, named `name`, scaling to frameSize (the stored picture's
// orientation: swap the sides of a picture stored a quarter turn off upright).
UprightScaler MakeUprightScaler(const char *name, QSize frameSize);

// Scales from the next frame on to frameSize (see MakeUprightScaler).
void SetScaledSize(const UprightScaler &scaler, QSize frameSize);
