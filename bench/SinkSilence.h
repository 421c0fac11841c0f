// Digital silence on the sound server's default sink, heard from its monitor
// while a table plays: a loop that cuts the sound shows as a run of samples
// near zero. The films' sound is a steady tone, never silent by itself.
#pragma once

#include <QByteArray>
#include <QProcess>

#include <vector>

class SinkSilence {
public:
    // A run of silent samples, in the bench's monotonic seconds.
    struct Run {
        double from;
        double seconds;
    };

    // Starts recording the default sink's monitor (parec); nothing is heard
    // when it cannot start. Samples arrive as the event loop runs.
    SinkSilence();
    ~SinkSilence();
    SinkSilence(const SinkSilence &) = delete;
    SinkSilence &operator=(const SinkSilence &) = delete;

    bool listening() const { return started_; }
    // Stops recording; the runs stay.
    void stop();
    // The longest silent run that overlaps [from, to], in seconds; 0 without one.
    double longestWithin(double from, double to) const;

private:
    void take();

    QProcess parec_;
    bool started_ = false;
    QByteArray partial_;
    double nextSampleAt_ = -1.0; // monotonic seconds of the next frame heard
    double silentFrom_ = -1.0;   // a run under way
    std::vector<Run> runs_;
};
