// Test media made at test time with ffmpeg into a private temporary folder:
// small clips of known length, size and frame rate, and files that are not
// media. Nothing is committed; every test program makes what it needs once.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct ClipRecipe {
    QString fileName{};   // in the clip folder; its suffix picks the container
    QString videoCodec{}; // ffmpeg encoder ("libx264", "libvpx", ...); empty: no video
    QString audioCodec{}; // ffmpeg encoder ("aac", "libvorbis", ...); empty: no sound
    int width = 320;
    int height = 240;
    int fps = 25;
    double seconds = 10.0;
    int keyframeInterval = 50; // frames; seeks between key frames test accuracy
    QStringList videoFilters{}; // extra ffmpeg video filters, applied in order
    QStringList outputArgs{};   // extra ffmpeg output options
    // A lavfi source graph for the picture instead of the moving test
    // pattern; it gives its own size, rate and length.
    QString videoSource{};
    // A lavfi source graph for the sound instead of the 440 Hz tone.
    QString audioSource{};
    // Seconds the picture starts after the sound (its stream's first time
    // stamp); `seconds` is the sound's length.
    double videoDelay = 0.0;
    // Degrees written into the finished file's video stream as its display
    // rotation (as phones mark a picture stored on its side); 0: none.
    int displayRotation = 0;
};

// H.264 video and AAC sound in MP4.
ClipRecipe H264AacMp4Recipe();
// VP8 video and Vorbis sound in WebM.
ClipRecipe Vp8VorbisWebmRecipe();
// VP9 video only, in WebM.
ClipRecipe Vp9OnlyWebmRecipe();
// H.264 video only, in MP4.
ClipRecipe H264OnlyMp4Recipe();
// AAC sound only, in M4A.
ClipRecipe AacOnlyM4aRecipe();
// VP8 in WebM whose frames come at irregular times.
ClipRecipe VariableRateWebmRecipe();
// MP3 sound only.
ClipRecipe Mp3OnlyRecipe();
// H.264 video and music-level sound in Matroska, lossless (FLAC), so its
// peaks stay as made: pink noise at -11 dBFS RMS whose peaks a limiter holds
// at -1 dBFS, as a mastered music track has them. The sound of any two
// moments differs, as a film's does; `seconds` long, and silent for its
// first `silentUntil` seconds.
ClipRecipe MusicLevelMkvRecipe(double seconds, double silentUntil = 0.0);

class MediaClips {
public:
    MediaClips();

    // The folder the clips are made in; empty when it could not be made.
    QString folder() const;

    // Makes the clip once and returns its full path, or an empty string
    // when ffmpeg failed (lastError() says why).
    QString make(const ClipRecipe &recipe);

    // Files that are not media, and paths that are not files.
    QString emptyFile();
    QString textFile();
    QString randomBytesFile();
    // An MP4 cut in half before its index (ffmpeg writes the index last).
    QString truncatedMp4();
    QString directory();
    // A named pipe nobody writes to: opening it for reading would block.
    QString namedPipe();
    QString missingFile() const;
    // A single PNG picture.
    QString stillPicture();
    // An FFV1 film in Matroska whose stream names a four-character code no
    // decoder knows: the container opens, the picture has no decoder.
    QString unknownCodecFilm();

    QString lastError() const { return error_; }

private:
    QString path(const QString &name) const;
    bool runFfmpeg(const QStringList &args);
    QString writeFile(const QString &name, const QByteArray &content);

    QTemporaryDir dir_;
    QString error_;
};
