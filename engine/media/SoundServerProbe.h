// Whether a PulseAudio (or pipewire-pulse) server answers, asked with a
// short deadline so a missing or hung server never stalls the GUI thread.
#pragma once

#include <chrono>

// Connects to the server the environment names (PULSE_SERVER or the
// default), without starting one, and waits at most `deadline`.
bool SoundServerAnswers(std::chrono::milliseconds deadline);

// The same answer, remembered for a few seconds: a table opens up to 37
// graphs in a row, and asking once for all of them is enough. GUI thread.
bool SoundServerAnswersRecently();
