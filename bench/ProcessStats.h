// What the benchmark reads about its own process: processor time used so
// far, the peak resident memory, and a monotonic clock.
#pragma once

// User plus system time of the whole process, in seconds; any thread may ask.
double ProcessCpuSeconds();

// The process's peak resident set (VmHWM) in megabytes; 0 when unknown.
double PeakResidentMegabytes();

// Seconds on a monotonic clock.
double MonotonicSeconds();
