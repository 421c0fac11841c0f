// One measured table: the real main window opens a clip as an N x N table
// through its own handlers (the table-size command, then a double click on
// the file list) and plays it with Timer1 running, while the benchmark
// counts painted frames, processor time, timer ticks and cell positions.
#pragma once

#include <QJsonObject>
#include <QString>

struct TableRunSettings {
    QString clip;
    int n = 3;              // the table is n x n
    double fps = 30.0;      // the clip's frame rate: the frames due per second
    double warmupSec = 2.0; // after the opening, before counting starts
    double playSec = 20.0;  // from the opening to the last sample
    bool measureSpeedChange = false; // after the play time: speed_ms
    // Every cell's new pictures in the result ("paints"): where to look when
    // a cell freezes.
    bool recordPaints = false;
    // When set, File → Save picture… saves the table's picture here as the
    // counting starts: save_s, and the timer's lateness while it was made.
    QString savePicture;
};

// Runs in a process of its own (the peak memory is the process's) with a
// QApplication already made. The result's "error" is set when the table did
// not open.
QJsonObject RunTable(const TableRunSettings &settings);
