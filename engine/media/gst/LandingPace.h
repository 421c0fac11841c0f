// Whether a table's cells that seek together can afford their run-ups. Each
// lands only once it has decoded its way from the key frame before its
// target; on a film far too heavy for the machine the last of a 6 x 6 table
// would land long after the start gate gave up waiting. Pure figures.
#pragma once

#include <chrono>
#include <cstddef>

// Whether the cells still on their way would all have landed within
// `limit`, at the pace of those that have landed after `waited`. Judged only
// from `judgeFrom` on (the first landings say nothing of the pace before).
bool LandsInTime(std::chrono::nanoseconds waited, std::size_t landed, std::size_t cells,
                 std::chrono::nanoseconds judgeFrom, std::chrono::nanoseconds limit);
