// The two things a pipeline's queries depend on, each written down once:
// where its streams are since its last seek (PipelinePhase), and what its
// time line does (PipelineLine). PlaybinPipeline changes each in one
// function only, which logs the change; its queries switch on them instead
// of testing a handful of flags each.
#pragma once

#include <gst/gst.h>

enum class PipelinePhase {
    // No file rendered (or torn down).
    Empty,
    // A seek (or a hand-over on a new time line) has been asked for and has
    // not been seen to land: the position is its target.
    Seeking,
    // Its streams are where its sinks say.
    Landed,
    // The film's data ended after its last seek had landed: the position
    // follows the time line up to the film's end.
    DataEnded,
    // The data ended before the seek was seen to land; the seek still
    // counts as under way.
    DataEndedWhileSeeking,
    // Playback failed: the pipeline waits in READY, the graph follows its
    // time line.
    Parked,
    // Failed once and tried again after its file changed: it plays, but the
    // graph still follows its time line, which it cannot be trusted to keep.
    Retried,
};

enum class PipelineLine {
    // Paused: the running time stands.
    Paused,
    // Playing: the running time goes on with the system clock.
    Playing,
    // Asked to play, but standing at its seek's target until its table
    // starts all its cells together (StartGate.h).
    Standing,
};

const char *PhaseName(PipelinePhase phase);
const char *LineName(PipelineLine line);

// The GStreamer state a line asks the pipeline for.
inline GstState AskedState(PipelineLine line)
{
    return line == PipelineLine::Paused ? GST_STATE_PAUSED : GST_STATE_PLAYING;
}

// Its picture and sound follow the time line, not the sinks: failed.
inline bool FollowsTimeLineOnly(PipelinePhase phase)
{
    return phase == PipelinePhase::Parked || phase == PipelinePhase::Retried;
}

// Its data ended since its last seek.
inline bool DataEnded(PipelinePhase phase)
{
    return phase == PipelinePhase::DataEnded || phase == PipelinePhase::DataEndedWhileSeeking;
}
