// Whether a PulseAudio (or pipewire-pulse) server answers, asked with a
// short deadline so a missing or hung server never stalls the GUI thread.
#pragma once

#include <chrono>

// Connects to the server the environment names (PULSE_SERVER or the
// default), without starting one, and waits at most `deadline`.
bool SoundServerAnswers(std::chrono::milliseconds deadline);

// The last answer, never waited for: the server is asked on a thread of
// its own, again when the answer is a few seconds old (a table opens up to
// 37 graphs in a row, and asking once for all of them is enough). Until a
// first answer comes, a server is taken to be there: the program's sound
// sink copes with one that is not. Any thread.
bool SoundServerAnswersRecently();
