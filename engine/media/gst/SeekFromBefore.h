// Exact seeks in streams whose demuxer lands after the moment asked. An MPEG
// program stream has no index: its demuxer guesses where a moment lies in
// the file from the byte rate and lands 0.5 to 1.3 s after it, so a seek to
// a cell's offset would show a later picture. Its seeks go a margin before
// the moment instead, and the segment every decoder then gets starts at the
// moment itself: the decoders decode what comes before (their references)
// but pass on nothing of it, so the first picture and sound that reach the
// sinks are the moment's, on a segment that says so, exactly as an exact
// seek that landed in time.
#pragma once

#include <gst/gst.h>

#include <memory>

struct LandingWatch;

class SeekFromBefore {
public:
    // Watches the decoders the bin plugs in from now on, for as long as
    // the bin lives.
    explicit SeekFromBefore(GstElement *bin);

    // Whether the prerolled bin reads a stream whose seeks land late.
    static bool Needed(GstElement *bin);

    // Where an exact seek to targetNs (the streams' time) goes: a margin
    // before it, not before the stream's start. The segments of the seek
    // with this seqnum start at targetNs.
    gint64 seekFrom(guint32 seqnum, gint64 targetNs);

private:
    std::shared_ptr<LandingWatch> watch_;
};
