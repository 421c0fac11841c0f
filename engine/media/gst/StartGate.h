// A table's cells seeked together (the opening, a rewind, a click on the
// progress bar) each land on their moment after a run-up from the key frame
// before it, on a busy machine some seconds after others. Their time line
// starts once every one of them has landed: none starts behind the others
// only to skip its pictures to the next key frame to catch up. Until then
// each shows the picture it landed on and reports its target as its
// position. One that has not landed within a limit (a machine far too
// slow for the film) holds the others no longer; it catches up as it can.
// GUI thread.
#pragma once

#include <vector>

class PlaybinPipeline;

// Starts the pipelines together, each standing at its target (see
// PlaybinPipeline::standAtTarget), once all have landed. A pipeline that
// stops standing meanwhile (a newer seek, a pause) is left out.
void StartTogether(std::vector<PlaybinPipeline *> pipelines);

// A pipeline going away is no longer waited for.
void LeaveStartGate(PlaybinPipeline &pipeline);
