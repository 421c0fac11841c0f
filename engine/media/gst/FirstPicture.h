// Where a film's time starts. MPEG transport and program streams count
// their time from their own clock's start, which comes a little before the
// first picture (0.78 s in a transport stream from a common muxer), while
// MP4, Matroska and the others start at the first picture. The program
// counts every film's time from its first picture: a table's cells, its
// loop and the jump then show the moments they name in every container,
// and so do the frame finder's pictures.
#pragma once

#include <gst/gst.h>

// The stream time of the prerolled playbin's first picture, in ns; 0 when
// it cannot tell, or when the picture starts so late after the sound that
// the film begins with sound alone. Read right after the preroll at the
// film's start.
gint64 FirstPictureStreamNs(GstElement *playbin);

// The one record of where a film's time starts on its streams' time, and
// the conversions both ways. A graph keeps it (shared with its window's
// mailbox, which dates the damage it sees), and so does every pipeline of
// the frame finder, each read by FirstPictureStreamNs.
class FilmOrigin {
public:
    FilmOrigin() = default;
    explicit FilmOrigin(gint64 firstPictureNs) : startNs_(firstPictureNs > 0 ? firstPictureNs : 0) {}
    // Read from the playbin prerolled at the film's start.
    static FilmOrigin Of(GstElement *playbin) { return FilmOrigin(FirstPictureStreamNs(playbin)); }

    // Where the film's time 0 is on the streams' time.
    gint64 startNs() const { return startNs_; }
    // The streams' time of a moment of the film (none before 0), and the
    // film's moment of a stream time (0 before the start).
    gint64 streamNs(gint64 filmNs) const { return (filmNs > 0 ? filmNs : 0) + startNs_; }
    gint64 filmNs(gint64 streamNs) const { return streamNs > startNs_ ? streamNs - startNs_ : 0; }

private:
    gint64 startNs_ = 0;
};
