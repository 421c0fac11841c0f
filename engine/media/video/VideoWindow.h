// A graph's video window: a plain child widget of the owner panel that
// paints the newest frame from the graph's mailbox, black until one arrives
// and whenever the graph has no picture for the moment. Black because the
// film is damaged or cut, it says so and from when, on the picture and in
// its accessible description, without a box to close.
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
    // Shows and tells the notice on the black picture (empty: none).
    void sayDamaged(const QString &notice);

    std::shared_ptr<FrameMailbox> mailbox_;
    FrameImage frame_;
    bool framePainted_ = true; // nothing new to count before the first frame
    quint64 paintedFrames_ = 0;
    QString notice_;
};

// What a picture black for damage says: "Damaged after 0:00:27", from the
// film's moment where the damage begins (GST_CLOCK_TIME_NONE: "Damaged").
QString DamageNotice(GstClockTime after);
