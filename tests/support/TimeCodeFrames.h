// Clips whose every frame shows its own number as a row of bars (bar b of
// Bits across the picture is white when bit b of the frame number is set),
// and the reading of that number back from a shown picture.
#pragma once

#include "tests/support/MediaClips.h"

#include <QImage>
#include <QRect>

namespace TimeCode {

constexpr int Bits = 10; // frame numbers up to 1023

// The ffmpeg video filter that draws the bars.
QString BarsFilter();

// recipe with its pictures replaced by the bars.
ClipRecipe WithBars(ClipRecipe recipe);

// The frame number shown in rect of a picture: the middle of each bar,
// along the rectangle's middle line.
int ReadFrameNumber(const QImage &image, const QRect &rect);

// Whether every bar in rect is plainly black or white: a damaged picture
// (grey blocks, smeared references) is not.
bool BarsAreClean(const QImage &image, const QRect &rect);

} // namespace TimeCode
