/*
 * Stretches at most one side by the pixel aspect, brings both into int range and swaps them last,
 * so the aspect applies to the stored axes.
 */
#include "engine/media/video/DisplaySize.h"

#include "engine/Truncate.h"

#include <cmath>
#include <utility>

namespace {

// Multiplying in double avoids integer overflow; 720 by 64/45 gives 1024.
long stretched(long side, int by, int over)
{
    return TruncToInt(std::floor(static_cast<double>(side) * by / over + 0.5));
}

} // namespace

DisplaySize ComputeDisplaySize(long storedWidth, long storedHeight, int pixelAspectNum, int pixelAspectDen,
                               bool quarterTurned)
{
    if (storedWidth <= 0 || storedHeight <= 0)
        return {};
    DisplaySize size{storedWidth, storedHeight};
    if (pixelAspectNum > 0 && pixelAspectDen > 0) {
        if (pixelAspectNum > pixelAspectDen)
            size.width = stretched(storedWidth, pixelAspectNum, pixelAspectDen);
        else if (pixelAspectNum < pixelAspectDen)
            size.height = stretched(storedHeight, pixelAspectDen, pixelAspectNum);
    }
    // Covers the unstretched side too, which may still hold a long beyond int range.
    size.width = TruncToInt(static_cast<double>(size.width));
    size.height = TruncToInt(static_cast<double>(size.height));
    if (quarterTurned)
        std::swap(size.width, size.height);
    return size;
}
