// A table of many cells can ask more decoding of a few cores than they can
// give. Each decoder already leaves out pictures that nothing refers to when
// they come late; a cell that still falls far behind its time line would
// decode reference pictures only for its sink to throw them away late. Such
// a cell instead skips its decoder's input to the next key frame, which
// comes ahead of its time, so what is decoded from there on is shown.
// Every cell follows the same rule, so the load is shed evenly.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <memory>

// The rule for one decoder's input pictures, in their order.
class CatchUpRule {
public:
    // How late a picture may come to the decoder and still be decoded.
    static constexpr GstClockTimeDiff FarBehindNs = 250 * GST_MSECOND;
    // The same after a start or a seek, until a picture comes in time: the
    // time line starts at the seek, while the decoder first has to work its
    // way from a key frame to the seek's target.
    static constexpr GstClockTimeDiff SettlingNs = GST_SECOND;

    // Whether to decode this picture: lateNs is how long ago it was due on
    // screen (negative: still ahead), keyFrame whether it needs no earlier
    // picture.
    bool decode(GstClockTimeDiff lateNs, bool keyFrame);

    // Whether the input is being skipped to the next key frame.
    bool skipping() const { return skipping_; }

    // After a flush: the next picture starts afresh.
    void reset()
    {
        skipping_ = false;
        settling_ = true;
    }

private:
    bool skipping_ = false;
    bool settling_ = true;
};

// Watches the input of a video decoder of a playing graph (the top-level
// bin it is in) and applies the rule; the watch goes with the decoder's
// sink pad. `skipping` follows the
// rule's state, for the graph: a graph paused while its input skips would
// preroll on the next key frame, ahead of where it stands.
void SkipToKeyFramesWhenFarBehind(GstElement *decoder, GstElement *graph, std::shared_ptr<std::atomic<bool>> skipping);
