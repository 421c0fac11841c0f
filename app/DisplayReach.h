// Whether the window could open, judged from the command line and the
// environment alone: the desktop's window systems (X11, Wayland) stop the
// whole process when they find no display, before the program could say why.
#pragma once

// True when the window system that Qt would start needs a display (X11 and
// Wayland, the default) and none is named: no DISPLAY, no WAYLAND_DISPLAY,
// no Wayland socket in its default place and no -display option.
bool DisplayOutOfReach(int argc, char **argv);
