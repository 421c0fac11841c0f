// The yardstick: the same clip decoded and scaled plainly, with nothing
// shown: filesrc ! decodebin ! videoconvertscale ! BGRx at the cell size !
// fakesink, as fast as one decoding thread goes.
#pragma once

#include "engine/media/gst/GstPtr.h"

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

// That pipeline for the clip at frameSize, not started, its decoders on one
// thread each, and probe called for every frame reaching its sink. Null,
// with error saying why, when it cannot be made.
GstElementPtr MakePlainDecodePipeline(const QString &clip, QSize frameSize, GstPadProbeCallback probe,
                                      gpointer probeData, QString &error);
