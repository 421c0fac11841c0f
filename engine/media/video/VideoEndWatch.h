// A cell without data shows black. When the video of a graph ends short of
// the film's end (a file cut short, before or during play, or a seek beyond
// the cut), no picture belongs to the moments after it: the last one shown
// came from another moment. A watch on the video sink's input turns the
// picture black then, in the streaming thread, as the end arrives, paused
// or running. A film played to its end keeps its last picture.
#pragma once

#include <gst/gst.h>

#include <memory>

class FrameMailbox;

// Watches the input of `sink` for as long as the sink lives.
void BlankWhenVideoEndsEarly(GstElement *sink, std::shared_ptr<FrameMailbox> mailbox);
