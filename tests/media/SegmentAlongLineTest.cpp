// The segment a stream goes on with after a rate change without a seek:
// from where it starts, running time follows the change's line and stream
// time goes on as before, whatever segment the stream had.
#include "engine/media/gst/RateSwitch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr GstClockTime S = GST_SECOND;
constexpr GstClockTime Ms = GST_MSECOND;

GstSegment timeSegment(GstClockTime start, GstClockTime base, double rate, GstClockTime stop = GST_CLOCK_TIME_NONE)
{
    GstSegment segment;
    gst_segment_init(&segment, GST_FORMAT_TIME);
    segment.start = start;
    segment.time = start;
    segment.position = start;
    segment.base = base;
    segment.rate = rate;
    segment.stop = stop;
    return segment;
}

struct LineCase {
    const char *name;
    GstSegment segment;
    RateLine line;
    GstClockTime next; // the next buffer's time
    GstClockTime start; // where the new segment must start
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

class ASegmentAlongTheLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ASegmentAlongTheLine, RunsOnTheLineAndKeepsStreamTime)
{
    const LineCase &c = GetParam();
    GstSegment out;
    ASSERT_TRUE(SegmentAlongLine(c.segment, c.line, c.next, out));
    EXPECT_EQ(c.start, out.start);
    EXPECT_DOUBLE_EQ(c.line.rate, out.rate);
    for (GstClockTime p : {c.start, c.start + 40 * Ms, c.start + 3 * S}) {
        const double onLine = static_cast<double>(c.line.runningNs) +
                              (static_cast<double>(p) - static_cast<double>(c.line.streamNs)) / c.line.rate;
        EXPECT_NEAR(onLine, static_cast<double>(gst_segment_to_running_time(&out, GST_FORMAT_TIME, p)), 2.0)
            << "running time at " << p;
        EXPECT_EQ(gst_segment_to_stream_time(&c.segment, GST_FORMAT_TIME, p),
                  gst_segment_to_stream_time(&out, GST_FORMAT_TIME, p))
            << "stream time at " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ASegmentAlongTheLine,
    ::testing::Values(
        // A decoder ahead of the clock: the segment starts at the change.
        LineCase{"AheadFaster", timeSegment(0, 0, 1.0), {5 * S, 5 * S, 2.0}, 6 * S, 5 * S},
        LineCase{"AheadSlower", timeSegment(0, 0, 1.0), {5 * S, 5 * S, 0.5}, 6 * S, 5 * S},
        // A stream behind the change (a busy decoder, a pipeline held at
        // its stop) keeps what it has still to show.
        LineCase{"Behind", timeSegment(0, 0, 1.0), {5 * S, 5 * S, 0.5}, 4 * S, 4 * S},
        // The segment of a seek, and one left by an earlier change.
        LineCase{"AfterASeek", timeSegment(2 * S, 0, 1.0), {3 * S, 1 * S, 1.5}, 3 * S + 20 * Ms, 3 * S},
        LineCase{"AfterAChange", timeSegment(4 * S, 3 * S, 2.0), {6 * S, 4 * S, 0.5}, 6 * S, 6 * S},
        // Never so early that the segment would start before running time 0.
        LineCase{"NoRoomBehind", timeSegment(0, 0, 1.0), {5 * S, 1 * S, 1.0}, 500 * Ms, 4 * S},
        // A segment that starts after the change keeps its start.
        LineCase{"SegmentStartsLater", timeSegment(8 * S, 0, 1.0), {5 * S, 5 * S, 2.0}, 8 * S, 8 * S}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SegmentAlongLineRefuses, WhatCannotCarryTheLine)
{
    const RateLine line{5 * S, 5 * S, 2.0};
    GstSegment bytes;
    gst_segment_init(&bytes, GST_FORMAT_BYTES);
    GstSegment out = timeSegment(0, 0, 1.0);
    const GstSegment untouched = out;
    EXPECT_FALSE(SegmentAlongLine(bytes, line, 6 * S, out));
    EXPECT_FALSE(SegmentAlongLine(timeSegment(0, 0, -1.0), line, 6 * S, out)) << "played backwards";
    EXPECT_FALSE(SegmentAlongLine(timeSegment(0, 0, 1.0, 4 * S), line, 6 * S, out)) << "ended before the change";
    EXPECT_FALSE(SegmentAlongLine(timeSegment(0, 0, 1.0), {5 * S, 5 * S, 0.0}, 6 * S, out)) << "no speed";
    EXPECT_TRUE(gst_segment_is_equal(&untouched, &out));
}

} // namespace
