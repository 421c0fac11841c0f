// How many pipelines decode now, and the threads a decoder plugged in now
// may use: its share of the processors the program may run on. A single
// view alone (its table paused) gets them all; a big table's cells one each.
#pragma once

// The processors this process may run on (its affinity), at least 1.
int UsableCores();

// The threads for one of `liveDecoders` decoding pipelines on `cores`
// processors: its share of them, ThreadsPerCoreShare threads for each core
// of the share (a decoder's frame threads each wait for their reference
// pictures' rows, so a core keeps busy only with more threads than one),
// rounded up, never fewer than 1 nor more than the cores. A count below 1
// counts as 1.
int DecoderThreadsFor(int cores, int liveDecoders);

// DecoderThreadsFor the usable cores and the pipelines live now.
int DecoderThreadsNow();

// One pipeline's place in the count: held from its building until it is
// paused or torn down, taken again when it runs. Only its owner's thread
// calls it; the count itself is read from streaming threads.
class LiveDecoding {
public:
    LiveDecoding() = default;
    ~LiveDecoding();

    LiveDecoding(const LiveDecoding &) = delete;
    LiveDecoding &operator=(const LiveDecoding &) = delete;

    void claim();
    void release();

private:
    bool held_ = false;
};

// The pipelines holding their place now.
int LiveDecodingCount();
