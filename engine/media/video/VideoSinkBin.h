// The picture end of a graph: the upright scaler (UprightScaler.h) turns
// every frame into 32-bit pixels at the video window's size right in the
// decoding thread, upright, and an appsink leaves the newest one in the
// graph's mailbox. Only the sink drops
// a frame for lateness (one more than two seconds late), and its QoS reports
// let the decoder skip work under load.
#pragma once

#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PictureTimings.h"
#include "engine/media/gst/SinkInputWatch.h"
#include "engine/media/video/UprightScaler.h"

#include <QSize>

#include <memory>

class FrameMailbox;

class VideoSinkBin {
public:
    // A decoded frame is shown even when it comes late: dropping it would
    // throw away the work it cost, and a cell short of processor time would
    // then show nothing at all. How late frames come is bounded before
    // decoding, where shedding costs nothing (`LateFrameSkipper`); the sink
    // still reports its lateness, so a late decoder leaves out the pictures
    // nothing refers to. Only a frame more than two seconds late, further
    // from the moment due than most films' key frames are apart, is dropped
    // by the sink (a key frame that late is still shown, see
    // ShowKeyFramesTooLateForTheSink). (At one second, a 1080p table on two
    // cores dropped a third of the frames it had decoded: a frame that
    // enters a decoder in time leaves it after the frames it is reordered
    // behind, each of them slow on cores shared by 36 decoders.)
    static constexpr gint64 MaxLatenessNs = picture_timing::SinkMaxLatenessNs;

    // Null scaler() and sink() when an element is missing from the
    // installation.
    explicit VideoSinkBin(std::shared_ptr<FrameMailbox> mailbox);

    // For playbin's "video-filter" and "video-sink".
    GstElement *scaler() const { return scaler_.bin.get(); }
    GstElement *sink() const { return sink_.get(); }
    // The watch on the sink's input, where the pipeline's rules for the
    // picture go (null with the sink).
    const std::shared_ptr<SinkInputWatch> &input() const { return input_; }

    // The video window's size in device pixels; frames are scaled to it from
    // the next frame on, never below the smallest size the scaler takes
    // (FrameSizeForWindow). An empty or invalid size: no window yet. GUI
    // thread.
    void setFrameSize(QSize window);

    // The stored picture lies a quarter turn off upright: it is scaled to
    // the window's size with the sides swapped, and turned afterwards, so
    // only the small frame is turned. GUI thread.
    void setQuarterTurned(bool quarterTurned);

private:
    void applyFrameSize();

    UprightScaler scaler_;
    GstElementPtr sink_;
    std::shared_ptr<SinkInputWatch> input_;
    QSize window_;
    bool sizeSet_ = false;
    bool quarterTurned_ = false;
};
