// A graph of a time-code clip shown in a window of its own at (x, 0) of a
// panel, as one cell of a table: what it shows and where it stands.
#pragma once

#include "tests/media/GraphTestKit.h"

#include <QString>

class QWidget;
class VideoWindow;

struct TimeCodeCell {
    TestGraph g;
    QWidget *panel = nullptr;
    int x = 0;
    int bits = 0; // of the clip's frame numbers

    // Renders clip into a 200 x 150 window at (x, 0) of panel; any failure
    // is a test failure. Not running yet.
    void open(QWidget &owner, int left, const QString &clip, int frameBits);

    VideoWindow *window() const;
    // The frame number shown now; -1 before any picture.
    int shown() const;
    double position() const { return PositionSeconds(g.seek.get()); }
};
