// A graph's video window: a plain child widget of the owner panel that
// paints the newest frame from the graph's mailbox, black until one arrives
// and whenever the graph has no picture for the moment.
// It takes no input: mouse events go to the panel underneath, as they would
// reach the owner of a child video window.
#pragma once

#include "engine/media/video/FrameImage.h"

#include <QWidget>

#include <memory>

class FrameMailbox;

class VideoWindow : public QWidget {
    Q_OBJECT

public:
    VideoWindow(std::shared_ptr<FrameMailbox> mailbox, QWidget *owner);
    ~VideoWindow() override;

    // Stops taking frames; the graph calls it before the window goes away.
    void detach();

    // Takes frames from another mailbox from now on (its graph's pipeline
    // was handed over; detach() from the old one first, before another
    // window takes that one over).
    void showFramesFrom(std::shared_ptr<FrameMailbox> mailbox);

    // The frame shown now: its picture (null before the first, and while the
    // picture is black for want of data) and where in
    // the film it belongs, in nanoseconds.
    const QImage &frame() const { return frame_.image; }
    GstClockTime frameStreamTime() const { return frame_.streamTime; }

    // The graph is seeking to this moment of the film (nanoseconds): a
    // picture held from far away goes, and the window stays black until
    // the seek's own picture comes, rather than show another moment.
    void expectMoment(GstClockTime streamTime);

    // The window's size in device pixels, the size frames are scaled to.
    QSize pixelSize() const;

    // How many distinct frames this window has painted so far: a frame
    // painted again (an expose, a move) counts once. For measurements.
    quint64 paintedFrames() const { return paintedFrames_; }

signals:
    void pixelSizeChanged(QSize pixels);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void takeFrame();

    std::shared_ptr<FrameMailbox> mailbox_;
    FrameImage frame_;
    bool framePainted_ = true; // nothing new to count before the first frame
    quint64 paintedFrames_ = 0;
};
