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

// Hands the memory that every heap holds free back to the system. A heap
// gives back only what lies free at its top, and a decoder's freed pictures
// seldom do: a table of a film overwritten with noise kept 300 MB of a
// 500 MB peak after its graphs had let go of everything (a 3 x 3 table of
// 720p). Some milliseconds; for after a big release, not for every frame.
void GiveBackFreeMemory();
