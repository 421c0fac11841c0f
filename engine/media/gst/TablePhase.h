// Where a table of cells is in its round: seeking, landing together,
// playing its stretches, waiting at the stops, looping. TableSession
// changes it in one function only, which logs the change.
#pragma once

enum class TablePhase {
    // No seek yet.
    Idle,
    // Its graphs are being seeked: a batch is open until the event loop
    // runs again.
    Seeking,
    // The cells that sought stand at their targets until every one has
    // landed (StartGate.h).
    Landing,
    // Landing too slowly to afford their run-ups, the cells still on their
    // way land on the key frames before their targets.
    LandingOnKeyFrames,
    // The cells play their stretches.
    Playing,
    // A cell waits at its stop, where the next cell begins, for the loop.
    AtTheStops,
    // A stop the time line passed long ago was let go: the loop it waited
    // for did not come, and the cells play on until the next seek.
    StopsLetGo,
    // The batch's end hands each pipeline on to the next cell.
    Looping,
};

const char *TablePhaseName(TablePhase phase);
