// A table's cells seeked together (the opening, a rewind, a click on the
// progress bar) each land on their moment after a run-up from the key frame
// before it, on a busy machine some seconds after others. Their time line
// starts once every one of them has landed: none starts behind the others
// only to skip its pictures to the next key frame to catch up. Until then
// each shows the picture it landed on and reports its target as its
// position. One that has not landed within a limit (a machine far too
// slow for the film) holds the others no longer; it catches up as it can.
// A table whose cells land too slowly to afford their run-ups lands the
// rest on the key frames before their targets (LandingPace.h).
//
// Part of a table session (TableSession.h), which looks at it on its timer.
// GUI thread.
#pragma once

#include <chrono>
#include <vector>

class PlaybinPipeline;

class StartGate {
public:
    using Clock = std::chrono::steady_clock;

    // What a look at the gate found.
    struct Look {
        // The cells still on their way were sent to land on key frames.
        bool turnedToKeyFrames = false;
        // Cells waiting together were started.
        bool started = false;
    };

    // Starts the pipelines together, each standing at its target (see
    // PlaybinPipeline::standAtTarget), once all have landed. A pipeline that
    // stops standing meanwhile (a newer seek, a pause) is left out.
    void startTogether(std::vector<PlaybinPipeline *> pipelines, Clock::time_point now);

    // Starts those that have all landed or waited long enough; sends those
    // too slow for their run-ups to land on key frames.
    Look look(Clock::time_point now);

    // A pipeline going away is no longer waited for.
    void leave(const PlaybinPipeline &pipeline);

    // Cells still wait to start.
    bool open() const { return !gates_.empty(); }

private:
    // The cells of one batch: a newer batch may open its gate while an
    // older one waits still (cells it did not seek).
    struct Batch {
        std::vector<PlaybinPipeline *> waiting;
        Clock::time_point startedAt;
        bool onKeyFrames = false;
    };

    static void startAll(const Batch &batch);

    std::vector<Batch> gates_;
};
