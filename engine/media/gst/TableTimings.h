// The times a table of cells keeps to: starting its cells together, waiting
// at the stops for the loop, going on through a hand-over. One home, each
// with the figure that set it; MEDIA.md lists them with the others.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <cstddef>

namespace table_timing {

// How often a table session's timer looks at the cells still landing (the
// start gate): about a frame at 50 frames/s, so a table starts within a
// frame of its last landing.
inline constexpr std::chrono::milliseconds GateCheckEvery{20};
// The longest a table waits for its slowest cell: on two cores a 6 x 6
// table of a 720p film lands in 3 to 7 s.
inline constexpr std::chrono::seconds GateWaitAtMost{10};
// From then on, a table whose cells land so slowly that the rest would
// take longer than GateWaitAtMost cannot afford their run-ups (a 1080p film
// of a high bit rate on two cores: a third of a 6 x 6 table had landed
// after 10 s): the cells still on their way land on the key frame before
// their targets instead.
inline constexpr std::chrono::seconds GateJudgeFrom{2};
// Only a big table shares the processors so thinly among its cells that
// their run-ups take that long; a smaller one waits for exact landings,
// however long a single cell's run-up from a distant key frame takes.
inline constexpr std::size_t BigTable = 16;

// Cells wait at their stops until the loop, which comes once the last cell
// has played its stretch: a monitor's tick and that cell's lag (at most a
// key-frame interval when cores are short, 2 s for the bench's heavy clip)
// after the stop. A stop the time line has passed by more than this waits
// for a loop that is not coming.
inline constexpr gint64 OverdueStopNs = 3 * GST_SECOND;
// How often the session's timer looks at the stops for that, once no cell
// lands: overdue stops are rare, and a second's half on top of
// OverdueStopNs is not noticed.
inline constexpr std::chrono::milliseconds OverdueCheckEvery{500};

// A pipeline still on its way to its last target when its time line reaches
// its stop goes on for the next cell instead of being sought afresh, if it
// starts at most this far behind there. Where a cell's stretch is about as
// short as the file's key-frame interval and the cores are busy, a seek's
// run-up from the key frame before its target takes longer than a stretch:
// seeking again would throw away the run-up done and start another that
// ends no sooner, so a third of a heavy table showed nothing, loop after
// loop. Behind, it catches up as a late cell does.
inline constexpr gint64 GoOnWhileSeekingWithinNs = 2 * GST_SECOND;

// Half a frame for a clip whose frame time is not known (a variable rate):
// that of 25 frames/s.
inline constexpr gint64 DefaultHalfFrameNs = 20 * GST_MSECOND;

} // namespace table_timing
