// Why the last file the program tried to render did not render, as the
// graph found out. A side note next to RenderFile's result: the result stays
// the one failure code the callers test, and the order of calls on a graph
// stays as it is. Set and read on the GUI thread, where RenderFile runs.
#pragma once

#include <QString>
#include <QStringList>

enum class RenderProblem {
    Unknown,       // nothing more is known (a graph that gives no reason)
    Missing,       // no file of that name
    NotLocal,      // an address of another computer
    NoPermission,  // the file may not be read
    NotAFile,      // a folder, a device
    Empty,         // a file of no bytes
    NotAMediaFile, // no known container or stream type
    NoVideoStream, // sound only, or a still picture
    MissingCodec,  // a decoder the film needs is not installed
    Damaged,       // the data is broken or cut short
    TooSlow,       // the file did not open within the time limit
};

struct RenderFailure {
    RenderProblem problem = RenderProblem::Unknown;
    // For a missing codec: what GStreamer calls each missing piece
    // ("H.265 (Main Profile) decoder"), and the details its codec installer
    // takes, one per piece.
    QStringList missing;
    QStringList installerDetails;
};

const RenderFailure &LastRenderFailure();
// The graph that failed tells; a render that starts forgets the last one.
void ReportRenderFailure(RenderFailure failure);
void ForgetRenderFailure();
