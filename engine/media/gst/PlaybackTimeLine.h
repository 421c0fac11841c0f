// Where a graph stands on its time line, from the arithmetic alone: its
// last seek's target, plus the running time since then times the rate,
// never past the film's end. A healthy graph's sinks show the same moment;
// a graph whose data has run out, or whose pipeline failed, reports this
// instead, so a table waiting for its last cell loops on time all the same.
#pragma once

#include "engine/Truncate.h"

#include <algorithm>
#include <cstdint>
#include <optional>

// originNs: stream time of the last seek (0 before any); runningNs: running
// time since then, on the clock, standing still while paused; durationNs:
// the film's length, when known.
inline std::int64_t TimeLinePositionNs(std::int64_t originNs, std::uint64_t runningNs, double rate,
                                       std::optional<std::int64_t> durationNs)
{
    const std::int64_t at = TruncToInt64(static_cast<double>(originNs) + static_cast<double>(runningNs) * rate);
    return std::max<std::int64_t>(0, durationNs ? std::min(at, *durationNs) : at);
}
