// Which pipeline each graph of a table gets when the table is seeked, where
// each graph stops, and the whole decision at a batch's end: who goes on,
// who takes the spare, who seeks, and whether the cells start together.
#include "engine/media/gst/RelayPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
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

struct TableCase {
    std::string name;
    std::vector<RelayCell> cells;
    // Per cell: "on <k>" (goes on with graph k's pipeline), "spare", "seek
    // <k>" (seeks with graph k's pipeline), "sought"; " leaves" when its
    // window lets go of the pipeline it held.
    std::vector<std::string> steps;
    bool loops = false;
    bool startTogether = false;
    std::optional<std::size_t> spareFrom;
    std::optional<std::size_t> spareWaitsFor;
};

void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string Describe(const CellPlan &cell)
{
    std::string text;
    switch (cell.step) {
    case CellStep::GoesOn:
        text = "on " + std::to_string(cell.pipelineOf);
        break;
    case CellStep::RunsSpare:
        text = "spare";
        break;
    case CellStep::Seeks:
        text = "seek " + std::to_string(cell.pipelineOf);
        break;
    case CellStep::Sought:
        text = "sought";
        break;
    }
    return cell.leaves ? text + " leaves" : text;
}

// A graph that waited for the batch's end, its pipeline standing at
// standsMs (none: not known), playing at rate 1.
RelayCell waited(std::int64_t targetMs, std::optional<std::int64_t> standsMs, bool spareWaitsHere = false)
{
    RelayCell cell;
    cell.targetNs = targetMs * Ms;
    cell.waiting = true;
    if (standsMs)
        cell.standsAtNs = *standsMs * Ms;
    cell.playing = true;
    cell.spareWaitsHere = spareWaitsHere;
    return cell;
}

RelayCell pausedCell(RelayCell cell)
{
    cell.playing = false;
    return cell;
}

// A graph that sought at once when asked (its pipeline played no stretch).
RelayCell sought(std::int64_t targetMs)
{
    RelayCell cell;
    cell.targetNs = targetMs * Ms;
    return cell;
}

class PlanTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(PlanTableTest, DecidesWhoGoesOnWhoTakesTheSpareAndWhoSeeks)
{
    const TableCase &c = GetParam();
    const TablePlan plan = PlanTable(c.cells, Tolerance);
    ASSERT_EQ(plan.cells.size(), c.steps.size());
    for (std::size_t i = 0; i < plan.cells.size(); ++i)
        EXPECT_EQ(Describe(plan.cells[i]), c.steps[i]) << "graph " << i;
    EXPECT_EQ(plan.loops, c.loops);
    EXPECT_EQ(plan.startTogether, c.startTogether);
    EXPECT_EQ(plan.spareFrom, c.spareFrom);
    EXPECT_EQ(plan.spareWaitsFor, c.spareWaitsFor);
    // A table's graphs stop where the next begins, all but the last;
    // other graphs never stop.
    std::int64_t last = 0;
    for (const RelayCell &cell : c.cells)
        last = std::max(last, cell.targetNs);
    for (std::size_t i = 0; i < plan.cells.size(); ++i)
        EXPECT_EQ(plan.cells[i].stop.has_value(), plan.isTable && c.cells[i].targetNs < last) << "graph " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTableTest,
    ::testing::Values(
        // The table opens: each cell sought as it was built; they start
        // together, and a spare is made for the first cell's start.
        TableCase{"Opening",
                  {sought(0), sought(2000), sought(4000)},
                  {"sought", "sought", "sought"},
                  false,
                  true,
                  std::nullopt,
                  0},
        // The loop: each pipeline stands where the next cell begins and goes
        // on for it; the first cell takes the spare, and the pipeline at the
        // film's end becomes the next spare.
        TableCase{"LoopWithTheSpare",
                  {waited(0, 2000, true), waited(2000, 4000), waited(4000, 6000), waited(6000, 8100)},
                  {"spare leaves", "on 0 leaves", "on 1 leaves", "on 2 leaves"},
                  true,
                  false,
                  3,
                  0},
        // No spare waits there yet (still prerolling): the pipeline left
        // over seeks for the first cell.
        TableCase{"LoopWithoutASpare",
                  {waited(0, 2000), waited(2000, 4000), waited(4000, 6000), waited(6000, 8100)},
                  {"seek 3 leaves", "on 0 leaves", "on 1 leaves", "on 2 leaves"},
                  true,
                  false,
                  std::nullopt,
                  0},
        // The seeks made last cell first: the decision is the same.
        TableCase{"LoopInReverse",
                  {waited(6000, 8100), waited(4000, 6000), waited(2000, 4000), waited(0, 2000, true)},
                  {"on 1 leaves", "on 2 leaves", "on 3 leaves", "spare leaves"},
                  true,
                  false,
                  0,
                  3},
        // A paused table goes on paused: the spare, which only plays on,
        // is not for it.
        TableCase{"PausedLoop",
                  {pausedCell(waited(0, 2000, true)), pausedCell(waited(2000, 4000))},
                  {"seek 1 leaves", "on 0 leaves"},
                  true,
                  false,
                  std::nullopt,
                  0},
        // A click on the progress bar: no pipeline stands at any target, so
        // every cell seeks with its own and they start together; the spare
        // waiting at the first target is kept for the loop.
        TableCase{"ProgressBarClick",
                  {waited(1200, 2000, true), waited(3700, 4000), waited(6200, 6000)},
                  {"seek 0", "seek 1", "seek 2"},
                  false,
                  true,
                  std::nullopt,
                  0},
        // Graphs all sent to one moment are no table: no stops, no spare,
        // and where their pipelines stand is not asked.
        TableCase{"NoTable", {waited(0, 0), waited(0, 0)}, {"seek 0", "seek 1"}, false, false, std::nullopt,
                  std::nullopt},
        TableCase{"OneGraph", {sought(4000)}, {"sought"}, false, false, std::nullopt, std::nullopt},
        // Graphs that sought at once keep their pipelines beside a loop.
        TableCase{"SoughtBesideALoop",
                  {waited(0, 2000, true), waited(2000, 4000), sought(4000)},
                  {"spare leaves", "on 0 leaves", "sought"},
                  true,
                  false,
                  1,
                  0}),
    [](const auto &info) { return info.param.name; });

} // namespace
