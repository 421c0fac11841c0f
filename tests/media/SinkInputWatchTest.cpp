// The one watch on a sink's input: its rules see every buffer with where the
// one before ended, a flush forgets that, a rule can keep a lateness report
// from the elements before, and a held buffer reaches the rules only once
// the hold lets it go. Driven through a pad of the test's own linked to a
// fake sink, so every event and buffer is the test's.
#include "engine/media/gst/GstCallbacks.h"
#include "engine/media/gst/SinkInputWatch.h"
#include "tests/support/PollUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Pushes at multiples of this length join without a gap: the buffer pushed at 0 ends at 100 ms,
// which is where the one pushed at Frame starts.
constexpr GstClockTime Frame = 100 * GST_MSECOND;

// What the rule saw, buffer by buffer: the buffer's start and the end of the
// buffer before it.
struct Sighting {
    GstClockTime start;
    GstClockTime lastEnd;
};

// Buffers arrive on whichever thread pushes them, which in the hold tests is not the one that
// reads the results. The list is therefore behind the mutex, and the flag and the counter are
// atomic.
class RecordingRule : public SinkInputRule {
public:
    void buffer(GstPad *, GstBuffer *, const SinkInputSeen &seen) override
    {
        std::lock_guard lock(mutex);
        seen_.push_back({seen.start, seen.lastEnd});
    }
    void event(GstPad *, GstEvent *event, const SinkInputSeen &) override
    {
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
            ++flushes;
    }
    bool keepsUpstream(GstEvent *event) override { return quiet && GST_EVENT_TYPE(event) == GST_EVENT_QOS; }

    // Hands out a copy made under the lock, so a test can look through it while a push is still
    // running.
    std::vector<Sighting> seen()
    {
        std::lock_guard lock(mutex);
        return seen_;
    }

    std::atomic<bool> quiet{false};
    std::atomic<int> flushes{0};

private:
    std::mutex mutex;
    std::vector<Sighting> seen_;
};

// A source pad of the test's own feeding a fake sink.
class FedSink {
public:
    FedSink()
    {
        sink_.reset(gst_element_factory_make("fakesink", nullptr));
        // A new element comes with a floating reference; sinking it makes that one reference the
        // pointer's own. The pad below needs the same.
        gst_object_ref_sink(sink_.get());
        // Not prerolling: each push returns once the sink took the buffer.
        g_object_set(sink_.get(), "sync", FALSE, "async", FALSE, nullptr);
        source_.reset(gst_pad_new("feed", GST_PAD_SRC));
        gst_object_ref_sink(source_.get());
        const GstPadPtr input(gst_element_get_static_pad(sink_.get(), "sink"));
        // The pad belongs to no element, so no state change activates it, and an inactive pad
        // refuses to push.
        gst_pad_set_active(source_.get(), TRUE);
        EXPECT_EQ(GST_PAD_LINK_OK, gst_pad_link(source_.get(), input.get()));
        // Lateness reports reaching the feed, past the watch.
        AddPadProbe(source_.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, [this](GstPad *, GstPadProbeInfo *info) {
            // An event sent upstream from the sink's input arrives at this pad next, so the count
            // rises only for reports that were let through.
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_QOS)
                ++reports;
            return GST_PAD_PROBE_OK;
        });
        gst_element_set_state(sink_.get(), GST_STATE_PLAYING);
        // Stream-start has to come before the segment, and both before the first buffer.
        gst_pad_push_event(source_.get(), gst_event_new_stream_start("watched"));
        segment();
    }
    ~FedSink()
    {
        // An element must be back in the NULL state before its last reference goes.
        gst_element_set_state(sink_.get(), GST_STATE_NULL);
        gst_pad_set_active(source_.get(), FALSE);
    }

    GstElement *sink() const { return sink_.get(); }

    void segment()
    {
        GstSegment segment;
        gst_segment_init(&segment, GST_FORMAT_TIME);
        gst_pad_push_event(source_.get(), gst_event_new_segment(&segment));
    }
    // Runs the sink's input on the calling thread and returns only when the buffer has been dealt
    // with, so a held buffer blocks the caller. The push takes over the buffer whatever it
    // returns.
    GstFlowReturn push(GstClockTime pts)
    {
        GstBuffer *buffer = gst_buffer_new();
        GST_BUFFER_PTS(buffer) = pts;
        GST_BUFFER_DURATION(buffer) = Frame;
        return gst_pad_push(source_.get(), buffer);
    }
    void flush()
    {
        gst_pad_push_event(source_.get(), gst_event_new_flush_start());
        gst_pad_push_event(source_.get(), gst_event_new_flush_stop(TRUE));
        // A flush drops the pad's segment, so the next buffer needs a new one ahead of it.
        segment();
    }
    void reportLateness()
    {
        const GstPadPtr input(gst_element_get_static_pad(sink_.get(), "sink"));
        // Pushed on a sink pad, an event travels upstream to the feed.
        gst_pad_push_event(input.get(), gst_event_new_qos(GST_QOS_TYPE_UNDERFLOW, 1.0, GST_SECOND, 0));
    }

    std::atomic<int> reports{0};

private:
    GstElementPtr sink_;
    GstPadPtr source_;
};

TEST(SinkInputWatch, RulesSeeWhereTheBufferBeforeEndedUntilAFlush)
{
    FedSink fed;
    SinkInputWatch watch(fed.sink());
    auto rule = std::make_shared<RecordingRule>();
    watch.add(rule);
    ASSERT_EQ(GST_FLOW_OK, fed.push(0));
    ASSERT_EQ(GST_FLOW_OK, fed.push(Frame));
    fed.flush();
    // No waiting is needed: the flush events are handled on this thread before flush() returns.
    EXPECT_EQ(1, rule->flushes);
    // Without the flush, this buffer at 500 ms would be seen with a last end of 200 ms.
    ASSERT_EQ(GST_FLOW_OK, fed.push(5 * Frame));

    const std::vector<Sighting> seen = rule->seen();
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(0u, seen[0].start);
    EXPECT_FALSE(GST_CLOCK_TIME_IS_VALID(seen[0].lastEnd)) << "nothing went through before";
    EXPECT_EQ(Frame, seen[1].start);
    EXPECT_EQ(Frame, seen[1].lastEnd);
    EXPECT_EQ(5 * Frame, seen[2].start);
    EXPECT_FALSE(GST_CLOCK_TIME_IS_VALID(seen[2].lastEnd)) << "the flush forgot the stream before it";
}

TEST(SinkInputWatch, ARuleKeepsLatenessReportsFromTheElementsBefore)
{
    FedSink fed;
    SinkInputWatch watch(fed.sink());
    auto rule = std::make_shared<RecordingRule>();
    watch.add(rule);
    fed.reportLateness();
    EXPECT_EQ(1, fed.reports);
    rule->quiet = true;
    fed.reportLateness();
    EXPECT_EQ(1, fed.reports) << "kept at the sink's input";
    rule->quiet = false;
    fed.reportLateness();
    EXPECT_EQ(2, fed.reports);
}

TEST(SinkInputWatch, AHeldBufferReachesTheRulesOnlyOnceLetGo)
{
    FedSink fed;
    SinkInputWatch watch(fed.sink());
    auto rule = std::make_shared<RecordingRule>();
    watch.add(rule);
    ASSERT_EQ(GST_FLOW_OK, fed.push(0));
    // Starts at 0 so that the poll below can pass only when the hold has been asked about the
    // second buffer, whose predecessor ended at 100 ms.
    std::atomic<GstClockTime> askedWithLastEnd{0};
    watch.hold([&](GstPad *, GstBuffer *, const SinkInputSeen &seen) {
        askedWithLastEnd = seen.lastEnd;
        return true;
    });
    // The push blocks while the buffer is held, so it needs a thread of its own.
    std::thread streaming([&] { fed.push(Frame); });
    ASSERT_TRUE(PollUntil([&] { return askedWithLastEnd == Frame; })) << "asked first, with the end before it";
    // Gives a buffer that was wrongly let through time to reach the rule before the count is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(1u, rule->seen().size()) << "still held";
    // Has to come before the join, which would otherwise wait for a push that is still held.
    watch.release();
    streaming.join();
    ASSERT_EQ(2u, rule->seen().size());
    EXPECT_EQ(Frame, rule->seen()[1].start);
}

TEST(SinkInputWatch, AFlushLetsAHeldBufferGo)
{
    FedSink fed;
    SinkInputWatch watch(fed.sink());
    std::atomic<bool> asked{false};
    watch.hold([&](GstPad *, GstBuffer *, const SinkInputSeen &) {
        asked = true;
        return true;
    });
    // Starts as OK, so the flushing result checked below can only come from the push itself.
    std::atomic<GstFlowReturn> pushed{GST_FLOW_OK};
    std::thread streaming([&] { pushed = fed.push(0); });
    ASSERT_TRUE(PollUntil([&] { return asked.load(); }));
    GstPad *input = watch.pad();
    GstPad *feed = gst_pad_get_peer(input);
    // Flush-start is not serialized with the buffers, so it can overtake the push that is blocked
    // on the other thread.
    gst_pad_push_event(feed, gst_event_new_flush_start());
    streaming.join();
    EXPECT_EQ(GST_FLOW_FLUSHING, pushed.load());
    // Flush-stop is serialized and waits for the pad's stream lock, so it follows once the held
    // push has returned.
    gst_pad_push_event(feed, gst_event_new_flush_stop(TRUE));
    // Asking for the peer returned a reference of its own, which is given back here.
    gst_object_unref(feed);
}

} // namespace
