// What a user sees go wrong in a table besides its frame rate: cells that
// turn black after their first picture, pictures from outside a cell's
// stretch of the film, pipelines that say they failed, and the progress the
// status bar shows.
#pragma once

#include <QObject>
#include <QTimer>

#include <vector>

class QWidget;
class TForm1;
class VideoWindow;

// Looks at every cell every 100 ms once it has shown its first picture:
// how many of those looks found it without a picture.
class BlackCellSampler : public QObject {
public:
    explicit BlackCellSampler(std::vector<VideoWindow *> cells);

    // Looks with no picture over all looks after each cell's first picture;
    // 0 when there was no such look.
    double blackShare() const;

private:
    void look();

    std::vector<VideoWindow *> cells_;
    QTimer timer_;
    long long looks_ = 0;
    long long black_ = 0;
};

// Counts the lines a pipeline writes when it fails (": playback failed: ")
// while it lives, passing every message on as before.
class FailedPipelineCounter {
public:
    FailedPipelineCounter();
    ~FailedPipelineCounter();

    FailedPipelineCounter(const FailedPipelineCounter &) = delete;
    FailedPipelineCounter &operator=(const FailedPipelineCounter &) = delete;

    int failed() const;
};

// The table's progress as the status bar shows it ("Table playing: X%"),
// read after each of Timer1's ticks.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(TForm1 &form);

    bool seen() const { return seen_; }
    double lowest() const { return lowest_; }
    double highest() const { return highest_; }
    // Ticks where it went back, other than at a loop (from 90 % or more
    // to 10 % or less).
    int backSteps() const { return backSteps_; }

private:
    void read();

    TForm1 &form_;
    bool seen_ = false;
    double lowest_ = 0.0;
    double highest_ = 0.0;
    double last_ = 0.0;
    int backSteps_ = 0;
};

// The share of pictures (their places in the film, in seconds, per cell;
// negative where unknown) that lie outside their cell's stretch, from its
// start offset for `segment` seconds, by more than one frame.
double OutsideShare(const std::vector<std::vector<double>> &pictures, const std::vector<double> &offsets,
                    double segment, double frameSec);
