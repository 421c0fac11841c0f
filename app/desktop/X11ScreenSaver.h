// The X server's own screen saver and power saving, suspended for this
// client (the server lifts it when the client goes away).
#pragma once

// False when the program is not on X11 or the server lacks the extension.
bool SuspendX11ScreenSaver(bool suspend);
