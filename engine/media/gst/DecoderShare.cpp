/*
 * Keeps two process-wide atomic counts, pipelines built and pipelines decoding, which each
 * DecoderPlace raises and lowers by its own share. A decoder's thread count is worked out from
 * them and the usable cores.
 */
#include "engine/media/gst/DecoderShare.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

std::atomic<int> decodingCount{0};
std::atomic<int> presentCount{0};

} // namespace

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int DecoderThreadsFor(int cores, int decoding, int present)
{
    // With 8 cores, one decoding of two built gets 8 threads; a pipeline built alone gets 1.
    const bool aloneBesidePaused = decoding <= 1 && present > 1;
    return aloneBesidePaused ? std::max(1, cores) : 1;
}

int DecoderThreadsNow()
{
    return DecoderThreadsFor(UsableCores(), DecodingPipelines(), PresentPipelines());
}

DecoderPlace::~DecoderPlace()
{
    gone();
}

void DecoderPlace::decoding(bool on)
{
    if (!present_)
        ++presentCount;
    present_ = true;
    // Only a change moves the count, so repeating a call counts nothing twice.
    if (on != decoding_)
        decodingCount += on ? 1 : -1;
    decoding_ = on;
}

void DecoderPlace::gone()
{
    if (decoding_)
        --decodingCount;
    if (present_)
        --presentCount;
    decoding_ = present_ = false;
}

int DecodingPipelines()
{
    return decodingCount;
}

int PresentPipelines()
{
    return presentCount;
}
