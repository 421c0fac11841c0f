// Every thread of the process allocates from a heap of its own. The C
// library otherwise gives a few heaps (two per core) to all threads in
// turn, each behind one lock: the GUI thread then shared a lock with
// decoding threads that run far below it (`DecodingTaskPool`), and a
// decoder preempted while holding it kept the GUI waiting for tens of
// milliseconds, every time it made a picture's image.
#pragma once

// Call first in main(), before any thread starts: the number of heaps is
// fixed once a few threads have allocated.
void GiveEachThreadItsOwnHeap();
