// What a sound server stream is asked for, read from the ring buffer's
// negotiated format: sample format, rate, channel layout and buffer sizes.
#pragma once

#include "engine/media/pulse/PulsePlaybackStream.h"

#include <gst/audio/audio.h>

// Fills the request's sample format, channel map and buffer sizes from the
// ring buffer's format, and settles its segment size and count on whole
// frames.
// False when the format is not one the server stream takes (only S16LE and
// F32LE, 1 to 8 channels, as the sink's caps allow).
bool DescribeServerStream(GstAudioRingBufferSpec *spec, PlaybackRequest *request);
