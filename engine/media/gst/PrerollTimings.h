// How long opening a file may take, and how its preroll is watched. One
// home, each with the figure that set it; MEDIA.md lists them with the
// others.
#pragma once

#include <gst/gst.h>

#include <chrono>

namespace preroll_timing {

// The longest a file may take to preroll while the GUI thread waits; a
// table builds its graphs one by one while the earlier ones already play,
// so this leaves room for a loaded machine.
inline constexpr std::chrono::milliseconds PrerollLimit{5000};
// A file known to play prerolls on the graph's worker: a busy table may
// take longer there, and nobody waits on the GUI thread.
inline constexpr GstClockTime BackgroundPrerollLimitNs = 10 * GST_SECOND;
// That preroll starts once the window's event loop runs again: a 6 x 6
// table's other cells then open in 44 ms instead of 133 ms on two cores.
// Without a loop it starts after this long at most.
inline constexpr std::chrono::milliseconds BackgroundPrerollStartsAtMost{500};
// How often a preroll is looked at, and how long it may look idle before it
// counts as stuck: a preroll ends within microseconds of its last task
// stopping.
inline constexpr std::chrono::milliseconds PrerollLookEvery{50};
inline constexpr std::chrono::milliseconds PrerollIdleGrace{300};

} // namespace preroll_timing
