// A worker told to start after the event loop runs nothing while the GUI
// thread is still busy (a table opening its cells one after another), runs
// its jobs in order once the loop turns, and never waits for good: without
// a loop it starts after its time limit, and its teardown starts it at once.
#include "engine/media/gst/PipelineWorker.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The order the jobs ran in, from the worker's thread.
struct Ran {
    std::mutex mutex;
    std::vector<int> jobs;
    std::atomic<int> count{0};

    PipelineWorker::Job job(int n)
    {
        return [this, n] {
            std::lock_guard lock(mutex);
            jobs.push_back(n);
            ++count;
        };
    }
};

// Waits on this thread, without running the event loop, until `count` jobs
// ran or `limit` passed; how long it took.
Clock::duration waitWithoutLoop(const Ran &ran, int count, Clock::duration limit)
{
    const Clock::time_point start = Clock::now();
    while (ran.count < count && Clock::now() - start < limit)
        std::this_thread::sleep_for(2ms);
    return Clock::now() - start;
}

constexpr std::chrono::milliseconds Limit{400};

// A worker told to wait for the loop, with its first job posted.
class PipelineWorkerStart : public ::testing::Test {
protected:
    void waitingWith(std::chrono::milliseconds atMost)
    {
        worker.startAfterEventLoop(atMost);
        worker.post(ran.job(1));
    }
    // No turn asked for is left to the next case.
    void TearDown() override { QCoreApplication::processEvents(); }

    Ran ran;
    PipelineWorker worker;
};

TEST_F(PipelineWorkerStart, WaitsForTheEventLoopThenRunsInOrder)
{
    waitingWith(10s);
    worker.post(ran.job(2), PipelineWorker::Kind::State);
    worker.post(ran.job(3), PipelineWorker::Kind::Seek);
    // The GUI thread is busy: nothing may run.
    waitWithoutLoop(ran, 1, 150ms);
    EXPECT_EQ(0, ran.count);

    // One turn of the loop starts them, long before the limit.
    const Clock::time_point turned = Clock::now();
    QCoreApplication::processEvents();
    waitWithoutLoop(ran, 3, 5s);
    EXPECT_LT(Clock::now() - turned, 2s);
    std::lock_guard lock(ran.mutex);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ran.jobs);
}

TEST_F(PipelineWorkerStart, WithoutALoopStartsAtTheLimit)
{
    waitingWith(Limit);
    const Clock::duration took = waitWithoutLoop(ran, 1, 10s);
    EXPECT_EQ(1, ran.count);
    EXPECT_GE(took, Limit - 50ms);
    EXPECT_LT(took, Limit + 2s);
}

TEST_F(PipelineWorkerStart, TheTeardownStartsAtOnce)
{
    waitingWith(10s);
    worker.post(ran.job(2), PipelineWorker::Kind::Final);
    EXPECT_LT(waitWithoutLoop(ran, 1, 5s), 2s);
    std::lock_guard lock(ran.mutex);
    // The final job drops what still waited, as always.
    EXPECT_EQ((std::vector<int>{2}), ran.jobs);
}

TEST_F(PipelineWorkerStart, AWorkerNotToldToWaitRunsAtOnce)
{
    worker.post(ran.job(1));
    EXPECT_LT(waitWithoutLoop(ran, 1, 5s), 2s);
    EXPECT_EQ(1, ran.count);
}

TEST_F(PipelineWorkerStart, EveryWorkerWaitingForOneTurnStartsWithIt)
{
    std::vector<std::unique_ptr<PipelineWorker>> workers;
    for (int i = 0; i < 36; ++i) {
        workers.push_back(std::make_unique<PipelineWorker>());
        workers.back()->startAfterEventLoop(10s);
        workers.back()->post(ran.job(i));
    }
    waitWithoutLoop(ran, 1, 100ms);
    EXPECT_EQ(0, ran.count);
    QCoreApplication::processEvents();
    EXPECT_LT(waitWithoutLoop(ran, 36, 5s), 2s);
    EXPECT_EQ(36, ran.count);
}

} // namespace
