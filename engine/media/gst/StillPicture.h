// Still pictures (PNG, JPEG, ...) are not films: they have no time line to
// spread over the cells of a table, no duration to loop over, and a playbin
// shows them for one frame and ends. A graph refuses them like any other
// file it cannot play, so the user gets the usual "cannot render" message
// instead of a table of frozen cells that rewinds on every tick.
#pragma once

#include <gst/gst.h>

// Whether the prerolled playbin's input was typed as a picture.
bool IsStillPicture(GstElement *playbin);
