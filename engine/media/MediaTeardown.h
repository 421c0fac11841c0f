// Where pipelines end. Setting a playing pipeline to NULL joins its
// streaming threads and can take a while, so it happens on a background
// thread: the GUI thread only hands the elements over. The thread runs while
// there is work and ends when the queue is empty.
#pragma once

#include "engine/media/GstPtr.h"

#include <vector>

// Sets each element to NULL, in order, and drops the references. The first
// is normally the pipeline; later ones are elements it may not have taken in.
void TearDownLater(std::vector<GstElementPtr> elements);

// Waits until everything handed over is torn down and the teardown thread
// has ended. Call before the process exits (after the last graph has been
// released), so no GStreamer thread outlives the program's objects; the
// teardown starts again on the next hand-over.
void ShutdownMediaTeardown();

// Element groups handed over and not yet torn down.
int PendingTeardownCount();
