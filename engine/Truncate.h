// Double to integer conversions that truncate toward zero, as the program's
// arithmetic demands, but never invoke undefined behaviour: NaN becomes 0 and
// values beyond the target range saturate at its ends.
#pragma once

#include "engine/media/com/MediaInterfaces.h"

#include <cmath>
#include <cstdint>
#include <limits>

template <typename Int>
inline Int TruncTo(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // The largest double not above max(): for 64-bit max() itself rounds up
    // to 2^63, which is already out of range.
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (v <= lo)
        return std::numeric_limits<Int>::min();
    if (v >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

inline std::int32_t TruncToInt(double v) { return TruncTo<std::int32_t>(v); }
inline std::int64_t TruncToInt64(double v) { return TruncTo<std::int64_t>(v); }

// Seconds to the interfaces' 100 ns units, truncated toward zero.
inline LONGLONG SecondsToUnits(double seconds) { return TruncToInt64(seconds * 10000000.0); }

// The interfaces' 100 ns units to seconds.
inline constexpr double UnitsToSeconds(LONGLONG units) { return static_cast<double>(units) / 10000000.0; }
