// Graphs come and go without leaving threads behind: 36 running graphs,
// released as the program releases them, return the process to the threads
// it had; the frame mailbox tells the window once per empty slot.
#include "engine/PlayerState.h"
#include "engine/ReleaseAtExit.h"
#include "engine/media/com/GstFilterGraph.h"
#include "engine/media/gst/MediaTeardown.h"
#include "engine/media/video/FrameMailbox.h"
#include "tests/media/GraphTestKit.h"

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Threads that finish their work end at once, but an idle pooled thread may
// linger for GLib's idle time (15 s) before it goes.
constexpr std::chrono::seconds ThreadsSettle{60};

TestGraph runningGraph(const QString &path, QWidget *panel, int cell)
{
    TestGraph g = CreateTestGraph();
    EXPECT_EQ(S_OK, RenderPath(g.graph.get(), path));
    g.window->put_Owner(panel);
    g.window->SetWindowPosition((cell % 6) * 100, (cell / 6) * 80, 96, 72);
    EXPECT_GE(g.control->Run(), 0);
    return g;
}

class GraphLifetime : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = ClipPath(H264AacMp4Recipe());
        ASSERT_FALSE(path.isEmpty());
        panel.resize(600, 480);
        panel.show();
        // One graph first, so that threads made once per process (GLib's
        // pool spawner, the sound server's connection helpers ...) are
        // already there when the baseline is taken.
        {
            TestGraph warmUp = runningGraph(path, &panel, 0);
            ASSERT_TRUE(PollUntil([&] { return PositionSeconds(warmUp.seek.get()) > 0.2; }));
        }
        ShutdownMediaTeardown();
        PollUntil([] { return false; }, std::chrono::milliseconds(300));
        baseline = threadCount();
    }

    void expectBackToBaseline()
    {
        ShutdownMediaTeardown();
        EXPECT_EQ(0, PendingTeardownCount());
        EXPECT_EQ(0, LiveFilterGraphCount());
        EXPECT_TRUE(PollUntil([&] { return threadCount() <= baseline; }, ThreadsSettle))
            << "threads now " << threadCount() << ", before " << baseline;
    }

    QString path;
    QWidget panel;
    int baseline = 0;
};

TEST_F(GraphLifetime, ThirtySixRunningGraphsLeaveNoThreadBehind)
{
    std::vector<TestGraph> graphs;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < MAX_CELLS; ++i) {
        graphs.push_back(runningGraph(path, &panel, i));
        ASSERT_FALSE(HasFailure()) << "graph " << i;
    }
    std::printf("[ figures  ] %d graphs rendered and running after %.3f s\n", MAX_CELLS,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ASSERT_TRUE(PollUntil([&] { return PositionSeconds(graphs.back().seek.get()) > 0.2; }));
    std::printf("[ figures  ] threads: %d before, %d with %d graphs\n", baseline, threadCount(), MAX_CELLS);
    EXPECT_EQ(MAX_CELLS, LiveFilterGraphCount());

    for (TestGraph &g : graphs) {
        g.control->Stop();
        g.release();
    }
    expectBackToBaseline();
}

TEST_F(GraphLifetime, ReleaseAtExitEndsEveryGraphsThreads)
{
    PlayerState &s = player;
    s.ITEMS = 4;
    for (int i = 0; i < s.ITEMS; ++i) {
        // The player state takes the references over, as a table does.
        TestGraph g = runningGraph(path, &panel, i);
        s.pGraph[i] = g.graph.detach();
        s.pControl[i] = g.control.detach();
        s.pEvent[i] = g.event.detach();
        s.g_pSeek[i] = g.seek.detach();
        s.pVidWin[i] = g.window.detach();
    }
    s.OPENED = true;
    ReleaseGraphsAtExit();
    EXPECT_FALSE(s.OPENED);
    s.ITEMS = 0;
    expectBackToBaseline();
}

GstSamplePtr MailboxFrame(GstClockTime pts)
{
    GstBuffer *buffer = gst_buffer_new();
    GST_BUFFER_PTS(buffer) = pts;
    GstSample *sample = gst_sample_new(buffer, nullptr, nullptr, nullptr);
    gst_buffer_unref(buffer);
    return GstSamplePtr(sample);
}

TEST(FrameMailbox, TellsOncePerEmptySlotAndKeepsTheNewest)
{
    FrameMailbox mailbox;
    const auto frame = MailboxFrame;

    mailbox.put(frame(1)); // nobody listens yet
    int told = 0;
    mailbox.setNotify([&told] { ++told; });
    EXPECT_EQ(1, told); // the waiting frame is announced

    mailbox.put(frame(2));
    mailbox.put(frame(3));
    EXPECT_EQ(1, told); // the slot was full: no second notice
    GstSamplePtr taken = mailbox.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(3u, GST_BUFFER_PTS(gst_sample_get_buffer(taken.get())));
    EXPECT_FALSE(mailbox.take());

    mailbox.put(frame(4));
    EXPECT_EQ(2, told);
    mailbox.setNotify({});
    mailbox.take();
    mailbox.put(frame(5));
    EXPECT_EQ(2, told);
}

// Frames made before a seek (still on their way, or from a pipeline handed
// to another window before it seeks) are not shown; those from after the
// seek's flush are. A seek that could not be made opens the mailbox again.
// The mailbox reads how far the seek has come from its pipeline's seek
// generation.
TEST(FrameMailbox, RefusesFramesFromBeforeASeekUntilItsFlush)
{
    FrameMailbox mailbox;
    const auto seeks = std::make_shared<SeekGeneration>();
    mailbox.followSeeks(seeks);
    int told = 0;
    mailbox.setNotify([&told] { ++told; });
    mailbox.put(MailboxFrame(1));
    EXPECT_EQ(1u, mailbox.awaitSeek()) << "a window handed the pipeline waits for its next seek";
    EXPECT_EQ(1u, mailbox.awaitSeek()) << "the seek closes it again, for the same generation, as it is asked";
    const guint64 seek = seeks->ask(1);
    EXPECT_FALSE(mailbox.take()); // the waiting frame went
    mailbox.put(MailboxFrame(2));
    seeks->flushReached(); // a flush of an older seek, before this one goes out
    mailbox.put(MailboxFrame(3));
    EXPECT_FALSE(mailbox.take());
    seeks->sending(seek);
    mailbox.put(MailboxFrame(3)); // the flush has not reached the sink yet
    EXPECT_FALSE(mailbox.take());
    EXPECT_EQ(1, told);

    seeks->flushReached();
    mailbox.put(MailboxFrame(4));
    GstSamplePtr taken = mailbox.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(4u, GST_BUFFER_PTS(gst_sample_get_buffer(taken.get())));
    EXPECT_EQ(2, told);
    seeks->made(seek, false);

    mailbox.awaitSeek();
    const guint64 failing = seeks->ask(2);
    mailbox.put(MailboxFrame(5));
    EXPECT_FALSE(mailbox.take());
    seeks->made(failing, true);
    mailbox.put(MailboxFrame(6));
    taken = mailbox.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(6u, GST_BUFFER_PTS(gst_sample_get_buffer(taken.get())));
}

} // namespace
