// Where pipelines end. Setting a playing pipeline to NULL joins its
// streaming threads and can take a while, so it happens on a background
// thread: the GUI thread only hands the elements over. The thread runs while
// there is work and ends when the queue is empty.
#pragma once

#include "engine/media/gst/GstPtr.h"

#include <chrono>
#include <string>
#include <vector>

// Sets each element to NULL, in order, and drops the references. The first
// is normally the pipeline; later ones are elements it may not have taken in.
void TearDownLater(std::vector<GstElementPtr> elements);

// How long the end of the program waits for its pipelines: a state change
// that has not ended by then is stuck, not slow.
constexpr std::chrono::milliseconds MediaShutdownDeadline{5000};

// Waits until every pipeline worker has run its jobs and everything handed
// over is torn down and the teardown thread has ended, but no longer than
// `deadline`. Call before the process exits (after the last graph has been
// released), so no GStreamer thread outlives the program's objects; the
// teardown starts again on the next hand-over. Returns what is still stuck
// when the deadline passed, one line each (which pipeline, what state
// change); empty when everything ended.
std::vector<std::string> ShutdownMediaTeardown(std::chrono::milliseconds deadline = MediaShutdownDeadline);

// Element groups handed over and not yet torn down.
int PendingTeardownCount();
