// The threads a decoder plugged in now may use. A table's cells decode on
// one thread each: with frame threads, cells of a loaded table fell behind
// and skipped to key frames (a 3 x 3 table of a 1080p phone film on two
// cores: the longest still went from 0.2 s to 0.5 s, whether every cell had
// two threads or only the first). A pipeline that decodes while every other
// one stands paused, the single view over its paused table, gets every
// processor: it is alone on them.
#pragma once

// The processors this process may run on (its affinity), at least 1.
int UsableCores();

// The threads for a decoder on `cores` processors while `decoding`
// pipelines (itself among them) decode and `present` are built (decoding or
// paused): all the cores when it decodes alone beside paused ones, else 1.
int DecoderThreadsFor(int cores, int decoding, int present);

// DecoderThreadsFor the usable cores and the pipelines now.
int DecoderThreadsNow();

// One pipeline's place in the counts: present from its building until it
// is torn down, decoding while it is built or plays. Only its owner's
// thread calls it; the counts are read from streaming threads.
class DecoderPlace {
public:
    DecoderPlace() = default;
    ~DecoderPlace();

    DecoderPlace(const DecoderPlace &) = delete;
    DecoderPlace &operator=(const DecoderPlace &) = delete;

    // Present and decoding (true) or paused (false).
    void decoding(bool on);
    // Neither.
    void gone();

private:
    bool present_ = false;
    bool decoding_ = false;
};

int DecodingPipelines();
int PresentPipelines();
