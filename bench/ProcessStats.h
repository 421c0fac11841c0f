// What the benchmark reads about its own process: processor time used so
// far (and the sound server's), the peak resident memory, and a monotonic
// clock.
#pragma once

#include <optional>

// User plus system time of the whole process, in seconds; any thread may ask.
double ProcessCpuSeconds();

// User plus system time of the sound server the run started (the one whose
// runtime folder PULSE_RUNTIME_PATH names), in seconds; none when there is
// none or it is gone. Its share of the processor is taken from the table
// too.
std::optional<double> SoundServerCpuSeconds();

// The process's peak resident set (VmHWM) in megabytes; 0 when unknown.
double PeakResidentMegabytes();

// Seconds on a monotonic clock.
double MonotonicSeconds();
