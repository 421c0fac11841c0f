// The catch-up rule for a decoder's input: pictures come in stream order,
// each with how late it already is; far behind, the input skips to the next
// key frame, and nothing is skipped while the graph keeps up.
#include "engine/media/LateFrameSkipper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr GstClockTimeDiff Ms = GST_MSECOND;

struct Picture {
    GstClockTimeDiff lateNs;
    bool keyFrame;
    bool decoded; // expected
};

struct RuleCase {
    const char *name;
    std::vector<Picture> pictures;
};

void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.name;
}

class CatchUp : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CatchUp, DecodesWhatCanStillBeShown)
{
    CatchUpRule rule;
    const std::vector<Picture> &pictures = GetParam().pictures;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i].decoded, rule.decode(pictures[i].lateNs, pictures[i].keyFrame)) << "picture " << i;
}

const GstClockTimeDiff Far = CatchUpRule::FarBehindNs;
const GstClockTimeDiff Settling = CatchUpRule::SettlingNs;

INSTANTIATE_TEST_SUITE_P(
    Pictures, CatchUp,
    ::testing::Values(
        RuleCase{"AheadAndSlightlyLateAreDecoded",
                 {{-100 * Ms, true, true}, {-30 * Ms, false, true}, {40 * Ms, false, true}, {Far, false, true}}},
        RuleCase{"AfterTheStartASecondToCatchUp",
                 {{Settling, true, true}, {Settling, false, true}, {Far + 1, false, true}, {Settling + 1, false, false}}},
        RuleCase{"OnceInTimeAQuarterSecond",
                 {{Far + 1, true, true}, {Far, false, true}, {Far + 1, false, false}}},
        RuleCase{"FarBehindSkipsToTheNextKeyFrame",
                 {{0, true, true},
                  {Far + 1, false, false},
                  // Back in time again, but its references were skipped.
                  {-10 * Ms, false, false},
                  {-500 * Ms, true, true},
                  {-460 * Ms, false, true},
                  // A key frame ends the skipping, not the settling.
                  {Far + 1, false, false}}},
        RuleCase{"AKeyFrameIsDecodedHoweverLate", {{5000 * Ms, true, true}, {5040 * Ms, false, false}}},
        RuleCase{"AfterASkipTheSettlingIsOver", {{Settling + 1, false, false}, {-100 * Ms, true, true}, {Far + 1, false, false}}},
        RuleCase{"UnknownLatenessDecodes", {{0, false, true}, {0, false, true}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CatchUpReset, AFlushEndsTheSkippingAndSettlesAgain)
{
    CatchUpRule rule;
    EXPECT_TRUE(rule.decode(0, true));
    EXPECT_FALSE(rule.decode(Settling * 2, false));
    EXPECT_FALSE(rule.decode(0, false));
    rule.reset();
    // The first picture after a seek's flush comes from a key frame the
    // demuxer started at; what follows it decodes, and has its second.
    EXPECT_TRUE(rule.decode(0, false));
    rule.reset();
    EXPECT_TRUE(rule.decode(Settling, false));
}

} // namespace
