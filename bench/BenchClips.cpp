/*
 * Builds the benchmark's films by running ffmpeg on generated pictures and a sine tone. Functions
 * returning a BenchClip hold the recipes, MakeBenchClip turns a recipe into an argument list, and
 * MakeCachedFilm runs it unless the folder already has the film. Failures travel as an empty path
 * or false, with the reason in the caller's error string. The cache goes by file name alone, so a
 * changed recipe needs a new name or an emptied folder.
 */
#include "bench/BenchClips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

constexpr int FfmpegTimeoutMs = 60 * 60 * 1000;

} // namespace

// The fastdecode tune switches off CABAC and the deblocking filter, which makes decoding cheap. A
// key frame comes at least every 60 frames, 2 s at 30 fps.
BenchClip LightClip()
{
    return {.name = QStringLiteral("light_720p30_10min.mp4"), .width = 1280, .height = 720, .fps = 30, .seconds = 600,
            .picture = QStringLiteral("testsrc2"), .filters = {},
            .videoEncoder = {QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-tune"),
                             QStringLiteral("fastdecode"), QStringLiteral("-b:v"), QStringLiteral("1200k"),
                             QStringLiteral("-g"), QStringLiteral("60")}};
}

BenchClip ShortClip()
{
    // Starts from a copy so the encoding cannot drift from the light clip's; the name must differ,
    // or both would share one cached file.
    BenchClip clip = LightClip();
    clip.name = QStringLiteral("short_720p30_60s.mp4");
    clip.seconds = 60;
    return clip;
}

BenchClip HeavyClip()
{
    return {.name = QStringLiteral("heavy_1080p25.mp4"), .width = 1920, .height = 1080, .fps = 25, .seconds = 60,
            .picture = QStringLiteral("testsrc2"), .filters = {QStringLiteral("noise=alls=20:allf=t")},
            .videoEncoder = {QStringLiteral("-preset"), QStringLiteral("superfast"), QStringLiteral("-b:v"),
                             QStringLiteral("16M"), QStringLiteral("-maxrate"), QStringLiteral("20M"),
                             QStringLiteral("-bufsize"), QStringLiteral("20M"), QStringLiteral("-g"),
                             QStringLiteral("50")}};
}

namespace {

// Moving noise over the test pattern: the grain of a phone's sensor, which
// costs the encoder its bits and the decoder its time.
const QString Grain = QStringLiteral("noise=alls=12:allf=t+u");

// Gives a steady key-frame rhythm: scene-cut detection is off, so no extra key frames come between
// the regular ones. An interval of 30 at 30 fps means one each second. The buffer size equals the
// peak rate, which is one second of film at that rate.
QStringList h264High(const QString &bitRate, const QString &maxRate, int keyframeInterval)
{
    const QString gop = QString::number(keyframeInterval);
    return {QStringLiteral("-profile:v"), QStringLiteral("high"), QStringLiteral("-preset"), QStringLiteral("faster"),
            QStringLiteral("-bf"), QStringLiteral("3"), QStringLiteral("-b:v"), bitRate, QStringLiteral("-maxrate"),
            maxRate, QStringLiteral("-bufsize"), maxRate, QStringLiteral("-g"), gop, QStringLiteral("-keyint_min"), gop,
            QStringLiteral("-sc_threshold"), QStringLiteral("0")};
}

} // namespace

BenchClip PhoneClip()
{
    return {.name = QStringLiteral("phone_1080p30_h264.mp4"), .width = 1920, .height = 1080, .fps = 30, .seconds = 60,
            .picture = QStringLiteral("testsrc2"), .filters = {Grain},
            .videoEncoder = h264High(QStringLiteral("15M"), QStringLiteral("18M"), 30)};
}

BenchClip Phone60Clip()
{
    return {.name = QStringLiteral("phone_1080p60_h264.mp4"), .width = 1920, .height = 1080, .fps = 60, .seconds = 60,
            .picture = QStringLiteral("testsrc2"), .filters = {Grain},
            .videoEncoder = h264High(QStringLiteral("25M"), QStringLiteral("30M"), 60)};
}

BenchClip UhdClip()
{
    // x265 takes its key-frame and rate limits through its own parameter string, in kbit: 48000 is
    // a peak of 48 Mbit/s over the 40 Mbit/s average.
    return {.name = QStringLiteral("camera_2160p30_hevc10.mp4"), .width = 3840, .height = 2160, .fps = 30,
            .seconds = 60, .picture = QStringLiteral("testsrc2"), .filters = {Grain},
            .videoEncoder = {QStringLiteral("-profile:v"), QStringLiteral("main10"), QStringLiteral("-preset"),
                             QStringLiteral("ultrafast"), QStringLiteral("-b:v"), QStringLiteral("40M"),
                             QStringLiteral("-x265-params"),
                             QStringLiteral("log-level=error:keyint=30:min-keyint=30:scenecut=0:vbv-maxrate=48000:"
                                            "vbv-bufsize=48000"),
                             QStringLiteral("-tag:v"), QStringLiteral("hvc1")},
            .videoCodec = QStringLiteral("libx265"), .pixelFormat = QStringLiteral("yuv420p10le")};
}

bool RunFfmpeg(const QStringList &args, QString &error)
{
    QProcess ffmpeg;
    // ffmpeg writes its messages to standard error; merged, they are what readAll() returns below.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    // Also false when ffmpeg could not be started, for instance because it is not installed.
    if (!ffmpeg.waitForFinished(FfmpegTimeoutMs)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        error = QStringLiteral("ffmpeg did not finish: ") + ffmpeg.errorString();
        return false;
    }
    // Both checks are needed: the exit code means nothing after a crash.
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        error = QString::fromLocal8Bit(ffmpeg.readAll());
        return false;
    }
    return true;
}

QString MakeCachedFilm(const QString &folder, const QString &name,
                       const std::function<QStringList(const QString &partial)> &ffmpegArgs, QString &error)
{
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot make the folder ") + folder;
        return QString();
    }
    const QString out = QDir(folder).filePath(name);
    // The size of a missing file is 0, so this one test sends both a missing and an empty film on
    // to be made.
    if (QFileInfo(out).size() > 0)
        return out;
    // Written under another name first, so a cut-off run leaves no half film.
    const QString partial = out + QStringLiteral(".part.mp4");
    // The partial name still ends in .mp4, from which ffmpeg picks the container.
    if (!RunFfmpeg(ffmpegArgs(partial), error))
        return QString();
    // QFile::rename does not replace an existing file, so an empty leftover has to go first.
    QFile::remove(out);
    if (!QFile::rename(partial, out)) {
        error = QStringLiteral("cannot rename ") + partial;
        return QString();
    }
    return out;
}

QString MakeBenchClip(const BenchClip &clip, const QString &folder, QString &error)
{
    return MakeCachedFilm(folder, clip.name, [&clip](const QString &partial) {
        const QString seconds = QString::number(clip.seconds);
        // For the light clip the source reads testsrc2=size=1280x720:rate=30:duration=600. Logging
        // errors only keeps the error string short, and -y lets a new run overwrite a partial file
        // left by a broken one.
        QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                         QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"),
                         QStringLiteral("%1=size=%2x%3:rate=%4:duration=%5")
                             .arg(clip.picture).arg(clip.width).arg(clip.height).arg(clip.fps).arg(seconds),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=") + seconds};
        if (!clip.filters.isEmpty())
            args << QStringLiteral("-vf") << clip.filters.join(QLatin1Char(','));
        // These options follow both inputs and so apply to the output, whose path must come last.
        args << QStringLiteral("-c:v") << clip.videoCodec << clip.videoEncoder << QStringLiteral("-pix_fmt")
             << clip.pixelFormat << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
             << QStringLiteral("128k") << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-t") << seconds
             << partial;
        return args;
    }, error);
}
