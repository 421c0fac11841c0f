// How late a picture may be, and how far a picture may stand from a moment,
// at each place that judges it: the decoder's input, the sink, the window.
// One home, each with the figure that set it; MEDIA.md lists them with the
// others.
#pragma once

#include <gst/gst.h>

namespace picture_timing {

// How late a picture may come to the decoder and still be decoded; later,
// the decoder skips to the next key frame (LateFrameSkipper.h). A quarter
// of a second: about the lag of a 6 x 6 table's slowest cells on two cores
// that still keep up by leaving out pictures nothing refers to.
inline constexpr GstClockTimeDiff DecodeFarBehindNs = 250 * GST_MSECOND;
// The same after a start or a seek, until a picture comes in time: the
// decoder may still catch up with what the seek's run-up cost.
inline constexpr GstClockTimeDiff DecodeSettlingNs = GST_SECOND;

// The sink still reports lateness, so a late decoder leaves out the
// pictures nothing refers to. Only a frame more than two seconds late,
// further from the moment due than most films' key frames are apart, is
// dropped by the sink (a key frame that late is still shown, see
// ShowKeyFramesTooLateForTheSink). (At one second, a 1080p table on two
// cores dropped a third of the frames it had decoded: a frame that enters a
// decoder in time leaves it after the frames it is reordered behind, each
// of them slow on cores shared by 36 decoders.)
inline constexpr GstClockTimeDiff SinkMaxLatenessNs = 2 * GST_SECOND;

// A graph prerolls on the first picture after a seek. When that picture
// stands further than this past the seek's moment (the decoder left out
// what came between), it is not shown now while the graph runs: the sink
// renders it again when its time comes.
inline constexpr GstClockTimeDiff PrerollReachNs = 500 * GST_MSECOND;

// The video may end this much before the film and still count as its end
// (the sound, or the container's reckoning, may run a little longer).
inline constexpr GstClockTime VideoEndSlackNs = 500 * GST_MSECOND;

// Closer than this to a seek's moment, the picture a window holds stands
// for the moment well enough until the seek's own comes (a rate change, a
// nudge).
inline constexpr GstClockTimeDiff WindowNearNs = 500 * GST_MSECOND;

} // namespace picture_timing
