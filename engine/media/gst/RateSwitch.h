// Changing the speed of a playing graph without a seek. A flushing seek
// from where the film stands makes every decoder start again from the key
// frame before it, which stalls a table of 36 cells for seconds. GStreamer's
// instant rate change does not fit this graph: scaletempo reads its speed
// from segments only, so the sound sink applies the change by resampling
// and the pitch moves with the rate.
//
// Instead, each stream goes on under a new segment. The change names one
// line: the moment on the pipeline's running time it is made and where the
// film stands then. At the next buffer passing each watched pad (the
// decoders' inputs, and what leaves the queues that hold decoded data:
// playbin's queue of scaled pictures, and scaletempo's input right after
// the queue of sound) the segment takes the new rate on that line, so
// what is already decoded switches at once as well. Running time and stream time stay
// continuous, and every element downstream of a decoder (its lateness
// handling, the key-frame skip rule, the sinks, scaletempo) reads the same
// segment. A change asked for before an input has switched replaces the
// waiting one there; a seek drops it, as it carries the rate itself.
#pragma once

#include <gst/gst.h>

#include <memory>

// Where a new rate starts.
struct RateLine {
    // Where the film stands at the change, in stream time.
    gint64 streamNs = 0;
    // The pipeline's running time at the change.
    GstClockTime runningNs = 0;
    double rate = 1.0;
};

// The segment that carries `segment` on along `line` into `out`, for a
// stream whose next buffer starts at nextNs (GST_CLOCK_TIME_NONE: not
// known). False when the segment cannot carry it (not in time, played
// backwards, or ended before the line); `out` is then untouched.
bool SegmentAlongLine(const GstSegment &segment, const RateLine &line, GstClockTime nextNs, GstSegment &out);

class RateSwitch {
public:
    RateSwitch();
    ~RateSwitch();

    RateSwitch(const RateSwitch &) = delete;
    RateSwitch &operator=(const RateSwitch &) = delete;

    // Follows the stream passing pad. Any thread.
    void watchInput(GstPad *pad);
    // Watches the input of every decoder the bin plugs in, at any depth,
    // and the output of its queue of scaled pictures. The bin's signal keeps
    // `self` alive.
    static void watchDecoders(GstElement *bin, const std::shared_ptr<RateSwitch> &self);
    // From now on each watched input switches to line at its next buffer.
    void request(const RateLine &line);
    // A seek with the rate is on its way: no input switches any more.
    void clear();
    // Whether an input has not switched to the last line yet (and no flush
    // has dropped it).
    bool pending() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
