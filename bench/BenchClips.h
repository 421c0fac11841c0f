// The benchmark's films, made with ffmpeg on first use and kept in a folder
// for later runs: a light 720p clip, a short one encoded the same way, a
// heavy 1080p one full of detail, and films as phones and cameras make them.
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
    QString videoCodec = QStringLiteral("libx264");
    QString pixelFormat = QStringLiteral("yuv420p");
};

// 1280 x 720, 30 fps, 120 s, H.264 encoded for light decoding, AAC sound.
BenchClip LightClip();
// The light clip's picture and encoding, 60 s long: at 6 x 6 a cell plays
// 1.67 s, shorter than its key-frame interval.
BenchClip ShortClip();
// 1920 x 1080, 25 fps, 60 s, moving noise over a test pattern at a high bit
// rate with B-frames, CABAC and deblocking, AAC sound.
BenchClip HeavyClip();

// Films as a phone records them, with grain (moving noise over the moving
// test pattern), 60 s, AAC sound:
// 1920 x 1080, 30 fps, H.264 High with B-frames, a key frame every 30
// frames, about 15 Mbit/s.
BenchClip PhoneClip();
// 1920 x 1080, 60 fps, H.264 High with B-frames, a key frame every 60
// frames, about 25 Mbit/s.
BenchClip Phone60Clip();
// 3840 x 2160, 30 fps, HEVC Main10 (10-bit 4:2:0), a key frame every 30
// frames, about 40 Mbit/s.
BenchClip UhdClip();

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
