// Whether a table's cells, landing at the pace they have so far, would all
// land before the start gate gives up waiting.
#include "engine/media/gst/LandingPace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds JudgeFrom{2000};
constexpr milliseconds Limit{10000};

struct PaceCase {
    std::string name;
    milliseconds waited;
    std::size_t landed;
    std::size_t cells;
    bool inTime;
};

void PrintTo(const PaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class LandingPaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(LandingPaceTest, JudgesThePace)
{
    const PaceCase &c = GetParam();
    EXPECT_EQ(LandsInTime(c.waited, c.landed, c.cells, JudgeFrom, Limit), c.inTime);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LandingPaceTest,
    ::testing::Values(
        // Too early to tell, even with none landed yet.
        PaceCase{"BeforeJudging", milliseconds{1999}, 0, 36, true},
        PaceCase{"NoneLandedWhenJudged", milliseconds{2000}, 0, 36, false},
        // A light 6 x 6 table: half of it in 2 s, all in about 4.
        PaceCase{"LightTable", milliseconds{2000}, 18, 36, true},
        // Exactly at the limit still counts as in time.
        PaceCase{"AtTheLimit", milliseconds{2500}, 9, 36, true},
        PaceCase{"JustPastTheLimit", milliseconds{2500}, 8, 36, false},
        // A 1080p film of a high bit rate on two cores: 6 of 36 in 2 s.
        PaceCase{"HeavyTable", milliseconds{2000}, 6, 36, false},
        PaceCase{"AllLanded", milliseconds{9000}, 36, 36, true},
        PaceCase{"NoCells", milliseconds{5000}, 0, 0, true}),
    [](const auto &info) { return info.param.name; });

} // namespace
