/*
 * Scales between 16-bit levels and PulseAudio volumes with rounded integer arithmetic, and applies
 * that to whole sinks, either packing the front channels into a word or laying a word over
 * existing channels. In a word the low half is left and the high half right. Inputs are clamped
 * before scaling and products are formed in 64 bits, so they cannot overflow.
 */
#include "sound/PulseLevels.h"

#include <algorithm>

namespace {

constexpr std::uint64_t FullLevel = 0xFFFF;
constexpr std::uint64_t Norm = PA_VOLUME_NORM;

std::uint32_t leftOf(std::uint32_t word) { return word & 0xFFFFu; }
std::uint32_t rightOf(std::uint32_t word) { return word >> 16; }

// Integer division of non-negative numbers rounded to nearest (halves up).
std::uint64_t roundedQuotient(std::uint64_t numerator, std::uint64_t denominator)
{
    // Adding half the denominator first makes truncation round: 5 / 2 becomes (5 + 1) / 2 = 3.
    return (numerator + denominator / 2) / denominator;
}

} // namespace

pa_volume_t LevelToPaVolume(std::uint32_t level)
{
    const std::uint64_t l = std::min<std::uint64_t>(level, FullLevel);
    // Level 32768 gives 32769, and PaVolumeToLevel turns that back into 32768.
    return static_cast<pa_volume_t>(roundedQuotient(l * Norm, FullLevel));
}

std::uint32_t PaVolumeToLevel(pa_volume_t volume)
{
    const std::uint64_t v = std::min<std::uint64_t>(volume, Norm);
    return static_cast<std::uint32_t>(roundedQuotient(v * FullLevel, Norm));
}

std::uint32_t VolumeWordOfChannels(const pa_cvolume &volume)
{
    if (!pa_cvolume_valid(&volume))
        return 0;
    const std::uint32_t left = PaVolumeToLevel(volume.values[0]);
    const std::uint32_t right = volume.channels > 1 ? PaVolumeToLevel(volume.values[1]) : left;
    return left | right << 16;
}

pa_cvolume ChannelsWithVolumeWord(const pa_cvolume &current, std::uint32_t word)
{
    pa_cvolume result = current;
    if (!pa_cvolume_valid(&current))
        return result;
    const pa_volume_t left = LevelToPaVolume(leftOf(word));
    const pa_volume_t right = LevelToPaVolume(rightOf(word));
    const pa_volume_t louder = std::max(left, right);
    if (current.channels == 1) {
        result.values[0] = louder;
        return result;
    }
    // Taken from the volumes before the write, as the ratio of new to old front is what scales the
    // rest. With an old front of 40000, a new one of 30000 and a centre of 20000, the centre
    // becomes 15000.
    const pa_volume_t oldFront = std::max(current.values[0], current.values[1]);
    result.values[0] = left;
    result.values[1] = right;
    for (unsigned c = 2; c < current.channels; ++c) {
        // A silent front gives no factor: the others take the new level.
        const std::uint64_t scaled =
            oldFront == 0 ? louder : roundedQuotient(std::uint64_t{current.values[c]} * louder, oldFront);
        // A very quiet old front makes the factor huge, so the result is capped before it is
        // narrowed.
        result.values[c] = static_cast<pa_volume_t>(std::min<std::uint64_t>(scaled, PA_VOLUME_MAX));
    }
    return result;
}
