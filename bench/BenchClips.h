// The benchmark's films, made with ffmpeg on first use and kept in a folder
// for later runs: a light 720p clip, a short one encoded the same way, and a
// heavy 1080p one full of detail.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

// Runs ffmpeg with args, within an hour; error holds what it said when it
// failed.
bool RunFfmpeg(const QStringList &args, QString &error);

// The film `name` in folder, made there first by ffmpeg with the arguments
// ffmpegArgs gives for a partial file, which is renamed once whole.
QString MakeCachedFilm(const QString &folder, const QString &name,
                       const std::function<QStringList(const QString &partial)> &ffmpegArgs, QString &error);

// The clip's path in folder, made there first if it is not yet; an empty
// string when ffmpeg failed (error says why).
QString MakeBenchClip(const BenchClip &clip, const QString &folder, QString &error);
