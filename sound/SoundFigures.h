// The arithmetic of the volume and speed sliders.
#pragma once

#include <cstdint>

// Slider percent 0..100 to a channel level 0..65535: p x 65535 / 100, truncated.
std::uint32_t VolumeLevel(int percent);

// A channel level in both halves of the volume word.
std::uint32_t VolumeWord(std::uint32_t level);

// A channel level back to whole percent, rounded to nearest (halves to even).
int VolumePercent(std::uint32_t level);

// Speed slider position -9..6 to a rate: 1 + 0.1 p below 0, 1 + 0.5 p above.
double SpeedRate(int position);
