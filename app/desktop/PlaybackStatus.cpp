/*
 * Reduces the flags of the table and the single view to one status; either one playing outweighs a
 * pause.
 */
#include "app/desktop/PlaybackStatus.h"

#include "engine/PlayerState.h"

PlaybackStatus PlaybackStatusOf(const PlayerState &s)
{
    if ((s.OPENED && !s.PAUSED) || (s.OPENED1 && !s.PAUSED1))
        return PlaybackStatus::Playing;
    if (s.OPENED || s.OPENED1)
        return PlaybackStatus::Paused;
    return PlaybackStatus::Stopped;
}
