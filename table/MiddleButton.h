// The polled middle-button state and the cursor, as the playback monitor
// reads them on its tick. An application-wide event filter latches every
// middle press, so a click shorter than the 200 ms tick is not missed.
#pragma once

#include <QPoint>

#include <functional>

// True when the middle button is down now or was pressed since the last
// poll; clears the latch.
bool PollMiddleButton();

// The cursor in screen coordinates.
QPoint CursorScreenPos();

// Starts latching presses; call once after the application exists.
void InstallMiddleButtonLatch();

struct PointerSource {
    std::function<bool()> pollMiddleButton;
    std::function<QPoint()> cursorScreenPos;
};

// Tests replace the real pointer; an empty source restores it. Returns the
// previous one.
PointerSource SetPointerSource(PointerSource source);
