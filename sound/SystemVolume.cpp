#include "sound/SystemVolume.h"

#include <utility>

namespace {

std::unique_ptr<SystemVolume> &volumeSlot()
{
    static std::unique_ptr<SystemVolume> volume;
    return volume;
}

std::unique_ptr<SystemVolume> makeDefaultVolume()
{
    return std::make_unique<NoSystemVolume>();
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
