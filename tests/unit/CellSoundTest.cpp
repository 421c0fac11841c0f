// The cells' sound levels: each cell's share when every cell sounds, which
// cell is heard when one is, and a level as a factor on the samples.
#include "sound/CellSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ShareCase {
    int items;
    long volume; // hundredths of a decibel
};

class EveryCellShare : public ::testing::TestWithParam<ShareCase> {};

// 10 log10(items) below full, and 1.5 dB of headroom.
TEST_P(EveryCellShare, FallsWithThePowerOfTheCellCount)
{
    EXPECT_EQ(EveryCellVolume(GetParam().items), GetParam().volume);
    EXPECT_EQ(CellVolume(SoundFrom::EveryCell, 0, 0, GetParam().items), GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(TableSizes, EveryCellShare,
                         ::testing::Values(ShareCase{4, -752}, ShareCase{9, -1104}, ShareCase{16, -1354},
                                           ShareCase{25, -1548}, ShareCase{36, -1706},
                                           // one cell or none has nothing to share
                                           ShareCase{1, 0}, ShareCase{0, 0}, ShareCase{-3, 0}));

// Uncorrelated sounds add in power: the shares of every cell together come
// to one cell's power, less the headroom, at every table size.
TEST(EveryCellShare, SumsToOneCellLessTheHeadroom)
{
    for (int items = 2; items <= 36; ++items) {
        const double gain = VolumeGain(EveryCellVolume(items));
        const double sumDb = 10.0 * std::log10(items * gain * gain);
        EXPECT_NEAR(sumDb, -1.5, 0.01) << items << " cells";
    }
}

struct HeardCase {
    SoundFrom from;
    int chosen, items;
    long cell0, cell4, cell8;
};

class CellLevels : public ::testing::TestWithParam<HeardCase> {};

TEST_P(CellLevels, FollowTheChoice)
{
    const HeardCase &c = GetParam();
    EXPECT_EQ(CellVolume(c.from, 0, c.chosen, c.items), c.cell0);
    EXPECT_EQ(CellVolume(c.from, 4, c.chosen, c.items), c.cell4);
    EXPECT_EQ(CellVolume(c.from, 8, c.chosen, c.items), c.cell8);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CellLevels,
    ::testing::Values(HeardCase{SoundFrom::EveryCell, 4, 9, -1104, -1104, -1104},
                      HeardCase{SoundFrom::ChosenCell, 4, 9, SilentVolume, FullVolume, SilentVolume},
                      HeardCase{SoundFrom::ChosenCell, 8, 9, SilentVolume, SilentVolume, FullVolume},
                      // a cell of a bigger table than this one: the first cell is heard
                      HeardCase{SoundFrom::ChosenCell, 30, 9, FullVolume, SilentVolume, SilentVolume},
                      HeardCase{SoundFrom::ChosenCell, -1, 9, FullVolume, SilentVolume, SilentVolume},
                      HeardCase{SoundFrom::NoCell, 4, 9, SilentVolume, SilentVolume, SilentVolume}));

struct GainCase {
    long volume;
    double gain;
};

class VolumeGains : public ::testing::TestWithParam<GainCase> {};

TEST_P(VolumeGains, AreTheFactorOnTheSamples)
{
    EXPECT_NEAR(VolumeGain(GetParam().volume), GetParam().gain, 1e-12) << GetParam().volume;
}

INSTANTIATE_TEST_SUITE_P(Levels, VolumeGains,
                         ::testing::Values(GainCase{0, 1.0}, GainCase{-600, 0.501187233627272},
                                           GainCase{-2000, 0.1}, GainCase{-9000, 3.16227766016838e-5},
                                           // silence is silence, not -100 dB
                                           GainCase{SilentVolume, 0.0},
                                           // out of range: held at the ends
                                           GainCase{-20000, 0.0}, GainCase{500, 1.0},
                                           GainCase{std::numeric_limits<long>::min(), 0.0},
                                           GainCase{std::numeric_limits<long>::max(), 1.0}));

TEST(SoundFromTexts, ReadBackAsTheChoiceAndAnythingElseIsEveryCell)
{
    for (const SoundFrom from : {SoundFrom::EveryCell, SoundFrom::ChosenCell, SoundFrom::NoCell})
        EXPECT_EQ(SoundFromOfText(SoundFromText(from)), from);
    for (const char *text : {"", "chosen", "NO-CELL", "every cell", "2"})
        EXPECT_EQ(SoundFromOfText(QString::fromLatin1(text)), SoundFrom::EveryCell) << text;
}

} // namespace
