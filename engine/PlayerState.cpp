/*
 * Holds the storage of the shared playback state, which starts with no graph open.
 */
#include "engine/PlayerState.h"

PlayerState player;
