#include "sound/SystemVolume.h"

#include "sound/PulseSystemVolume.h"

#include <utility>

namespace {

std::unique_ptr<SystemVolume> &volumeSlot()
{
    static std::unique_ptr<SystemVolume> volume;
    return volume;
}

// The desktop's sound server; while none answers it reads as nothing, like
// NoSystemVolume, and it picks the server up when one appears.
std::unique_ptr<SystemVolume> makeDefaultVolume()
{
    return std::make_unique<PulseSystemVolume>();
}

} // namespace

SystemVolume &CurrentSystemVolume()
{
    std::unique_ptr<SystemVolume> &volume = volumeSlot();
    if (!volume)
        volume = makeDefaultVolume();
    return *volume;
}

std::unique_ptr<SystemVolume> SetSystemVolume(std::unique_ptr<SystemVolume> volume)
{
    return std::exchange(volumeSlot(), std::move(volume));
}
