// Graphs seeked together share one time line. A table's cells are seeked
// in one go by the loop, the rewind and a click on the progress bar, and
// while the table opens, one after another as each cell is built: every
// seek made before the GUI thread's event loop runs again starts its
// graph's time line at the same moment, that of the first of them (or, for
// a table whose cells all seek, the moment the last has landed: StartGate.h).
// A cell whose seek came a little later catches up by dropping the frames it
// is late for, and from then on the cells keep their offsets exactly.
//
// Each table session owns the line its pipelines share (TableSession.h);
// the graphs outside any table share one line of their own. GUI thread.
#pragma once

#include <gst/gst.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Now on the system clock, which every graph runs on.
GstClockTime SystemClockNow();

class SharedTimeLine : public std::enable_shared_from_this<SharedTimeLine> {
public:
    // Only shared: the end of a batch is queued with a weak reference.
    static std::shared_ptr<SharedTimeLine> Make();
    // The line of the graphs outside any table.
    static const std::shared_ptr<SharedTimeLine> &OutsideTables();

    SharedTimeLine(const SharedTimeLine &) = delete;
    SharedTimeLine &operator=(const SharedTimeLine &) = delete;

    // The moment on the system clock the time line of a seek made now
    // starts.
    GstClockTime start();

    // Runs work once the seeks made now are all made (when the event loop
    // runs again), still on their shared time line; at once when there is
    // no event loop.
    void atBatchEnd(std::function<void()> work);

private:
    SharedTimeLine() = default;
    void endBatch();

    std::optional<GstClockTime> start_;
    std::vector<std::function<void()>> atEnd_;
};
