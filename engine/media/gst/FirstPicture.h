// Where a film's time starts. MPEG transport and program streams count
// their time from their own clock's start, which comes a little before the
// first picture (0.78 s in a transport stream from a common muxer), while
// MP4, Matroska and the others start at the first picture. The program
// counts every film's time from its first picture: a table's cells, its
// loop and the jump then show the moments they name in every container.
#pragma once

#include <gst/gst.h>

// The stream time of the prerolled playbin's first picture, in ns; 0 when
// it cannot tell. Read right after the preroll at the film's start.
gint64 FirstPictureStreamNs(GstElement *playbin);
