// Turns a frame from the video sink into a picture the GUI thread can draw.
#pragma once

#include <gst/gst.h>

#include <QImage>

// The raw format the video sink asks for: 32-bit pixels that QImage reads as
// Format_RGB32 on this machine's byte order.
const char *FramePixelFormatName();

struct FrameImage {
    QImage image;                                // null when the sample holds no usable frame
    GstClockTime streamTime = GST_CLOCK_TIME_NONE; // where in the film the frame belongs
};

// Where in the film a sample's frame belongs (its stream time); none when
// its buffer carries no time.
GstClockTime SampleStreamTime(GstSample *sample);

// Copies the frame, so the sample (and the decoder's buffer) can go back at
// once; frames are window-sized, so the copy is small.
FrameImage CopyFrameImage(GstSample *sample);
