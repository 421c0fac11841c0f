/*
 * Stateless arithmetic that turns slider positions into volume levels and playback rates, and a
 * level back into a percentage.
 */
#include "sound/SoundFigures.h"

#include <cmath>

std::uint32_t VolumeLevel(int percent)
{
    // 50 gives 32767, slightly under half; VolumePercent rounds its 49.999 back to 50, so the
    // slider holds still.
    return static_cast<std::uint32_t>(percent) * 65535u / 100u;
}

std::uint32_t VolumeWord(std::uint32_t level)
{
    return level + level * 65536u;
}

int VolumePercent(std::uint32_t level)
{
    const double q = static_cast<double>(level) * 100 / 65535;
    return static_cast<int>(std::nearbyint(q));
}

double SpeedRate(int position)
{
    if (position < 0)
        return 1.0 + 0.1 * position;
    if (position > 0)
        return 1.0 + 0.5 * position;
    return 1.0;
}
