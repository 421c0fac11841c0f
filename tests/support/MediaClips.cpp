/*
 * Turns clip recipes into ffmpeg command lines, runs them, and keeps the results in one temporary
 * folder that goes away with the MediaClips object. make() is the main path: it returns a file
 * that is already there, or else assembles inputs, encoder settings and output options in the
 * order ffmpeg needs and hands them to runFfmpeg(). Other helpers write files that are broken, are
 * not media or are not regular files, some of them by altering a clip that make() produced.
 * Failures come back as empty strings, with the text for ffmpeg and write errors kept in error_.
 */
#include "tests/support/MediaClips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <random>

#include <sys/stat.h>

namespace {

// The limit applies to a single ffmpeg run, so a rotated clip, which takes two runs, can use it
// twice.
constexpr int FfmpegTimeoutMs = 120000;

// Options common to all encoders come first, then settings that trade quality for speed. An
// encoder without a branch, such as mpeg4, gets just the common ones.
QStringList videoEncoderArgs(const ClipRecipe &r)
{
    // The pixel format is a default: make() appends the recipe's outputArgs later, and a
    // "-pix_fmt" there wins.
    QStringList args{QStringLiteral("-c:v"), r.videoCodec, QStringLiteral("-g"), QString::number(r.keyframeInterval),
                     QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    if (r.videoCodec == QLatin1String("libx264"))
        args << QStringLiteral("-preset") << QStringLiteral("ultrafast");
    else if (r.videoCodec == QLatin1String("libx265"))
        args << QStringLiteral("-preset") << QStringLiteral("ultrafast") << QStringLiteral("-x265-params")
             << QStringLiteral("log-level=error");
    else if (r.videoCodec == QLatin1String("libaom-av1"))
        args << QStringLiteral("-usage") << QStringLiteral("realtime") << QStringLiteral("-cpu-used")
             << QStringLiteral("8") << QStringLiteral("-crf") << QStringLiteral("30") << QStringLiteral("-b:v")
             << QStringLiteral("0");
    else if (r.videoCodec.startsWith(QLatin1String("libvpx")))
        args << QStringLiteral("-deadline") << QStringLiteral("realtime") << QStringLiteral("-cpu-used")
             << QStringLiteral("8") << QStringLiteral("-b:v") << QStringLiteral("400k");
    // Commas separate filters in the joined string, so a comma inside a filter's own expression
    // must be escaped or quoted in the recipe.
    if (!r.videoFilters.isEmpty())
        args << QStringLiteral("-vf") << r.videoFilters.join(QLatin1Char(','));
    return args;
}

} // namespace

ClipRecipe MusicLevelMkvRecipe(double seconds, double silentUntil)
{
    // 0.5 amplitude pink noise, without the slow swell below 60 Hz that
    // would make one stretch of it louder than the next, is -22.4 dBFS RMS;
    // 11.35 dB more and the limiter's trim make -11.0 dBFS RMS with peaks at
    // -1 dBFS, the same on both channels.
    const QString sound = QStringLiteral("anoisesrc=color=pink:amplitude=0.5:sample_rate=48000:duration=%1:seed=7,"
                                         "highpass=f=60,volume=11.35dB,alimiter=limit=0.891:level=false,"
                                         "pan=stereo|c0=c0|c1=c0,volume=volume=0:enable='lt(t,%2)'")
                              .arg(seconds)
                              .arg(silentUntil);
    // Both parameters go into the name because make() reuses a file by name alone; 10 and 0 give
    // "music_level_10s_from_0s.mkv". With one shared name, a second call with other values would
    // get the first clip back.
    return {.fileName = QStringLiteral("music_level_%1s_from_%2s.mkv").arg(seconds).arg(silentUntil),
            .videoCodec = QStringLiteral("libx264"),
            .audioCodec = QStringLiteral("flac"), .width = 160, .height = 120, .fps = 10, .seconds = seconds,
            .keyframeInterval = 10, .audioSource = sound};
}

ClipRecipe H264AacMp4Recipe()
{
    return {.fileName = QStringLiteral("h264_aac.mp4"), .videoCodec = QStringLiteral("libx264"),
            .audioCodec = QStringLiteral("aac")};
}

ClipRecipe Vp8VorbisWebmRecipe()
{
    return {.fileName = QStringLiteral("vp8_vorbis.webm"), .videoCodec = QStringLiteral("libvpx"),
            .audioCodec = QStringLiteral("libvorbis"), .width = 352, .height = 288};
}

ClipRecipe Vp9OnlyWebmRecipe()
{
    return {.fileName = QStringLiteral("vp9_only.webm"), .videoCodec = QStringLiteral("libvpx-vp9"), .width = 256,
            .height = 144, .fps = 30, .seconds = 6.0};
}

ClipRecipe H264OnlyMp4Recipe()
{
    return {.fileName = QStringLiteral("h264_only.mp4"), .videoCodec = QStringLiteral("libx264"), .width = 160,
            .height = 120, .fps = 50, .seconds = 4.0};
}

ClipRecipe AacOnlyM4aRecipe()
{
    // With no videoCodec, make() adds neither a picture input nor video encoder options.
    return {.fileName = QStringLiteral("aac_only.m4a"), .audioCodec = QStringLiteral("aac"), .seconds = 5.0};
}

// Of frames 0-24 the filter keeps 0-9, 10, 15 and 20, thirteen in all. At 25 frames a second the
// gaps are therefore 40 ms within the run and 200 ms after it.
ClipRecipe VariableRateWebmRecipe()
{
    // Keep frames 0-9 of every 25 and after that only every fifth: the gaps
    // between frames change all the time. A nominal rate above the
    // container's millisecond clock keeps the muxer from writing a default
    // frame duration, so nothing claims a constant rate.
    return {.fileName = QStringLiteral("variable_rate.webm"),
            .videoCodec = QStringLiteral("libvpx"),
            .videoFilters = {QStringLiteral("select='lt(mod(n\\,25)\\,10)+not(mod(n\\,5))'")},
            .outputArgs = {QStringLiteral("-fps_mode"), QStringLiteral("vfr"), QStringLiteral("-r"), QStringLiteral("2000")}};
}

ClipRecipe Mp3OnlyRecipe()
{
    return {.fileName = QStringLiteral("sound_only.mp3"), .audioCodec = QStringLiteral("libmp3lame"), .seconds = 3.0};
}

MediaClips::MediaClips() = default;

QString MediaClips::folder() const
{
    return dir_.isValid() ? dir_.path() : QString();
}

QString MediaClips::path(const QString &name) const
{
    return QDir(folder()).filePath(name);
}

bool MediaClips::runFfmpeg(const QStringList &args)
{
    QProcess ffmpeg;
    // ffmpeg reports on standard error; merging the channels lets readAll() below collect that
    // text for error_.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // With "-y" a file left under the same name is overwritten; "-nostdin" keeps ffmpeg from
    // waiting for input.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                             QStringLiteral("error"), QStringLiteral("-y")} + args);
    // The wait also fails when ffmpeg could not be started, so a machine without it ends up here
    // too.
    if (!ffmpeg.waitForFinished(FfmpegTimeoutMs)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        error_ = QStringLiteral("ffmpeg did not finish: ") + ffmpeg.errorString();
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        error_ = QString::fromLocal8Bit(ffmpeg.readAll());
        return false;
    }
    return true;
}

QString MediaClips::make(const ClipRecipe &r)
{
    const QString out = path(r.fileName);
    // size() is 0 for a missing file as well as an empty one, and both are made anew. The recipe's
    // other fields are not compared, so two different recipes must not share a fileName.
    if (QFileInfo(out).size() > 0)
        return out;
    const QString seconds = QString::number(r.seconds);
    // A rotation is written by copying the finished stream once more.
    const QString encoded = r.displayRotation ? path(QStringLiteral("unrotated-") + r.fileName) : out;
    QStringList args;
    // "-itsoffset" acts on the input that follows it, so it has to stand before the picture's
    // "-i"; the sound keeps its own start.
    if (!r.videoCodec.isEmpty() && r.videoDelay > 0.0)
        args << QStringLiteral("-itsoffset") << QString::number(r.videoDelay);
    if (!r.videoCodec.isEmpty())
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << (r.videoSource.isEmpty() ? QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                                               .arg(r.width)
                                               .arg(r.height)
                                               .arg(r.fps)
                                               .arg(seconds)
                                         : r.videoSource);
    if (!r.audioCodec.isEmpty())
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << (r.audioSource.isEmpty() ? QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)
                                         : r.audioSource);
    if (!r.videoCodec.isEmpty())
        args << videoEncoderArgs(r);
    if (!r.audioCodec.isEmpty())
        args << QStringLiteral("-c:a") << r.audioCodec << QStringLiteral("-ac") << QStringLiteral("2");
    // Order matters here: outputArgs follow the encoder options so that they can override them,
    // and the output path closes the list. "-t" cuts the result at the recipe's length even if a
    // source runs longer.
    args << r.outputArgs << QStringLiteral("-t") << seconds << encoded;
    if (!runFfmpeg(args))
        return QString();
    // The streams are copied, not encoded again, so the stored picture stays on its side and just
    // the rotation tag is added.
    if (r.displayRotation &&
        !runFfmpeg({QStringLiteral("-i"), encoded, QStringLiteral("-c"), QStringLiteral("copy"),
                    QStringLiteral("-metadata:s:v"), QStringLiteral("rotate=%1").arg(r.displayRotation), out}))
        return QString();
    return out;
}

QString MediaClips::writeFile(const QString &name, const QByteArray &content)
{
    QFile file(path(name));
    // A short write counts as a failure. Empty content passes, since 0 bytes written equals its
    // size.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        error_ = file.errorString();
        return QString();
    }
    return file.fileName();
}

QString MediaClips::emptyFile()
{
    return writeFile(QStringLiteral("empty.mp4"), QByteArray());
}

QString MediaClips::textFile()
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "This is a plain text file, line " + QByteArray::number(i) + ", and not a film.\n";
    return writeFile(QStringLiteral("notes.avi"), text);
}

QString MediaClips::randomBytesFile()
{
    // The standard fixes this generator's output for a given seed, so the bytes do not depend on
    // the library either.
    std::mt19937 generator(20240611u); // the same bytes every run
    QByteArray bytes(64 * 1024, Qt::Uninitialized);
    for (char &b : bytes)
        b = static_cast<char>(generator() & 0xFF);
    return writeFile(QStringLiteral("noise.mkv"), bytes);
}

QString MediaClips::truncatedMp4()
{
    const QString whole = make(H264AacMp4Recipe());
    QFile file(whole);
    if (whole.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    // The shared clip is only read, so tests that use the whole film are unaffected.
    return writeFile(QStringLiteral("truncated.mp4"), file.read(file.size() / 2));
}

QString MediaClips::directory()
{
    const QString folderPath = path(QStringLiteral("folder.mp4"));
    // mkpath() also succeeds when the folder already exists, so repeated calls return the same
    // path.
    return QDir().mkpath(folderPath) ? folderPath : QString();
}

QString MediaClips::namedPipe()
{
    const QString pipePath = path(QStringLiteral("pipe.mp4"));
    // mkfifo() fails on an existing path, hence the check first, which makes a second call return
    // the same pipe.
    if (!QFileInfo::exists(pipePath) && mkfifo(QFile::encodeName(pipePath).constData(), 0600) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    return pipePath;
}

QString MediaClips::missingFile() const
{
    return path(QStringLiteral("no_such_film.mp4"));
}

QString MediaClips::stillPicture()
{
    const QString out = path(QStringLiteral("picture.png"));
    const QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc2=size=320x240"), QStringLiteral("-frames:v"), QStringLiteral("1"), out};
    // This bypasses make(), so the picture is written again on each call.
    return runFfmpeg(args) ? out : QString();
}

QString MediaClips::unknownCodecFilm()
{
    ClipRecipe recipe;
    recipe.fileName = QStringLiteral("ffv1.mkv");
    recipe.videoCodec = QStringLiteral("ffv1");
    recipe.seconds = 2.0;
    const QString film = make(recipe);
    QFile source(film);
    if (film.isEmpty() || !source.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = source.readAll();
    // Matroska keeps the code once, in the stream's picture header.
    if (bytes.count("FFV1") != 1) {
        // With no match there would be nothing to replace, and with several, one could be picture
        // data that happens to hold the same letters.
        error_ = QStringLiteral("the film does not hold its codec's four-character code once");
        return QString();
    }
    // The new code is four bytes like the old one, so the sizes and offsets recorded in the
    // container still hold.
    return writeFile(QStringLiteral("unknown_codec.mkv"), bytes.replace("FFV1", "ZQZQ"));
}
