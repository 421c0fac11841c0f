// Clips whose every frame shows its own number as a row of bars (bar b
// across the picture is white when bit b of the frame number is set), and
// the reading of that number back from a shown picture.
#pragma once

#include "tests/support/MediaClips.h"

#include <QImage>
#include <QRect>

namespace TimeCode {

constexpr int Bits = 10; // frame numbers up to 1023

// Enough bars for every frame number of a clip of that many frames.
int BitsFor(int frames);

// The ffmpeg video filter that draws the bars.
QString BarsFilter(int bits = Bits);

// recipe with its pictures replaced by the bars.
ClipRecipe WithBars(ClipRecipe recipe, int bits = Bits);

// recipe with its pictures replaced by the bars before its own filters
// (scaling, pixel aspect, turning) store them as it stores its picture;
// the file is named for the bars.
ClipRecipe WithBarsFirst(ClipRecipe recipe, int bits = Bits);

// H.264 with AAC sound in MP4, key frames every keyframeInterval frames,
// with as many bars as its frame numbers need.
ClipRecipe Recipe(int fps, int seconds, int keyframeInterval);

// The frame number shown in rect of a picture: the middle of each bar,
// along the rectangle's middle line.
int ReadFrameNumber(const QImage &image, const QRect &rect, int bits = Bits);

// Whether every bar in rect is plainly black or white: a damaged picture
// (grey blocks, smeared references) is not.
bool BarsAreClean(const QImage &image, const QRect &rect, int bits = Bits);

} // namespace TimeCode
