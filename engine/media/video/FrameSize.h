// The size frames are scaled to for a video window of a given size. The
// scaler cannot take every size: an interlaced picture is scaled field by
// field, and a one-line frame leaves a field of no lines, which corrupts
// the heap inside GStreamer's resampler. So no frame is ever asked for
// smaller than a few lines, whatever the window; a window smaller than
// that has no room for a picture and shows black.
#pragma once

#include <QSize>

// Frames are at least this many pixels wide and high.
inline constexpr int SmallestFrameSide = 16;
// No window is larger than this; a bigger one gets frames of this size.
inline constexpr int LargestFrameSide = 8192;

// The frame size for a window of `window` device pixels: each side brought
// into [SmallestFrameSide, LargestFrameSide]; an empty or invalid window
// (none yet) gets the smallest frames.
QSize FrameSizeForWindow(QSize window);

// Whether a window this size shows pictures at all.
bool WindowShowsPicture(QSize window);
