/*
 * Times ffmpeg over a whole film in two passes, one after the other so that they don't compete for
 * the processors: first every picture, then the key frames alone. Each pass yields a frame count
 * and a wall time, from which the rates are worked out. When the first pass fails, the second is
 * not run and the error is returned alone.
 */
#include "bench/FilmCeiling.h"

#include "bench/ProcessStats.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// Holds for each pass separately, so both together may take about twenty minutes.
constexpr int DecodeLimitMs = 10 * 60 * 1000;

struct Decoded {
    long frames = 0;
    double seconds = 0.0;
    QString error;
};

Decoded decode(const QString &film, bool keyFramesOnly)
{
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"), QStringLiteral("-nostats"), QStringLiteral("-threads"),
                     QStringLiteral("2")};
    if (keyFramesOnly)
        args << QStringLiteral("-skip_frame") << QStringLiteral("nokey");
    // ffmpeg applies options to the file named after them, so the thread count and the key-frame
    // choice must stand before -i to reach the film's decoder.
    args << QStringLiteral("-i") << film << QStringLiteral("-an") << QStringLiteral("-f") << QStringLiteral("null")
         << QStringLiteral("-progress") << QStringLiteral("pipe:1") << QStringLiteral("-");
    QProcess ffmpeg;
    // The clock starts before the process does, so the time includes ffmpeg's start and its
    // opening of the film.
    const double start = MonotonicSeconds();
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    Decoded out;
    if (!ffmpeg.waitForFinished(DecodeLimitMs) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        out.error = QString::fromLocal8Bit(ffmpeg.readAllStandardError()).simplified();
        // The caller knows a failure only by a non-empty error, so a silent one needs a text too.
        if (out.error.isEmpty())
            out.error = QStringLiteral("ffmpeg did not finish");
        return out;
    }
    out.seconds = MonotonicSeconds() - start;
    // -progress writes "frame=N" blocks; the last one counts them all.
    static const QRegularExpression Frame(QStringLiteral("^frame=(\\d+)$"), QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator it = Frame.globalMatch(QString::fromLatin1(ffmpeg.readAllStandardOutput()));
    while (it.hasNext())
        out.frames = it.next().captured(1).toLong();
    return out;
}

} // namespace

QJsonObject MeasureFilmCeiling(const QString &film)
{
    const Decoded all = decode(film, false);
    const Decoded key = all.error.isEmpty() ? decode(film, true) : Decoded{};
    if (!all.error.isEmpty() || !key.error.isEmpty())
        return {{QStringLiteral("error"), all.error.isEmpty() ? key.error : all.error}};
    const double keyFps = key.seconds > 0.0 ? static_cast<double>(key.frames) / key.seconds : 0.0;
    // With 240 key frames in 12 s, key_fps is 20 and key_frame_ms is 50; a zero time or count
    // gives 0 instead of a division by zero.
    return {{QStringLiteral("all_fps"), all.seconds > 0.0 ? static_cast<double>(all.frames) / all.seconds : 0.0},
            {QStringLiteral("key_fps"), keyFps},
            {QStringLiteral("key_frame_ms"), keyFps > 0.0 ? 1000.0 / keyFps : 0.0},
            {QStringLiteral("all_frames"), static_cast<double>(all.frames)},
            {QStringLiteral("key_frames"), static_cast<double>(key.frames)}};
}
