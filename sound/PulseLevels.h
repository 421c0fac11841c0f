// Conversions between the program's channel levels (0..65535 per channel,
// packed into one volume word) and PulseAudio's channel volumes.
#pragma once

#include <pulse/volume.h>

#include <cstdint>

// 0..65535 onto 0..PA_VOLUME_NORM, linearly and rounded to nearest, so that
// PaVolumeToLevel(LevelToPaVolume(l)) == l for every level.
pa_volume_t LevelToPaVolume(std::uint32_t level);

// The inverse, rounded to nearest; volumes above PA_VOLUME_NORM (a boosted
// sink) read as full level.
std::uint32_t PaVolumeToLevel(pa_volume_t volume);

// The volume word of a sink: its first two channels as left and right; a
// mono sink gives its one channel as both. An invalid volume reads as 0.
std::uint32_t VolumeWordOfChannels(const pa_cvolume &volume);

// The sink's channel volumes after writing a volume word. The first two
// channels take left and right; a mono sink takes the louder of the two;
// further channels (centre, surround...) scale by the same factor as the
// louder of the first two, so their balance against the front is kept.
pa_cvolume ChannelsWithVolumeWord(const pa_cvolume &current, std::uint32_t word);
