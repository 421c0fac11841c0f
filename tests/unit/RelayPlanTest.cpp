// Which pipeline each graph of a table gets when the table is seeked, and
// where each graph stops.
#include "engine/media/gst/RelayPlan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::int64_t Ms = 1000000;
constexpr std::int64_t Tolerance = 20 * Ms; // half a frame at 25 frames/s

struct PickCase {
    std::string name;
    std::vector<RelaySeek> seeks;
    std::vector<RelayPick> expected;
};

void PrintTo(const PickCase &c, std::ostream *os)
{
    *os << c.name;
}

class PickPipelinesTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickPipelinesTest, GivesEachSeekOnePipeline)
{
    const PickCase &c = GetParam();
    const std::vector<RelayPick> picks = PickPipelines(c.seeks, Tolerance);
    ASSERT_EQ(picks.size(), c.expected.size());
    for (std::size_t i = 0; i < picks.size(); ++i) {
        EXPECT_EQ(picks[i].from, c.expected[i].from) << "seek " << i;
        EXPECT_EQ(picks[i].standsThere, c.expected[i].standsThere) << "seek " << i;
    }
}

RelaySeek playing(std::int64_t targetMs, std::optional<std::int64_t> standsMs, double rate = 1.0)
{
    return {targetMs * Ms, standsMs ? std::optional<std::int64_t>(*standsMs * Ms) : std::nullopt, rate, true};
}

RelaySeek paused(std::int64_t targetMs, std::int64_t standsMs)
{
    return {targetMs * Ms, standsMs * Ms, 1.0, false};
}

// A pipeline whose seek has not landed yet, its time line at its stop.
RelaySeek onItsWay(RelaySeek seek)
{
    seek.onItsWay = true;
    return seek;
}

// The table's last cell: it plays on to the film's end.
RelaySeek toTheEnd(RelaySeek seek)
{
    seek.toTheEnd = true;
    return seek;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickPipelinesTest,
    ::testing::Values(
        // Each pipeline stands where the next cell begins; the last one at
        // the film's end goes to the first cell, which seeks.
        PickCase{"Loop",
                 {playing(0, 2000), playing(2000, 4000), playing(4000, 6000), playing(6000, 8100)},
                 {{3, false}, {0, true}, {1, true}, {2, true}}},
        // The same seeks made last cell first.
        PickCase{"LoopInReverse",
                 {playing(6000, 8100), playing(4000, 6000), playing(2000, 4000), playing(0, 2000)},
                 {{1, true}, {2, true}, {3, true}, {0, false}}},
        // A paused table rewound where it stands keeps its pipelines.
        PickCase{"StandingAtTheTargets", {paused(0, 0), paused(2000, 2000)}, {{0, true}, {1, true}}},
        PickCase{"NobodyStandsThere", {playing(0, 1000), playing(3000, 2500)}, {{0, false}, {1, false}}},
        PickCase{"WithinHalfAFrame", {playing(0, 2019), playing(2000, 4000)}, {{1, false}, {0, true}}},
        PickCase{"MoreThanHalfAFrameOff", {playing(0, 2021), playing(2000, 4000)}, {{0, false}, {1, false}}},
        PickCase{"WhereAboutsUnknown", {playing(0, std::nullopt), playing(2000, std::nullopt)}, {{0, false}, {1, false}}},
        // A pipeline goes on only at the rate and in the run state it has.
        PickCase{"OtherRate", {playing(0, 2000, 2.0), playing(2000, 4000)}, {{0, false}, {1, false}}},
        PickCase{"OtherRunState", {paused(0, 2000), playing(2000, 4000)}, {{0, false}, {1, false}}},
        // Of two pipelines near the target, the nearer.
        PickCase{"Nearest",
                 {playing(0, 2015), playing(1000, 2005), playing(2000, 9000)},
                 {{0, false}, {2, false}, {1, true}}},
        // A pipeline still seeking goes on for the next cell, behind...
        PickCase{"OnItsWay",
                 {playing(0, 2000), onItsWay(playing(2000, 4000)), playing(4000, 6000), toTheEnd(playing(6000, 8100))},
                 {{3, false}, {0, true}, {1, true}, {2, true}}},
        // ...but not for the last cell: the loop comes when that one reaches
        // the film's end, so it must not start behind. It seeks.
        PickCase{"OnItsWayToTheLastCell",
                 {playing(0, 2000), playing(2000, 4000), onItsWay(playing(4000, 6000)), toTheEnd(playing(6000, 8100))},
                 {{2, false}, {0, true}, {1, true}, {3, false}}}),
    [](const auto &info) { return info.param.name; });

struct StopCase {
    std::string name;
    std::vector<std::int64_t> targetsMs;
    std::vector<std::optional<std::int64_t>> stopsMs;
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

class RelayStopsTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(RelayStopsTest, EachStopsWhereTheNextBegins)
{
    const StopCase &c = GetParam();
    std::vector<std::int64_t> targets;
    for (const std::int64_t t : c.targetsMs)
        targets.push_back(t * Ms);
    const std::vector<std::optional<std::int64_t>> stops = RelayStops(targets, Tolerance);
    ASSERT_EQ(stops.size(), c.stopsMs.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const std::optional<std::int64_t> expected =
            c.stopsMs[i] ? std::optional<std::int64_t>(*c.stopsMs[i] * Ms) : std::nullopt;
        EXPECT_EQ(stops[i], expected) << "graph " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayStopsTest,
                         ::testing::Values(StopCase{"Table", {0, 2500, 5000, 7500}, {2500, 5000, 7500, std::nullopt}},
                                           StopCase{"AnyOrder", {5000, 0, 7500, 2500}, {7500, 2500, std::nullopt, 5000}},
                                           StopCase{"ProgressBarClick", {1200, 3700, 6200}, {3700, 6200, std::nullopt}},
                                           // A film shorter than a second: every cell starts at 0.
                                           StopCase{"AllAtOnePlace", {0, 0, 0}, {std::nullopt, std::nullopt, std::nullopt}},
                                           StopCase{"CloserThanHalfAFrame", {0, 10, 2000}, {2000, 2000, std::nullopt}},
                                           StopCase{"One", {4000}, {std::nullopt}}),
                         [](const auto &info) { return info.param.name; });

} // namespace
