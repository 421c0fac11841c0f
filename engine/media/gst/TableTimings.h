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

// A table loops itself this far ahead of its moment (TableLoop.h), so that
// the hand-over's work on the GUI thread is done by then: the seeks' time
// line starts at the moment itself, and a pipeline whose time line has come
// within half a frame (8 ms at 60 frames/s) of its stop stands there.
inline constexpr GstClockTime LoopLeadNs = 3 * GST_MSECOND;

// A loop whose moment passed longer ago than this (a GUI thread busy that
// long) is left to the window's tick, as before the table looped itself.
inline constexpr GstClockTime LoopLateAtMostNs = 500 * GST_MSECOND;

// Near its loop, a table loops itself only if what reached every cell's
// picture sink is at most this far (or two frames, if longer) behind its
// time line; otherwise the window loops it once the last cell has played its
// stretch, as before the table looped itself. A heavy table's cells play
// seconds behind their line: looped on the line's moment, they were handed
// on that far behind or sought afresh, at every loop (a 6 x 6 table of a
// 1080p60 film looped once in a run instead of 7 times, and stood still
// 8.9 s instead of 1.7 s).
inline constexpr gint64 KeepsUpWithinNs = 100 * GST_MSECOND;

// A cell's sound runs on this far past its stop before it is held (its
// picture is held at the stop): the sound sink hands its buffers to the
// server up to 400 ms ahead of what is heard (a 200 ms ring of 40 ms steps,
// and as much again at the server), so a sound held right at the stop fell
// silent 125 ms at each loop on its moment. What runs on is the next cell's
// sound, which the pipeline plays for that cell after the loop.
inline constexpr gint64 SoundPastStopsNs = 500 * GST_MSECOND;

// Half a frame for a clip whose frame time is not known (a variable rate):
// that of 25 frames/s.
inline constexpr gint64 DefaultHalfFrameNs = 20 * GST_MSECOND;

} // namespace table_timing
