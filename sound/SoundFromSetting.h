// The table's sound choice, kept in the user's settings between runs (the
// settings file of LastFolder.h, key Table/SoundFrom).
#pragma once

#include "sound/CellSound.h"

// The remembered choice; every cell when none is remembered.
SoundFrom RememberedSoundFrom();

void RememberSoundFrom(SoundFrom from);
