// Volume words and speed rates of the sliders.
#include "engine/NumberText.h"
#include "sound/SoundFigures.h"

#include <gtest/gtest.h>

namespace {

struct VolumeCase {
    int percent;
    std::uint32_t level, word;
};

class VolumeWords : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeWords, CarryTheLevelOnBothChannels)
{
    const VolumeCase &c = GetParam();
    EXPECT_EQ(VolumeLevel(c.percent), c.level);
    EXPECT_EQ(VolumeWord(VolumeLevel(c.percent)), c.word);
}

// The level is the percentage of 65535 with the fraction cut: 50 percent is 32767.5 and becomes
// 32767, or 0x7FFF. The word holds that level twice, in the low and in the high 16 bits.
INSTANTIATE_TEST_SUITE_P(Examples, VolumeWords,
                         ::testing::Values(VolumeCase{0, 0, 0x00000000u}, VolumeCase{1, 655, 0x028F028Fu},
                                           VolumeCase{50, 32767, 0x7FFF7FFFu}, VolumeCase{99, 64879, 0xFD6FFD6Fu},
                                           VolumeCase{100, 65535, 0xFFFFFFFFu}));

// Levels are cut on the way out, so reading back has to round: 1 percent is stored as 655, which
// is 0.9995 percent, and cutting again would show 0.
TEST(VolumeRoundTrip, EveryPercentReadsBackAsItself)
{
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ(VolumePercent(VolumeLevel(p)), p) << "percent " << p;
}

TEST(VolumeRoundTrip, AnOutsideLevelRoundsToTheNearestPercent)
{
    // 30000 is 45.8 percent and reads as 46, but 46 percent writes 30146. A level set elsewhere is
    // therefore not kept when its percentage is written back.
    EXPECT_EQ(VolumePercent(30000), 46);
    EXPECT_EQ(VolumeLevel(46), 30146u);
    EXPECT_EQ(VolumePercent(0), 0);
    EXPECT_EQ(VolumePercent(327), 0);  // 0.499 %
    EXPECT_EQ(VolumePercent(328), 1);  // 0.500 5 %
    EXPECT_EQ(VolumePercent(65535), 100);
}

struct SpeedCase {
    int position;
    double rate;
    const char *text;
};

class SpeedRates : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedRates, GiveTheRateAndItsNumberText)
{
    const SpeedCase &c = GetParam();
    // This comparison accepts a difference of up to four units in the last place, which lets the
    // computed rate for -9 pass as 0.1.
    EXPECT_DOUBLE_EQ(SpeedRate(c.position), c.rate);
    EXPECT_EQ(FloatToStr(SpeedRate(c.position)).toStdString(), c.text);
}

// Position 0 is normal speed. Each step below it takes off 0.1 and each step above it adds 0.5, so
// -9 gives 1 - 0.9 and 6 gives 1 + 3.
INSTANTIATE_TEST_SUITE_P(
    SixteenPositions, SpeedRates,
    ::testing::Values(SpeedCase{-9, 0.1, "0.1"}, SpeedCase{-8, 0.2, "0.2"}, SpeedCase{-7, 0.3, "0.3"},
                      SpeedCase{-6, 0.4, "0.4"}, SpeedCase{-5, 0.5, "0.5"}, SpeedCase{-4, 0.6, "0.6"},
                      SpeedCase{-3, 0.7, "0.7"}, SpeedCase{-2, 0.8, "0.8"}, SpeedCase{-1, 0.9, "0.9"},
                      SpeedCase{0, 1.0, "1"}, SpeedCase{1, 1.5, "1.5"}, SpeedCase{2, 2.0, "2"},
                      SpeedCase{3, 2.5, "2.5"}, SpeedCase{4, 3.0, "3"}, SpeedCase{5, 3.5, "3.5"},
                      SpeedCase{6, 4.0, "4"}));

// An exact comparison is needed here, because the tolerant one in the table above cannot tell
// 0.09999999999999998 from 0.1. The number text hides the difference too, since it rounds to 15
// digits.
TEST(SpeedRates, AreComputedNotLookedUp)
{
    // The graph receives the computed double, last bits included.
    EXPECT_EQ(SpeedRate(-9), 0.09999999999999998);
    EXPECT_EQ(SpeedRate(0), 1.0);
}

} // namespace
