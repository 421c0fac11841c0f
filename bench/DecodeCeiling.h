// The ceiling of a table: N x N plain decoders of the same clip at the cell
// size, all at once, each starting at its cell's offset: filesrc ! decodebin
// ! videoconvertscale ! BGRx at the cell size ! fakesink, unsynchronised, one
// decoding thread each. What they reach together is the most the machine
// can decode for that table, so a table's shown frames can be set against it.
#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>

struct DecodeCeilingSettings {
    QString clip;
    QSize frameSize;        // the table's cell size
    int decoders = 36;      // N x N
    double durationSec = 0; // the clip's length, for the offsets
    double warmupSec = 2.0; // after all started, before counting
    double countSec = 6.0;  // counted
};

// "ceiling_raw_fps": frames per second of all decoders together. Runs in a
// process of its own.
QJsonObject RunDecodeCeiling(const DecodeCeilingSettings &settings);
