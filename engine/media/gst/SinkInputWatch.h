// One watch on a sink's input pad. Several rules care about what reaches a
// sink (the stop a table's cell waits at, late key frames, the end of the
// picture, the mailbox's flush, the lateness reports while a line stands);
// each once added a probe of its own and kept its own copy of the segment
// and of what the flushes reset. Here one probe follows the segment, where
// the last buffer ended and the flushes, and hands each buffer and event to
// the rules registered on it, in the order registered. A rule that holds
// the input (PlaybackHold) gets the one blocking probe, only while it holds:
// GStreamer asks blocking probes before the others and lets their buffer go
// itself on a flush or when the pad is deactivated.
//
// Threads: buffers, serialized events and the upstream lateness reports
// come on the pad's streaming thread; a seek's flushes on the seeking
// thread. The watch's own record is under its mutex; rules are called
// without it, each keeping what it shares with other threads under a lock
// of its own.
#pragma once

#include "engine/media/gst/GstPtr.h"

#include <gst/gst.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// What the input has seen, as the rules read it.
struct SinkInputSeen {
    // The last segment (format undefined before the first).
    GstSegment segment;
    // Stream time at which the last buffer that went through ended; none
    // after a flush.
    GstClockTime lastEnd = GST_CLOCK_TIME_NONE;
    // The buffer at hand: its start and end in stream time, none when it
    // carries no time stamp or falls outside the segment.
    GstClockTime start = GST_CLOCK_TIME_NONE;
    GstClockTime end = GST_CLOCK_TIME_NONE;

    SinkInputSeen() { gst_segment_init(&segment, GST_FORMAT_UNDEFINED); }
};

class SinkInputRule {
public:
    virtual ~SinkInputRule() = default;
    // A buffer on its way into the sink, after any hold let it go; `seen`
    // still says where the buffer before it ended.
    virtual void buffer(GstPad *, GstBuffer *, const SinkInputSeen &) {}
    // A downstream event, flushes included, once the watch took it in.
    virtual void event(GstPad *, GstEvent *, const SinkInputSeen &) {}
    // An event going upstream (a lateness report): whether it stays here.
    virtual bool keepsUpstream(GstEvent *) { return false; }
};

class SinkInputWatch {
public:
    // Watches the "sink" pad of `sink` for as long as the pad lives; a
    // watch without a pad (no sink) sees nothing.
    explicit SinkInputWatch(GstElement *sink);
    ~SinkInputWatch();

    SinkInputWatch(const SinkInputWatch &) = delete;
    SinkInputWatch &operator=(const SinkInputWatch &) = delete;

    // Adds a rule after those already there; any thread.
    void add(std::shared_ptr<SinkInputRule> rule);

    // Asked of every buffer before anything else while a hold is on:
    // whether it waits at the pad (until release or a flush).
    using Holds = std::function<bool(GstPad *, GstBuffer *, const SinkInputSeen &)>;
    // Puts the blocking probe in place (first letting go of one in place);
    // release() takes it away, which lets a waiting buffer go. Any thread
    // but the pad's streaming thread.
    void hold(Holds holds);
    void release();

    // Whether the watch has a pad.
    bool watches() const { return pad_ != nullptr; }
    GstPad *pad() const { return pad_.get(); }

    struct Shared;

private:
    GstPadPtr pad_;
    std::shared_ptr<Shared> shared_;
    // The blocking probe's id, 0 while none; guarded by holding_.
    std::mutex holding_;
    gulong holdProbe_ = 0;
};
