#include "engine/media/gst/ThreadHeaps.h"

#include <malloc.h>

namespace {

// More than the threads of the biggest table (some 260 at 6 x 6); a heap
// is only made for a thread that allocates, and an ended thread's heap is
// handed to the next one.
constexpr int MaxHeaps = 1024;

} // namespace

void GiveEachThreadItsOwnHeap()
{
    mallopt(M_ARENA_MAX, MaxHeaps);
}

void GiveBackFreeMemory()
{
    malloc_trim(0);
}
