// Where a pipeline's blocking calls run. A flushing seek or a state change
// waits for the streaming threads and the sound server (tens of
// milliseconds each, and a table makes 36 at once), so they run in order on
// a thread of the pipeline's own instead of the GUI thread. The thread runs
// while there is work and ends when its queue is empty.
//
// A command that a newer one makes pointless is dropped while it still
// waits: quick clicks on the progress bar, a speed slider dragged over a
// table, Play and Pause pressed in a burst, or a graph released before its
// queue ran dry then cost one job each, not one per click.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PipelineWorker {
public:
    using Job = std::function<void()>;

    // What a job does, for deciding which newer job supersedes it.
    enum class Kind {
        Ordered, // always runs
        Seek,    // superseded by a newer seek
        State,   // superseded by a newer state change
        Final,   // supersedes everything still waiting (the teardown)
    };

    PipelineWorker();
    // Jobs already posted still run, in order.
    ~PipelineWorker();

    PipelineWorker(const PipelineWorker &) = delete;
    PipelineWorker &operator=(const PipelineWorker &) = delete;

    // Names the pipeline the jobs work on and the file it plays, for the
    // report of a worker that does not finish. Keeps no reference.
    void watch(GstElement *pipeline, const char *uri);

    // Runs job after every job posted before it that is still to run: a
    // waiting job of the same kind (Seek, State) is dropped first, and a
    // Final job drops every waiting one. A job that has started is never
    // interrupted. Any thread.
    void post(Job job, Kind kind = Kind::Ordered);

    // The jobs waiting now and posted from now on start once the GUI
    // thread's event loop runs again, or after `atMost` without one; a Final
    // job starts them at once. The window opens a table's cells one after
    // another without returning to its loop, and their prerolls, started
    // at once, would take the processors from it meanwhile. GUI thread.
    void startAfterEventLoop(std::chrono::milliseconds atMost);

    struct Queue; // the jobs and their thread's state, in the .cpp

private:
    std::shared_ptr<Queue> queue_;
};

// Waits until every job posted to any worker has run and its thread is done
// with it, or until `until`; whether they all were done.
bool WaitForPipelineWorkers(std::chrono::steady_clock::time_point until);

// Workers with jobs still to run.
int BusyPipelineWorkers();

// One line for each worker with jobs still to run: its pipeline and how
// long its current job has been running.
std::vector<std::string> DescribeBusyPipelineWorkers();
