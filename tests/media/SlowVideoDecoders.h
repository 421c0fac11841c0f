// Makes every video decoder of the test program slow for as long as an
// instance lives: each decoded picture waits `perPicture` before it goes
// on. A table of a light film then cannot keep up with its time line on
// any machine, as a table of a heavy film cannot on a slow one. It hooks
// GStreamer's tracing (a pad push), so no pipeline needs to be reached.
// One at a time; Prepare before the program's first pipeline.
#pragma once

#include <chrono>

class SlowVideoDecoders {
public:
    // Hooks GStreamer's tracing, which lets every buffer through at once
    // until an instance is made. Its list of hooks is not guarded against
    // a pipeline reading it meanwhile: before any pipeline runs.
    static void Prepare();

    explicit SlowVideoDecoders(std::chrono::milliseconds perPicture);
    ~SlowVideoDecoders();
    SlowVideoDecoders(const SlowVideoDecoders &) = delete;
    SlowVideoDecoders &operator=(const SlowVideoDecoders &) = delete;
};
