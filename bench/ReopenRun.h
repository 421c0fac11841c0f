// Opening and closing one table again and again in the real main window,
// as a user changing files or table sizes does: after each close, and once
// the background teardown is done, how many descriptors, threads and how
// much memory the process holds. Optionally under a lowered limit of open
// files (a desktop session's usual 1,024), where a leak of descriptors
// makes later openings fail.
#pragma once

#include <QJsonObject>
#include <QString>

struct ReopenSettings {
    QString clip;
    int n = 6;              // the table is n x n
    int openings = 100;
    double playSec = 1.0;   // play time of each opening before it is closed
    int fileLimit = 0;      // RLIMIT_NOFILE for the run; 0: unchanged
};

// Runs in a process of its own with a QApplication already made. The
// result has "closes": one {descriptors, threads, rss_mb, opened} per
// opening, and the counts at the start.
QJsonObject RunReopen(const ReopenSettings &settings);

// The table of a result, one line per close.
QString FormatReopen(const QJsonObject &result);
