// Graphs seeked together share one time line. A table's cells are seeked
// in one go by the loop, the rewind and a click on the progress bar, and
// while the table opens, one after another as each cell is built: every
// seek made before the GUI thread's event loop runs again starts its
// graph's time line at the same moment, that of the first of them (or, for
// a table whose cells all seek, the moment the last has landed: StartGate.h).
// A cell whose seek came a little later catches up by dropping the frames it
// is late for, and from then on the cells keep their offsets exactly.
#pragma once

#include <gst/gst.h>

#include <functional>

// Now on the system clock, which every graph runs on.
GstClockTime SystemClockNow();

// The moment on the system clock the time line of a seek made now starts.
// GUI thread.
GstClockTime SharedSeekStart();

// Runs work once the seeks made now are all made (when the event loop runs
// again), still on their shared time line; at once when there is no event
// loop. GUI thread.
void AtSeekBatchEnd(std::function<void()> work);
