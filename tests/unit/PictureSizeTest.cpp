// The size a picture is shown at, and the size its frames are scaled to.
#include "engine/media/video/DisplaySize.h"
#include "engine/media/video/FrameSize.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct ShownCase {
    const char *name;
    long storedWidth, storedHeight;
    int parN, parD;
    bool quarterTurned;
    long width, height;
};

void PrintTo(const ShownCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShownSize : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownSize, AppliesThePixelAspectThenTurnsUpright)
{
    const ShownCase &c = GetParam();
    const DisplaySize size = ComputeDisplaySize(c.storedWidth, c.storedHeight, c.parN, c.parD, c.quarterTurned);
    EXPECT_EQ(c.width, size.width);
    EXPECT_EQ(c.height, size.height);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ShownSize,
    ::testing::Values(ShownCase{"SquarePixels", 640, 480, 1, 1, false, 640, 480},
                      // DVD: 16:9 and 4:3 from 720 x 576 (PAL) and 720 x 480 (NTSC).
                      ShownCase{"PalWide", 720, 576, 64, 45, false, 1024, 576},
                      ShownCase{"PalNarrow", 720, 576, 16, 15, false, 768, 576},
                      ShownCase{"NtscWide", 720, 480, 32, 27, false, 853, 480},
                      // Pixels higher than wide make the picture higher.
                      ShownCase{"NtscNarrow", 720, 480, 8, 9, false, 720, 540},
                      ShownCase{"QcifCif", 176, 144, 12, 11, false, 192, 144},
                      // 1440 x 1080 HDV at 4:3 pixels is full HD.
                      ShownCase{"Hdv", 1440, 1080, 4, 3, false, 1920, 1080},
                      // Rounded to the nearest pixel, halves up: 101 x 3 / 2 = 151.5.
                      ShownCase{"HalfRoundsUp", 101, 100, 3, 2, false, 152, 100},
                      ShownCase{"PhoneOnItsSide", 1920, 1080, 1, 1, true, 1080, 1920},
                      // Stretched first, then turned.
                      ShownCase{"TurnedAnamorphic", 720, 576, 64, 45, true, 576, 1024},
                      // No usable pixel aspect: square.
                      ShownCase{"NoAspect", 320, 240, 0, 1, false, 320, 240},
                      ShownCase{"NegativeAspect", 320, 240, -4, 3, false, 320, 240},
                      ShownCase{"ZeroDenominator", 320, 240, 4, 0, false, 320, 240},
                      ShownCase{"NoPicture", 0, 0, 1, 1, false, 0, 0},
                      ShownCase{"NoHeight", 320, 0, 1, 1, true, 0, 0},
                      // Absurd aspects saturate instead of overflowing.
                      ShownCase{"HugeAspect", 8192, 8192, INT_MAX, 1, false, INT_MAX, 8192},
                      ShownCase{"TinyAspect", 8192, 8192, 1, INT_MAX, false, 8192, INT_MAX}),
    [](const auto &info) { return std::string(info.param.name); });

struct FrameCase {
    QSize window;
    QSize frame;
    bool showsPicture;
};

class FrameForWindow : public ::testing::TestWithParam<FrameCase> {};

// An interlaced picture scaled to one line corrupts the scaler's memory: no
// window, however small, asks for fewer than 16 lines or columns.
TEST_P(FrameForWindow, NeverGoesBelowWhatTheScalerTakes)
{
    const FrameCase &c = GetParam();
    EXPECT_EQ(c.frame, FrameSizeForWindow(c.window));
    EXPECT_EQ(c.showsPicture, WindowShowsPicture(c.window));
}

INSTANTIATE_TEST_SUITE_P(Windows, FrameForWindow,
                         ::testing::Values(FrameCase{QSize(), QSize(16, 16), false},
                                           FrameCase{QSize(0, 0), QSize(16, 16), false},
                                           FrameCase{QSize(1, 1), QSize(16, 16), false},
                                           FrameCase{QSize(-5, 40), QSize(16, 40), false},
                                           FrameCase{QSize(400, 1), QSize(400, 16), false},
                                           FrameCase{QSize(15, 16), QSize(16, 16), false},
                                           FrameCase{QSize(16, 16), QSize(16, 16), true},
                                           FrameCase{QSize(283, 159), QSize(283, 159), true},
                                           FrameCase{QSize(9000, 100), QSize(8192, 100), true}));

} // namespace
