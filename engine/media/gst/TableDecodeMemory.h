// The memory a table's decoders may take on this machine now
// (DecodeBudget.h has the rule).
#pragma once

#include "engine/media/gst/DecodeBudget.h"

#include <cstdint>
#include <optional>

// The machine's memory now (sysconf and /proc/meminfo).
MachineMemory MachineMemoryNow();

// The memory a table's decoders may take now: TableDecodeMemory of the
// machine now, unless the process set its own limit (none: the machine's),
// or the environment's TESSAPLAY_TABLE_DECODE_MB (a test and diagnostic
// knob: megabytes).
std::uint64_t TableDecodeMemoryNow();
void LimitTableDecodeMemory(std::optional<std::uint64_t> bytes);
