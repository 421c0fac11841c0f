// Fitting the single view's video into its page.
#include "single/Letterbox.h"

#include <gtest/gtest.h>

namespace {

struct LetterboxCase {
    int pageW, pageH, videoW, videoH;
    // Each value is the margin on one side, not the sum of both: on a page of 849 x 398 a 640 x
    // 480 video becomes 530 wide, 319 columns stay free and horizontal is 159.
    int vertical, horizontal;
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, CentresTheVideoBetweenMargins)
{
    const LetterboxCase &c = GetParam();
    const LetterboxMargins m = ComputeLetterbox(c.pageW, c.pageH, c.videoW, c.videoH);
    EXPECT_EQ(m.vertical, c.vertical);
    EXPECT_EQ(m.horizontal, c.horizontal);
}

// The 71 agrees with cutting the fitted width from 707.56 to 707 before halving 849 - 707 = 142. A
// video with no width or no height leaves half the page on each side, 398 / 2 = 199 and 849 / 2 =
// 424.
INSTANTIATE_TEST_SUITE_P(Examples, Letterbox,
                         ::testing::Values(LetterboxCase{849, 398, 640, 480, 0, 159},
                                           LetterboxCase{849, 398, 1920, 800, 22, 0},
                                           LetterboxCase{849, 398, 1920, 1080, 0, 71},
                                           // Equal ratios fit by height.
                                           LetterboxCase{600, 450, 640, 480, 0, 0},
                                           // A page of height 0 fits nothing.
                                           LetterboxCase{849, 0, 640, 480, 0, 424},
                                           LetterboxCase{849, 398, 0, 480, 199, 424},
                                           LetterboxCase{849, 398, 640, 0, 199, 424},
                                           LetterboxCase{0, 0, 0, 0, 0, 0}));

} // namespace
