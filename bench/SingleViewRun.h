// The single view of a film as a user reaches it: the real main window opens
// the film as an N x N table, lets it play, and a middle click on the first
// cell opens that moment in the single view (the table pauses, so the single
// view plays alone), at the bench window's size.
#pragma once

#include <QJsonObject>
#include <QString>

struct SingleViewSettings {
    QString clip;
    int n = 2;             // the table the click is made on
    double tableSec = 2.0; // the table plays this long before the click
    double playSec = 10.0; // the single view is counted this long after its first picture
};

// "first_picture_s" (middle click to the single view's first picture),
// "fps" (new pictures per second), "gap_max_ms" (the longest time without a
// new picture; "gap_max_after_s": when it began, after the first picture)
// and "gaps_over_100ms". Runs in a process of its own with a QApplication
// already made; "error" is set when it could not open.
QJsonObject RunSingleView(const SingleViewSettings &settings);
