// The threads that decode run in a pool of their own, far below every other
// thread of the program. When a big table asks more of the cores than they
// have, the threads that do little but must do it on time (the GUI, the
// sinks that hand pictures and sound over at their moment, the sound
// server's connections) are then served first, and the decoders share what
// is left evenly and fill their queues ahead. At the same priority the
// scheduler made a sink wait behind dozens of decoders until its picture
// was late and dropped, after it had cost its decoding.
//
// GStreamer's own task pool lends its threads to every task in turn, and a
// thread's priority cannot be raised again by an ordinary user: this pool
// starts a thread of its own for each task, so no lowered thread ever
// serves a sink.
#pragma once

#include <gst/gst.h>

// The nice value of decoding threads.
constexpr int DecodingThreadNice = 15;

// The process's pool for decoding tasks; it lives as long as the process.
GstTaskPool *DecodingTaskPool();
