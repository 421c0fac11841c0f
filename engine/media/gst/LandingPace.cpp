/*
 * Stretches the average time per landed cell to all cells: 4 of 36 after 2 s makes 18 s, held
 * against the limit.
 */
#include "engine/media/gst/LandingPace.h"

bool LandsInTime(std::chrono::nanoseconds waited, std::size_t landed, std::size_t cells,
                 std::chrono::nanoseconds judgeFrom, std::chrono::nanoseconds limit)
{
    if (waited < judgeFrom || landed >= cells)
        return true;
    // No pace to judge by yet, and the division below needs a nonzero count.
    if (landed == 0)
        return false;
    // waited / landed per cell, for all of them.
    return waited.count() / static_cast<std::chrono::nanoseconds::rep>(landed) *
               static_cast<std::chrono::nanoseconds::rep>(cells) <=
           limit.count();
}
