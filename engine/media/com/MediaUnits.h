// The interfaces' time unit (100 ns) and GStreamer's (1 ns). The media
// layer works in nanoseconds; the facade converts at its edge, here, once.
#pragma once

#include "engine/media/com/ComTypes.h"

#include <gst/gst.h>

#include <limits>

inline constexpr gint64 NsPerUnit = 100;

// 100 ns units as nanoseconds: nothing before the start, and the latest
// moment nanoseconds can hold for what lies beyond it.
inline constexpr gint64 UnitsToNs(LONGLONG units)
{
    constexpr LONGLONG largest = std::numeric_limits<gint64>::max() / NsPerUnit;
    return units <= 0 ? 0 : (units >= largest ? largest * NsPerUnit : units * NsPerUnit);
}

// Nanoseconds as 100 ns units, cut towards the start; nothing before it.
inline constexpr LONGLONG NsToUnits(gint64 ns)
{
    return ns > 0 ? ns / NsPerUnit : 0;
}
