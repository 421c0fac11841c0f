// Makes and saves a picture of the table, or of the single view, on a thread
// of its own: the frames are found exactly by the frame finder, laid out as
// the table, and written whole or not at all. The table keeps playing.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

struct PictureJob {
    QString film;                         // the film's path
    std::vector<std::int64_t> momentsNs;  // one per cell, row by row
    int grid = 1;                         // cells per row; 1 for the single view
    bool labels = false;                  // each cell's moment in its corner
    QString out;                          // the PNG to write
};

class PictureSaver : public QObject {
    Q_OBJECT

public:
    explicit PictureSaver(QObject *parent = nullptr);
    // Stops a picture under way (nothing is written) and waits for it.
    ~PictureSaver() override;

    bool busy() const { return busy_; }

    // Starts the job unless one is under way; false then.
    bool start(PictureJob job);

    // A picture of one cell is the frame at the film's own size (the single
    // view); of several, each cell's frame at width / grid, at most 640
    // pixels, as the contact sheet makes it.
    static QSize PictureSizeFor(long filmWidth, long filmHeight, int grid);

signals:
    // On the thread that owns the saver. message says what went wrong.
    void finished(bool saved, const QString &out, const QString &message);

private:
    void run(PictureJob job);
    void finish(bool saved, const QString &out, const QString &message);

    std::thread thread_;
    std::atomic<bool> cancel_{false};
    bool busy_ = false;
};
