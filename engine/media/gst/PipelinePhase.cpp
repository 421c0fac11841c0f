#include "engine/media/gst/PipelinePhase.h"

const char *PhaseName(PipelinePhase phase)
{
    switch (phase) {
    case PipelinePhase::Empty:
        return "empty";
    case PipelinePhase::Seeking:
        return "seeking";
    case PipelinePhase::Landed:
        return "landed";
    case PipelinePhase::DataEnded:
        return "data ended";
    case PipelinePhase::DataEndedWhileSeeking:
        return "data ended while seeking";
    case PipelinePhase::Parked:
        return "parked";
    case PipelinePhase::Retried:
        return "retried";
    }
    return "?";
}

const char *LineName(PipelineLine line)
{
    switch (line) {
    case PipelineLine::Paused:
        return "paused";
    case PipelineLine::Playing:
        return "playing";
    case PipelineLine::Standing:
        return "standing";
    }
    return "?";
}
