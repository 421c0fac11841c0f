// How long a film is. Most containers say so exactly, but an MPEG program
// stream has no length of its own: its demuxer estimates one from its clock
// and the file's size, and falls short (17.94 s for an 18 s film), so a
// table would take 17 s for its D and the film's last picture would belong
// to no cell. There the length is where its last picture ends.
#pragma once

#include "engine/media/gst/FirstPicture.h"

#include <gst/gst.h>

#include <optional>

// The film's length in ns, from the prerolled playbin's reported duration
// (containerNs, the streams' time from the film's origin on), lengthened to the
// end of its last picture where the stream's own length is an estimate
// that falls short. frameNs: one picture's length (0 when the rate varies).
gint64 FilmLengthNs(GstElement *playbin, gint64 containerNs, const FilmOrigin &origin, GstClockTime frameNs);

// Where the last picture of the film at uri ends on its streams' time: its
// last seconds, from about nearEndNs, decoded (picture alone) by a pipeline
// of its own within a bounded time. None when it cannot tell.
std::optional<GstClockTime> LastPictureEndNs(const gchar *uri, GstClockTime nearEndNs, GstClockTime frameNs);
