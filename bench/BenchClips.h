// The benchmark's films, made with ffmpeg on first use and kept in a folder
// for later runs: a light 720p clip, a short one encoded the same way, and a
// heavy 1080p one full of detail.
#pragma once

#include <QString>
#include <QStringList>

struct BenchClip {
    QString name;        // file name in the clip folder, also the clip's label
    int width = 0;
    int height = 0;
    int fps = 0;
    int seconds = 0;
    QString picture;     // lavfi video source, without size, rate or duration
    QStringList filters; // ffmpeg video filters after the source
    QStringList videoEncoder;
};

// 1280 x 720, 30 fps, 120 s, H.264 encoded for light decoding, AAC sound.
BenchClip LightClip();
// The light clip's picture and encoding, 60 s long: at 6 x 6 a cell plays
// 1.67 s, shorter than its key-frame interval.
BenchClip ShortClip();
// 1920 x 1080, 25 fps, 60 s, moving noise over a test pattern at a high bit
// rate with B-frames, CABAC and deblocking, AAC sound.
BenchClip HeavyClip();

// The clip's path in folder, made there first if it is not yet; an empty
// string when ffmpeg failed (error says why).
QString MakeBenchClip(const BenchClip &clip, const QString &folder, QString &error);
