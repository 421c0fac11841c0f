// The picture end of a graph: a scaler (videoconvertscale) turns every frame
// into 32-bit pixels at the video window's size right in the decoding
// thread, so only small frames wait in the queue before the sink, and an
// appsink leaves the newest one in the graph's mailbox. Late frames are
// dropped, and the sink's QoS reports let the decoder skip work under load.
#pragma once

#include "engine/media/GstPtr.h"

#include <QSize>

#include <memory>

class FrameMailbox;

class VideoSinkBin {
public:
    // Null scaler() and sink() when an element is missing from the
    // installation.
    explicit VideoSinkBin(std::shared_ptr<FrameMailbox> mailbox);

    // For playbin's "video-filter" and "video-sink".
    GstElement *scaler() const { return scaler_.get(); }
    GstElement *sink() const { return sink_.get(); }

    // The size frames are scaled to from the next frame on (an empty window
    // still gets 1 x 1); an invalid QSize() means the video's own size. GUI
    // thread.
    void setFrameSize(QSize pixels);

private:
    GstElementPtr scaler_;
    GstElementPtr sink_;
    GstElement *capsFilter_ = nullptr; // owned by scaler_
    QSize frameSize_;
    bool sizeSet_ = false;
};
