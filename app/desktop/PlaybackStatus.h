// What the desktop is told about playback: whether a picture moves, stands
// still or nothing is open.
#pragma once

struct PlayerState;

enum class PlaybackStatus { Stopped, Paused, Playing };

// Playing while the table or the single view plays (the page rules let only
// the shown page's pictures play); Paused while either is open but none
// plays; Stopped when nothing is open.
PlaybackStatus PlaybackStatusOf(const PlayerState &state);
