// A clip whose every frame shows its own number as a row of bars (bar b,
// counted from the left, is white when bit b of the number is set), and
// the reader of that number from a picture on screen.
#pragma once

#include "tests/support/MediaClips.h"

#include <QImage>
#include <QRect>

// H.264 with AAC sound in MP4, key frames every keyframeInterval frames.
ClipRecipe TimeCodeRecipe(int fps, int seconds, int keyframeInterval);

// The frame number shown in rect of a picture of a time-code clip of that
// length: the middle of each bar, along the rectangle's middle line.
int ReadFrameNumber(const QImage &image, const QRect &rect, int fps, int seconds);
