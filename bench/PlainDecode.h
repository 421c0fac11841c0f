// The yardstick: the same clip decoded and scaled plainly, with nothing
// shown: filesrc ! decodebin ! videoconvertscale ! BGRx at the cell size !
// fakesink, as fast as one decoding thread goes.
#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>

struct PlainDecodeSettings {
    QString clip;
    QSize frameSize; // the table's cell size
    int skipFrames = 15; // start-up frames left out of the count
    int frames = 450;    // frames counted after those
};

// Processor time per frame ("cpu_per_frame_ms") and frames per second of
// wall time ("fps"). Runs in a process of its own.
QJsonObject RunPlainDecode(const PlainDecodeSettings &settings);
