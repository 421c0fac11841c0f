// A cell without data shows black. When the video of a graph ends short of
// the film's end (a file cut short, before or during play, or a seek beyond
// the cut), no picture belongs to the moments after it: the last one shown
// came from another moment. A watch on the video sink's input turns the
// picture black then, in the streaming thread, as the end arrives, paused
// or running. A film played to its end keeps its last picture.
//
// When the sound ends short too (or there is none), the film's data ends
// there: the file is cut or damaged, and the black picture says so and from
// when. A film whose picture alone ends early (a closing piece of music)
// stays black without a word.
#pragma once

#include "engine/media/gst/SinkInputWatch.h"

#include <memory>

class FrameMailbox;

// Rules on the picture sink's and the sound sink's input watches (either
// may be null), for as long as the sinks live.
void BlankWhenVideoEndsEarly(SinkInputWatch *video, SinkInputWatch *sound, std::shared_ptr<FrameMailbox> mailbox);
