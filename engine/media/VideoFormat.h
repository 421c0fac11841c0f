// The native picture format of a prerolled playbin's first video stream.
#pragma once

#include <gst/gst.h>

struct VideoFormat {
    long width = 0;
    long height = 0;
    double secondsPerFrame = 0.0; // 0 for a variable or unknown frame rate
};

// Read from the negotiated caps of the decoded video stream; all zero when
// the file has no video.
VideoFormat ReadVideoFormat(GstElement *playbin);

// How many audio and video streams the playbin found decoders for.
int DecodedStreamCount(GstElement *playbin);
