// Releases the graphs that are still open when the message loop ends, so no
// streaming thread outlives the program's objects.
#pragma once

#include <chrono>

void ReleaseGraphsAtExit();

// Releases the graphs and waits for their pipelines to end, at most
// `deadline`. When one is stuck (a state change that never returns), says
// on stderr what is stuck and ends the process at once with exit code 0:
// the user asked to quit and the window is gone, so the end is a normal one;
// running the exit handlers instead would free what the stuck threads still
// use.
void EndMediaAtExit(std::chrono::milliseconds deadline);
