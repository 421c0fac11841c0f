// The picture format of a prerolled playbin's first video stream.
#pragma once

#include <gst/gst.h>

struct VideoFormat {
    // The size the picture is shown at: pixel aspect applied, upright
    // (ComputeDisplaySize). A 720 x 576 DVD picture of 16:9 reads 1024 x 576;
    // a phone's 1920 x 1080 picture stored on its side reads 1080 x 1920.
    long width = 0;
    long height = 0;
    double secondsPerFrame = 0.0; // 0 for a variable or unknown frame rate
    // The stored picture is a quarter turn off upright (its orientation tag
    // says 90 or 270 degrees): frames are scaled before they are turned.
    bool quarterTurned = false;
};

// Read from the negotiated caps of the decoded video stream and the
// stream's orientation tag, both known once the playbin has prerolled; all
// zero when the file has no video.
VideoFormat ReadVideoFormat(GstElement *playbin);

// One picture's length at the format's frame rate; 0 when the rate varies
// or is not known (or is below one picture a second).
GstClockTime PictureLengthNs(const VideoFormat &format);

// Whether the playbin found a decoder for a video stream.
bool HasDecodedVideo(GstElement *playbin);
