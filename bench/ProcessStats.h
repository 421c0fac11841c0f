// What the benchmark reads about its own process: processor time used so
// far (and the sound server's), the peak resident memory, and a monotonic
// clock.
#pragma once

// User plus system time of the whole process, in seconds; any thread may ask.
double ProcessCpuSeconds();

// User plus system time of the sound server (a process named pulseaudio or
// pipewire-pulse, of this user), in seconds; 0 when there is none. Its
// share of the processor is taken from the table too.
double SoundServerCpuSeconds();

// The process's peak resident set (VmHWM) in megabytes; 0 when unknown.
double PeakResidentMegabytes();

// Seconds on a monotonic clock.
double MonotonicSeconds();
