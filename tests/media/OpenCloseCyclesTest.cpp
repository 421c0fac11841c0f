// Opening and closing tables again and again costs nothing that stays:
// after each close, once the background teardown is done, the process holds
// the descriptors and threads it had before (a few either way) and its
// memory does not grow from one close to the next. A leak checker cannot
// see what is lost here, since a pipeline kept alive by a stray reference
// is still reachable; the counts in /proc can. And a desktop's usual limit
// of 1,024 open files takes any number of openings of a full table.
#include "bench/ProcessCounts.h"
#include "engine/PlayerState.h"
#include "engine/media/com/GstFilterGraph.h"
#include "engine/media/gst/MediaTeardown.h"
#include "tests/media/GraphTestKit.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The counts, with GLib's idle pooled threads ended first: they would
// otherwise linger for GLib's idle time (15 s), from this test or an
// earlier one.
ProcessCounts countsNow()
{
    g_thread_pool_stop_unused_threads();
    return CurrentProcessCounts();
}

// The slack the counts are allowed after a close: pooled threads and the
// odd descriptor of a library come and go on their own.
constexpr int CountSlack = 10;
// What the heap holds in use after a close may exceed that after the first
// close by this share, or by this many MB where the share is smaller (a few
// MB come and go between closes; a table kept alive holds far more).
constexpr double MemoryGrowth = 0.10;
constexpr double MemorySlackMegabytes = 8.0;
// Resident memory also counts what the heaps keep free for reuse, which
// grows by fragmentation from close to close without anything kept alive
// (6 x 6: 185, 198, 204 MB resident while 27.9 MB stayed in use), so it
// only has to stay within a wider share; it still catches what the heap
// does not count.
constexpr double ResidentGrowth = 0.25;
// Threads that finish their work end at once; idle pooled threads are
// ended before counting (see countsNow), so the limit is only a loaded
// machine's margin.
constexpr std::chrono::seconds SettleLimit{60};
// The usual limit of open files on a desktop.
constexpr rlim_t DesktopFileLimit = 1024;

class Table {
public:
    Table(const QString &path, QWidget *owner, int graphs)
    {
        for (int i = 0; i < graphs; ++i) {
            TestGraph g = CreateTestGraph();
            if (::testing::Test::HasFatalFailure())
                return;
            EXPECT_EQ(S_OK, RenderPath(g.graph.get(), path)) << "graph " << i;
            g.window->put_Owner(owner);
            g.window->SetWindowPosition((i % 6) * 100, (i / 6) * 80, 96, 72);
            EXPECT_GE(g.control->Run(), 0) << "graph " << i;
            cells_.push_back(std::move(g));
        }
    }

    bool playing()
    {
        return PollUntil([&] {
            for (TestGraph &g : cells_) {
                if (PositionSeconds(g.seek.get()) <= 0.2)
                    return false;
            }
            return true;
        });
    }

    // As the program closes a cell: stop, then let go of every view.
    void close()
    {
        for (TestGraph &g : cells_) {
            g.control->Stop();
            g.release();
        }
        cells_.clear();
    }

private:
    std::vector<TestGraph> cells_;
};

struct CycleCase {
    const char *name;
    int graphs;
    int openings;
};

void PrintTo(const CycleCase &c, std::ostream *out) { *out << c.name; }

class TableCycles : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = ClipPath(H264AacMp4Recipe());
        ASSERT_FALSE(path.isEmpty());
        owner.resize(600, 480);
        owner.show();
        // One table first, so that what a process makes once (GLib's
        // thread pools, the plugin registry, the sound server probe ...) is
        // there before the start is taken.
        openAndClose(1);
        ASSERT_FALSE(HasFailure());
        start = countsNow();
    }

    void openAndClose(int graphs)
    {
        Table table(path, &owner, graphs);
        EXPECT_TRUE(table.playing());
        table.close();
        EXPECT_TRUE(PollUntil([] { return PendingTeardownCount() == 0; }, SettleLimit));
        EXPECT_EQ(0, LiveFilterGraphCount());
    }

    // Whether descriptors and threads come back to `to` (within the slack)
    // before the settle limit.
    bool settled(const ProcessCounts &to)
    {
        return PollUntil(
            [&] {
                const ProcessCounts now = countsNow();
                return now.descriptors <= to.descriptors + CountSlack && now.threads <= to.threads + CountSlack;
            },
            SettleLimit);
    }

    QString path;
    QWidget owner;
    ProcessCounts start;
};

class OpenCloseCycles : public TableCycles, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(OpenCloseCycles, EveryCloseReturnsDescriptorsThreadsAndMemory)
{
    const CycleCase &c = GetParam();
    double allowedHeapMb = 0.0;
    double allowedResidentMb = 0.0;
    for (int opening = 1; opening <= c.openings; ++opening) {
        openAndClose(c.graphs);
        ASSERT_FALSE(HasFailure()) << "opening " << opening;
        const bool back = settled(start);
        const ProcessCounts now = countsNow();
        std::printf("[ figures  ] %s, close %d: %d descriptors, %d threads, %.1f MB resident, %.1f MB heap in use "
                    "(start %d, %d, %.1f MB, %.1f MB)\n",
                    c.name, opening, now.descriptors, now.threads, now.residentMegabytes, now.heapInUseMegabytes,
                    start.descriptors, start.threads, start.residentMegabytes, start.heapInUseMegabytes);
        EXPECT_TRUE(back) << "after close " << opening << ": " << now.descriptors << " descriptors ("
                          << DescriptorKinds().toStdString() << "), " << now.threads << " threads; at the start "
                          << start.descriptors << " and " << start.threads;
        if (opening == 1) {
            allowedHeapMb = now.heapInUseMegabytes +
                            std::max(now.heapInUseMegabytes * MemoryGrowth, MemorySlackMegabytes);
            allowedResidentMb = now.residentMegabytes +
                                std::max(now.residentMegabytes * ResidentGrowth, MemorySlackMegabytes);
        } else {
            EXPECT_LE(now.heapInUseMegabytes, allowedHeapMb) << "heap in use after close " << opening;
#ifndef __SANITIZE_ADDRESS__
            // The sanitizer keeps freed memory resident on purpose.
            EXPECT_LE(now.residentMegabytes, allowedResidentMb) << "resident after close " << opening;
#endif
        }
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, OpenCloseCycles,
                         ::testing::Values(CycleCase{"SingleView", 1, 8}, CycleCase{"Table3x3", 9, 4},
                                           CycleCase{"Table6x6", MAX_CELLS, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// Under the open-file limit of a desktop session a full table opens again
// and again; each graph renders (no "unable to render" for want of a
// descriptor).
TEST_F(TableCycles, FullTablesKeepOpeningUnderADesktopFileLimit)
{
    rlimit limit{};
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
    const rlimit before = limit;
    limit.rlim_cur = std::min(DesktopFileLimit, limit.rlim_max);
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limit));
    constexpr int Openings = 24;
    for (int opening = 1; opening <= Openings && !HasFailure(); ++opening) {
        openAndClose(MAX_CELLS);
        EXPECT_FALSE(HasFailure()) << "opening " << opening << " of " << MAX_CELLS << " graphs; "
                                   << CurrentProcessCounts().descriptors << " descriptors open ("
                                   << DescriptorKinds().toStdString() << ")";
    }
    setrlimit(RLIMIT_NOFILE, &before);
}

} // namespace
