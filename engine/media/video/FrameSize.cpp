/*
 * Clamps each side separately: a 1920 x 10 window gets 1920 x 16 frames, yet shows no picture.
 */
#include "engine/media/video/FrameSize.h"

#include <algorithm>

QSize FrameSizeForWindow(QSize window)
{
    return QSize(std::clamp(window.width(), SmallestFrameSide, LargestFrameSide),
                 std::clamp(window.height(), SmallestFrameSide, LargestFrameSide));
}

bool WindowShowsPicture(QSize window)
{
    return window.width() >= SmallestFrameSide && window.height() >= SmallestFrameSide;
}
