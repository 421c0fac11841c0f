// The end of the program waits for its pipelines, but not forever: a state
// change that never returns (here: a streaming thread held in a probe, so
// setting the pipeline to NULL waits for it) is reported by pipeline and
// state once the deadline has passed, and the program then ends with its
// normal exit code. Without a stuck pipeline, shutdown joins everything.
#include "engine/ReleaseAtExit.h"
#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/MediaTeardown.h"
#include "engine/media/gst/PipelineDescription.h"
#include "engine/media/gst/PipelineWorker.h"
#include "tests/support/PollUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds ShortDeadline{500};
// Far beyond the deadline, so a shutdown that waits for the stuck
// pipeline shows, while a broken test still ends.
constexpr std::chrono::seconds StuckFor{30};

// A playing pipeline whose streaming thread is held in a probe until
// released: setting it to NULL waits for that thread.
class StuckPipeline {
public:
    StuckPipeline()
    {
        GError *rawError = nullptr;
        GstElement *element =
            gst_parse_launch("fakesrc is-live=true ! identity name=held ! fakesink name=out", &rawError);
        const GErrorPtr error(rawError);
        if (!element)
            return;
        pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(element)));
        gst_object_set_name(GST_OBJECT(pipeline_.get()), "stuck-pipeline");
        NotePipelineFile(pipeline_.get(), "file:///films/stuck.mp4");
        const GstElementPtr held(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "held"));
        const GstPadPtr pad(gst_element_get_static_pad(held.get(), "src"));
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, &StuckPipeline::hold, this, nullptr);
    }

    ~StuckPipeline()
    {
        release();
        if (pipeline_)
            gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    }

    GstElement *element() const { return pipeline_.get(); }
    GstElementPtr ref() const { return GstElementPtr(GST_ELEMENT(gst_object_ref(pipeline_.get()))); }

    // Plays until the streaming thread is held.
    bool playAndHold()
    {
        if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            return false;
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return holding_; });
    }

    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    static GstPadProbeReturn hold(GstPad *, GstPadProbeInfo *, gpointer data)
    {
        auto *self = static_cast<StuckPipeline *>(data);
        std::unique_lock lock(self->mutex_);
        self->holding_ = true;
        self->changed_.notify_all();
        self->changed_.wait_for(lock, StuckFor, [self] { return self->released_; });
        return GST_PAD_PROBE_OK;
    }

    GstElementPtr pipeline_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool released_ = false;
};

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Where the pipeline is stopped when the program ends: by its worker (a
// graph's last call) or by the teardown (a released graph).
enum class StoppedBy { Worker, Teardown };

struct StuckCase {
    const char *name;
    StoppedBy by;
    const char *reportSays;
};

class StuckShutdown : public ::testing::TestWithParam<StuckCase> {};

TEST_P(StuckShutdown, EndsAtTheDeadlineAndSaysWhatIsStuckThenJoinsOnceFreed)
{
    StuckPipeline stuck;
    ASSERT_TRUE(stuck.element());
    ASSERT_TRUE(stuck.playAndHold());
    PipelineWorker worker;
    if (GetParam().by == StoppedBy::Worker) {
        worker.watch(stuck.element(), "file:///films/stuck.mp4");
        worker.post([pipeline = GstRef<GstElement>::adopt(stuck.ref().release())] {
            gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        });
    } else {
        std::vector<GstElementPtr> elements;
        elements.push_back(stuck.ref());
        TearDownLater(std::move(elements));
    }

    const Clock::time_point start = Clock::now();
    const std::vector<std::string> report = ShutdownMediaTeardown(ShortDeadline);
    const auto took = Clock::now() - start;
    EXPECT_LT(took, StuckFor / 2) << "the shutdown waited for the stuck pipeline";
    EXPECT_GE(took, ShortDeadline - std::chrono::milliseconds(50));
    const std::string text = joined(report);
    EXPECT_NE(std::string::npos, text.find(GetParam().reportSays)) << text;
    EXPECT_NE(std::string::npos, text.find("stuck-pipeline (file:///films/stuck.mp4)")) << text;
    EXPECT_NE(std::string::npos, text.find("changing to NULL")) << text;
    EXPECT_GT(PendingTeardownCount(), 0);

    // Freed, the same pipeline stops and shutdown joins every thread.
    stuck.release();
    EXPECT_EQ("", joined(ShutdownMediaTeardown()));
    EXPECT_EQ(0, PendingTeardownCount());
    EXPECT_EQ(0, BusyPipelineWorkers());
}

INSTANTIATE_TEST_SUITE_P(Stopping, StuckShutdown,
                         ::testing::Values(StuckCase{"ByItsWorker", StoppedBy::Worker, "pipeline worker of "},
                                           StuckCase{"ByTheTeardown", StoppedBy::Teardown, "teardown of "}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MediaShutdown, WithoutStuckPipelinesEverythingIsJoined)
{
    PipelineWorker worker;
    std::atomic<int> ran = 0;
    for (int i = 0; i < 20; ++i)
        worker.post([&ran] { ++ran; });
    GstElementPtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("quiet"))));
    std::vector<GstElementPtr> elements;
    elements.push_back(std::move(pipeline));
    TearDownLater(std::move(elements));

    EXPECT_EQ("", joined(ShutdownMediaTeardown()));
    EXPECT_EQ(20, ran);
    EXPECT_EQ(0, PendingTeardownCount());
}

// The program's own end: stuck, it says so on stderr and exits with 0.
TEST(MediaShutdownDeathTest, ProgramEndsNormallyAndNamesTheStuckPipeline)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StuckPipeline stuck;
            if (!stuck.playAndHold())
                std::exit(3);
            std::vector<GstElementPtr> elements;
            elements.push_back(stuck.ref());
            TearDownLater(std::move(elements));
            EndMediaAtExit(ShortDeadline);
            std::exit(4); // not reached: the stuck pipeline ends the process
        },
        ::testing::ExitedWithCode(0), "still stuck:.*teardown of stuck-pipeline.*changing to NULL");
}

} // namespace
