// Where a pipeline's blocking calls run. A flushing seek or a state change
// waits for the streaming threads and the sound server (tens of
// milliseconds each, and a table makes 36 at once), so they run in order on
// a thread of the pipeline's own instead of the GUI thread. The thread runs
// while there is work and ends when its queue is empty.
#pragma once

#include <functional>
#include <memory>

class PipelineWorker {
public:
    using Job = std::function<void()>;

    PipelineWorker();
    // Jobs already posted still run, in order.
    ~PipelineWorker();

    PipelineWorker(const PipelineWorker &) = delete;
    PipelineWorker &operator=(const PipelineWorker &) = delete;

    // Runs job after every job posted before it. Any thread.
    void post(Job job);

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

// Waits until every job posted to any worker has run and its thread is done
// with it.
void WaitForPipelineWorkers();

// Workers with jobs still to run.
int BusyPipelineWorkers();
