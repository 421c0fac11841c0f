#include "sound/PulseLevels.h"
#include "sound/SoundFigures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

pa_cvolume channels(std::vector<pa_volume_t> values)
{
    pa_cvolume v{};
    v.channels = static_cast<std::uint8_t>(values.size());
    for (std::size_t c = 0; c < values.size(); ++c)
        v.values[c] = values[c];
    return v;
}

std::vector<pa_volume_t> valuesOf(const pa_cvolume &v) { return {v.values, v.values + v.channels}; }

} // namespace

// The follow-up relies on reading back exactly what it wrote; every level
// must survive the trip through the server's volume scale.
TEST(PulseLevels, EveryLevelSurvivesTheRoundTrip)
{
    pa_volume_t previous = 0;
    for (std::uint32_t level = 0; level <= 0xFFFF; ++level) {
        const pa_volume_t volume = LevelToPaVolume(level);
        ASSERT_EQ(PaVolumeToLevel(volume), level) << "level " << level;
        ASSERT_LE(volume, PA_VOLUME_NORM);
        if (level > 0) {
            ASSERT_GT(volume, previous) << "level " << level; // distinct and rising
        }
        previous = volume;
    }
}

TEST(PulseLevels, EverySliderPercentReadsBackAsItself)
{
    for (int p = 0; p <= 100; ++p) {
        const std::uint32_t word = VolumeWord(VolumeLevel(p));
        const pa_cvolume sink = ChannelsWithVolumeWord(channels({0, 0}), word);
        EXPECT_EQ(VolumeWordOfChannels(sink), word) << "percent " << p;
        EXPECT_EQ(VolumePercent(VolumeWordOfChannels(sink) & 0xFFFFu), p) << "percent " << p;
    }
}

TEST(PulseLevels, ScaleEndsAndBoostedSinks)
{
    EXPECT_EQ(LevelToPaVolume(0), PA_VOLUME_MUTED);
    EXPECT_EQ(LevelToPaVolume(0xFFFF), PA_VOLUME_NORM);
    EXPECT_EQ(LevelToPaVolume(30146), 30146u);
    EXPECT_EQ(LevelToPaVolume(50000), 50001u);
    EXPECT_EQ(PaVolumeToLevel(PA_VOLUME_NORM), 0xFFFFu);
    // A sink boosted above 100 % reads as full level.
    EXPECT_EQ(PaVolumeToLevel(PA_VOLUME_NORM * 3 / 2), 0xFFFFu);
    EXPECT_EQ(PaVolumeToLevel(PA_VOLUME_MAX), 0xFFFFu);
}

struct ChannelCase {
    const char *name;
    std::vector<pa_volume_t> before;
    std::uint32_t word;
    std::vector<pa_volume_t> after;
    std::uint32_t readBack;
};

class PulseChannels : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(PulseChannels, WriteAndReadTheFirstTwoChannels)
{
    const ChannelCase &c = GetParam();
    const pa_cvolume written = ChannelsWithVolumeWord(channels(c.before), c.word);
    EXPECT_EQ(valuesOf(written), c.after);
    EXPECT_EQ(VolumeWordOfChannels(written), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(
    Sinks, PulseChannels,
    ::testing::Values(
        ChannelCase{"Stereo", {65536, 65536}, 30000u | 50000u << 16, {30000, 50001}, 30000u | 50000u << 16},
        ChannelCase{"StereoSilence", {65536, 1000}, 0, {0, 0}, 0},
        // One channel serves as both; of two different levels the louder wins.
        ChannelCase{"MonoEqual", {1000}, 30146u | 30146u << 16, {30146}, 30146u | 30146u << 16},
        ChannelCase{"MonoBalanced", {1000}, 30000u | 50000u << 16, {50001}, 50000u | 50000u << 16},
        // Centre, bass and rear follow the front's change by the same factor.
        ChannelCase{"Surround",
                    {40000, 40000, 20000, 40000, 80000, 0},
                    20000u | 20000u << 16,
                    {20000, 20000, 10000, 20000, 40000, 0},
                    20000u | 20000u << 16},
        // From a silent front there is no factor: the others take the level.
        ChannelCase{"SurroundFromSilence",
                    {0, 0, 5000, 7000},
                    32767u | 32767u << 16,
                    {32767, 32767, 32767, 32767},
                    32767u | 32767u << 16},
        ChannelCase{"NoChannels", {}, 0xFFFFFFFFu, {}, 0}),
    [](const ::testing::TestParamInfo<ChannelCase> &info) { return std::string(info.param.name); });
