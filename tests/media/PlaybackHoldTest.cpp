// Where a held sink stops: a stream coming from before the moment stops at
// the first buffer that reaches past it, however far past (a busy decoder
// skipped ahead). At a stop, a stream that starts past it (a seek beyond
// it) plays on; at a seek's landing the first buffer goes through and the
// next one waits, wherever the stream stands. A buffer held at a stop after
// a gap (the decoder skipped to it) is shown at once, and still waits.
#include "engine/media/gst/PlaybackHold.h"
#include "tests/support/PollUntil.h"

#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int FrameMs = 100;

struct HoldCase {
    const char *name;
    std::vector<int> sentMs; // buffer starts, each FrameMs long
    std::optional<int> holdMs;
    std::vector<int> passedMs;
    bool held;
    PlaybackHold::Past past = PlaybackHold::Past::PlaysOn;
    // The held buffer shown at once, if any.
    std::vector<int> shownEarlyMs = {};
};

constexpr auto Landing = PlaybackHold::Past::Held;
constexpr auto Stop = PlaybackHold::Past::PlaysOn;

void PrintTo(const HoldCase &c, std::ostream *os)
{
    *os << c.name;
}

// appsrc ! fakesink, recording the start of every buffer that reaches the
// sink.
class HeldStream {
public:
    HeldStream()
    {
        pipeline_.reset(gst_pipeline_new(nullptr));
        source_ = gst_element_factory_make("appsrc", nullptr);
        sink_ = gst_element_factory_make("fakesink", nullptr);
        g_object_set(source_, "format", GST_FORMAT_TIME, nullptr);
        g_object_set(sink_, "sync", FALSE, "signal-handoffs", TRUE, nullptr);
        g_signal_connect(sink_, "handoff", G_CALLBACK(onHandoff), this);
        gst_bin_add_many(GST_BIN(pipeline_.get()), source_, sink_, nullptr);
        gst_element_link(source_, sink_);
    }
    ~HeldStream() { gst_element_set_state(pipeline_.get(), GST_STATE_NULL); }

    GstElement *sink() const { return sink_; }

    // Stream time is the stamps less lagMs, as in a film whose reordered
    // pictures start a little after its time line.
    void play(const std::vector<int> &startsMs, int lagMs = 0)
    {
        gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
        for (int ms : startsMs) {
            GstBuffer *buffer = gst_buffer_new_allocate(nullptr, 1, nullptr);
            GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(ms) * GST_MSECOND;
            GST_BUFFER_DURATION(buffer) = FrameMs * GST_MSECOND;
            if (lagMs > 0) {
                GstSegment segment;
                gst_segment_init(&segment, GST_FORMAT_TIME);
                segment.start = static_cast<GstClockTime>(lagMs) * GST_MSECOND;
                g_object_set(source_, "handle-segment-change", TRUE, nullptr);
                GstSample *sample = gst_sample_new(buffer, nullptr, &segment, nullptr);
                gst_app_src_push_sample(GST_APP_SRC(source_), sample);
                gst_sample_unref(sample);
                gst_buffer_unref(buffer);
                continue;
            }
            gst_app_src_push_buffer(GST_APP_SRC(source_), buffer);
        }
    }

    // What reached the sink once `count` buffers did, or after a while.
    std::vector<int> passedWhen(std::size_t count)
    {
        PollUntil([&] { return passed().size() >= count; }, std::chrono::seconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // nothing more comes
        return passed();
    }

private:
    static void onHandoff(GstElement *, GstBuffer *buffer, GstPad *, gpointer data)
    {
        auto *self = static_cast<HeldStream *>(data);
        std::lock_guard lock(self->mutex_);
        self->passed_.push_back(static_cast<int>(GST_BUFFER_PTS(buffer) / GST_MSECOND));
    }

    std::vector<int> passed()
    {
        std::lock_guard lock(mutex_);
        return passed_;
    }

    GstElementPtr pipeline_;
    GstElement *source_ = nullptr;
    GstElement *sink_ = nullptr;
    std::mutex mutex_;
    std::vector<int> passed_;
};

class HoldOfAStream : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HoldOfAStream, StopsWhereTheStreamFirstReachesPastTheMoment)
{
    const HoldCase &c = GetParam();
    HeldStream stream;
    std::mutex shownMutex;
    std::vector<int> shownEarly;
    {
        PlaybackHold hold({std::make_shared<SinkInputWatch>(stream.sink())});
        hold.showHeldPictureEarly(stream.sink(), [&](GstSamplePtr sample) {
            std::lock_guard lock(shownMutex);
            shownEarly.push_back(static_cast<int>(GST_BUFFER_PTS(gst_sample_get_buffer(sample.get())) / GST_MSECOND));
        });
        if (c.holdMs)
            hold.holdBefore(static_cast<gint64>(*c.holdMs) * GST_MSECOND, c.past);
        stream.play(c.sentMs);
        EXPECT_EQ(stream.passedWhen(c.passedMs.size()), c.passedMs);
        EXPECT_EQ(hold.held(), c.held);
    } // letting go of the hold releases the held buffer before the stream stops
    std::lock_guard lock(shownMutex);
    EXPECT_EQ(shownEarly, c.shownEarlyMs);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, HoldOfAStream,
    ::testing::Values(
        HoldCase{"ReachingTheMoment", {0, 100, 200, 300, 400, 500}, 300, {0, 100, 200}, true},
        HoldCase{"StraddlingTheMoment", {0, 100, 200, 300, 400}, 250, {0, 100}, true},
        // A decoder that skipped ahead to a key frame of the next stretch:
        // held there, for the next cell to take at the loop, and shown now.
        HoldCase{"SkippedFarPastTheMoment", {0, 100, 200, 1700, 1800}, 1000, {0, 100, 200}, true, Stop, {1700}},
        // Skipped to a key frame that straddles the moment.
        HoldCase{"SkippedToStraddleTheMoment", {0, 100, 900, 1000}, 950, {0, 100}, true, Stop, {900}},
        HoldCase{"StartingPastTheMoment", {1500, 1600, 1700}, 1000, {1500, 1600, 1700}, false},
        HoldCase{"NoHold", {0, 100, 1700}, std::nullopt, {0, 100, 1700}, false},
        HoldCase{"LandingBeforeTheMoment", {0, 100, 200, 300}, 150, {0}, true, Landing},
        // The stream's stamps start past the target, or its pictures went
        // on before the hold came: it still waits, one buffer on.
        HoldCase{"LandingPastTheMoment", {1500, 1600, 1700}, 1000, {1500}, true, Landing}),
    [](const ::testing::TestParamInfo<HoldCase> &info) { return std::string(info.param.name); });

// A hold made while the stream is under way (a spare pipeline's first hold
// comes after its seek has landed) reads the stream's times on the segment
// already given, not on its raw stamps.
TEST(HoldMadeLate, ReadsStreamTimeOnTheSegmentAlreadyGiven)
{
    constexpr int LagMs = 200;
    HeldStream stream;
    stream.play({200, 300}, LagMs);
    ASSERT_EQ(stream.passedWhen(2), (std::vector<int>{200, 300}));
    PlaybackHold hold({std::make_shared<SinkInputWatch>(stream.sink())});
    hold.holdBefore(300 * GST_MSECOND);
    stream.play({400, 500, 600}); // stream times 200, 300, 400
    EXPECT_EQ(stream.passedWhen(3), (std::vector<int>{200, 300, 400}));
    EXPECT_TRUE(hold.held());
}

} // namespace
