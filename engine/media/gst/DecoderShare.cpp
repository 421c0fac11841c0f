#include "engine/media/gst/DecoderShare.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

constexpr int ThreadsPerCoreShare = 3;

std::atomic<int> liveCount{0};

} // namespace

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int DecoderThreadsFor(int cores, int liveDecoders)
{
    const int usable = std::max(1, cores);
    const int live = std::max(1, liveDecoders);
    // Rounded up: ceil(usable * ThreadsPerCoreShare / live), in integers.
    const long long wanted = (static_cast<long long>(usable) * ThreadsPerCoreShare + live - 1) / live;
    return static_cast<int>(std::clamp<long long>(wanted, 1, usable));
}

int DecoderThreadsNow()
{
    return DecoderThreadsFor(UsableCores(), LiveDecodingCount());
}

LiveDecoding::~LiveDecoding()
{
    release();
}

void LiveDecoding::claim()
{
    if (!held_)
        ++liveCount;
    held_ = true;
}

void LiveDecoding::release()
{
    if (held_)
        --liveCount;
    held_ = false;
}

int LiveDecodingCount()
{
    return liveCount;
}
