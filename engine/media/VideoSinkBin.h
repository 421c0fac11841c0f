// The picture end of a graph: videoconvertscale turns every frame into
// 32-bit pixels at the video window's size, in the streaming thread, and an
// appsink leaves the newest one in the graph's mailbox. Late frames are
// dropped, and the sink's QoS reports let the decoder skip work under load.
#pragma once

#include "engine/media/GstPtr.h"

#include <QSize>

#include <memory>

class FrameMailbox;

class VideoSinkBin {
public:
    // Null element() when an element is missing from the installation.
    explicit VideoSinkBin(std::shared_ptr<FrameMailbox> mailbox);

    GstElement *element() const { return bin_.get(); }

    // The size frames are scaled to from the next frame on (an empty window
    // still gets 1 x 1); an invalid QSize() means the video's own size. GUI
    // thread.
    void setFrameSize(QSize pixels);

private:
    GstElementPtr bin_;
    GstElement *capsFilter_ = nullptr; // owned by bin_
};
