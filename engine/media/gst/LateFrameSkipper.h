// A table of many cells can ask more decoding of a few cores than they can
// give. Each decoder already leaves out pictures that nothing refers to when
// they come late; a cell that still falls far behind its time line would
// decode reference pictures only for its sink to throw them away late. Such
// a cell instead skips its decoder's input to the next key frame that can
// still be shown in time, so what is decoded from there on is shown. Every
// cell follows the same rule, so the load is shed evenly, and a cell stands
// still at most until that key frame's moment: one key-frame interval.
//
// The rule never skips the picture a seek lands on: the first picture of a
// new segment is always decoded, so a seek shows its own moment and never a
// later key frame (the time line starts at the seek, while the decoder first
// has to work its way up from the key frame before it). Only a run-up so
// slow that its target is due more than a second ago when it is still on
// its way (a table far too heavy for the machine) goes on to the next key
// frame instead: the target would come later still once decoded, and a
// cell could spend all its share on run-ups that show little or nothing.
//
// A segment that ends where it starts (a seek past the end of the picture of
// a film whose sound goes on) shows no picture at all: nothing of it is
// decoded, so the stream's end reaches the sink at once.
#pragma once

#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PictureTimings.h"
#include "engine/media/gst/SinkInputWatch.h"

#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <memory>

// The rule for one decoder's input pictures, in their order.
class CatchUpRule {
public:
    // How late a picture may come to the decoder and still be decoded; the
    // same after a start or a seek, until a picture comes in time.
    static constexpr GstClockTimeDiff FarBehindNs = picture_timing::DecodeFarBehindNs;
    static constexpr GstClockTimeDiff SettlingNs = picture_timing::DecodeSettlingNs;

    struct Picture {
        // How long ago it was due on screen (negative: still ahead); 0 when
        // that cannot be told.
        GstClockTimeDiff lateNs = 0;
        // Needs no earlier picture.
        bool keyFrame = false;
        // Falls inside the segment being played: a seek's run-up from the
        // key frame before its target does not, and is decoded while the
        // target can still be shown.
        bool inSegment = true;
        // Outside the segment: how long ago the segment's first moment (the
        // seek's target) was due on screen; 0 when that cannot be told.
        GstClockTimeDiff targetLateNs = 0;
        // Its presentation time, or GST_CLOCK_TIME_NONE.
        GstClockTime pts = GST_CLOCK_TIME_NONE;
        // The segment ends where it starts: no picture of it is ever shown
        // (a seek past the end of the picture in a film whose sound goes on).
        bool segmentEmpty = false;
    };

    // Whether to decode this picture.
    bool decode(const Picture &picture);

    // Whether the input is being skipped to the next key frame.
    bool skipping() const { return skipping_; }

    // After a flush: the next picture starts afresh.
    void reset()
    {
        skipping_ = false;
        settling_ = true;
        landed_ = false;
        resumedAt_ = GST_CLOCK_TIME_NONE;
    }

private:
    bool skipping_ = false;
    bool settling_ = true;
    // A picture of the segment has been decoded since the last flush.
    bool landed_ = false;
    // The key frame a skip ended on: pictures that follow it in the stream
    // but come before it on screen (open-GOP leading pictures) refer to
    // pictures that were skipped, and would come out broken.
    GstClockTime resumedAt_ = GST_CLOCK_TIME_NONE;
};

// What a graph and the rule on its decoders' input tell each other.
struct CatchUpState {
    // The input skips to the next key frame now (the rule tells the graph:
    // a graph paused while its input skips would preroll on that key frame,
    // ahead of where it stands).
    std::atomic<bool> skipping{false};
    // The graph's time line stands, waiting to start (the graph tells the
    // rule): no picture is late, however long ago its seek started.
    std::atomic<bool> lineStands{false};
    // The segment the decoder is given holds no picture (the rule tells the
    // graph): its seek went past the end of the picture of a film whose
    // sound goes on.
    std::atomic<bool> segmentEmpty{false};
};

// Watches the input of a video decoder of a playing graph (the top-level
// bin it is in) and applies the rule; the watch goes with the decoder's
// sink pad.
void SkipToKeyFramesWhenFarBehind(GstElement *decoder, GstElement *graph, std::shared_ptr<CatchUpState> state);

// A picture that reaches the sink while the time line stands is late only
// by the wait. The sink's report of that lateness (a QoS event) would have
// the elements before it drop the pictures after it as late too, for about
// twice as long as the wait: it does not go upstream while the line stands.
// A rule of the sink's input watch.
void KeepLatenessReportsWhileLineStands(SinkInputWatch &input, std::shared_ptr<CatchUpState> state);

// A key frame that reaches the sink later than the sink still shows a
// picture (`sinkMaxLatenessNs`) would be dropped there. That happens to a
// cell far behind: its input skips to the next key frame, which comes late
// by its own decoding, and while each key frame is dropped the cell stands
// still until one comes in time. Such a key frame is handed to `show` at
// once instead (the sink then drops it): it is nearer its moment than the
// picture the cell shows, and its decoding is paid for already. Pictures
// that need others are left to the sink; nothing is shown while the graph's
// time line stands, nor while it is not playing. `show` runs on the
// streaming thread. A rule of the sink's input watch.
void ShowKeyFramesTooLateForTheSink(SinkInputWatch &input, GstElement *graph, GstClockTimeDiff sinkMaxLatenessNs,
                                    std::shared_ptr<CatchUpState> state, std::function<void(GstSamplePtr)> show);
