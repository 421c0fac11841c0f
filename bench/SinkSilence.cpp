#include "bench/SinkSilence.h"

#include "bench/ProcessStats.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int Rate = 48000;
constexpr int Channels = 2;
constexpr int FrameBytes = Channels * 2;
constexpr int LatencyMs = 10;
// -80 dBFS of a signed 16-bit sample: 32768 * 10^(-80/20).
constexpr int SilentBelow = 4;

} // namespace

SinkSilence::SinkSilence()
{
    QObject::connect(&parec_, &QProcess::readyReadStandardOutput, [this] { take(); });
    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                  QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(Rate),
                  QStringLiteral("--channels=%1").arg(Channels),
                  QStringLiteral("--latency-msec=%1").arg(LatencyMs)});
    started_ = parec_.waitForStarted(10000);
}

SinkSilence::~SinkSilence() { stop(); }

void SinkSilence::stop()
{
    if (parec_.state() == QProcess::NotRunning)
        return;
    take();
    parec_.terminate();
    if (!parec_.waitForFinished(5000)) {
        parec_.kill();
        parec_.waitForFinished(5000);
    }
    if (silentFrom_ >= 0.0 && nextSampleAt_ > silentFrom_)
        runs_.push_back({silentFrom_, nextSampleAt_ - silentFrom_});
    silentFrom_ = -1.0;
}

// The frames that arrive now were heard over the time they span, ending
// about now: the recorder hands them on within its latency.
void SinkSilence::take()
{
    partial_ += parec_.readAllStandardOutput();
    const qsizetype frames = partial_.size() / FrameBytes;
    if (frames == 0)
        return;
    const double now = MonotonicSeconds();
    const double span = static_cast<double>(frames) / Rate;
    // A gap in the arrivals is no gap in the sound: the monitor runs on the
    // server's clock, so the first arrival sets the start and later ones follow.
    if (nextSampleAt_ < 0.0)
        nextSampleAt_ = now - span;
    for (qsizetype k = 0; k < frames; ++k) {
        bool silent = true;
        for (int c = 0; c < Channels; ++c) {
            std::int16_t sample = 0;
            std::memcpy(&sample, partial_.constData() + k * FrameBytes + c * 2, 2);
            silent = silent && std::abs(static_cast<int>(sample)) < SilentBelow;
        }
        const double at = nextSampleAt_ + static_cast<double>(k) / Rate;
        if (silent && silentFrom_ < 0.0)
            silentFrom_ = at;
        else if (!silent && silentFrom_ >= 0.0) {
            runs_.push_back({silentFrom_, at - silentFrom_});
            silentFrom_ = -1.0;
        }
    }
    nextSampleAt_ += span;
    partial_.remove(0, frames * FrameBytes);
}

double SinkSilence::longestWithin(double from, double to) const
{
    double longest = 0.0;
    for (const Run &run : runs_) {
        if (run.from <= to && run.from + run.seconds >= from)
            longest = std::max(longest, run.seconds);
    }
    return longest;
}
