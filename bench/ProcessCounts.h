// What a process holds right now: open descriptors, threads and resident
// memory, read from /proc. Leaks that stay reachable (a pipeline nobody
// will free, a connection nobody will close) show here, where a leak
// checker sees nothing.
#pragma once

#include <QString>

struct ProcessCounts {
    int descriptors = 0;
    int threads = 0;
    double residentMegabytes = 0.0; // VmRSS
    // What the program has allocated from the C heap and not freed: when
    // the resident memory grows and this does not, the heap is fragmented,
    // nothing is lost.
    double heapInUseMegabytes = 0.0;
};

ProcessCounts CurrentProcessCounts();

// The open descriptors by kind ("socket 12, pipe 4, anon_inode:[eventfd] 2,
// file 30"), to say what a leak is made of.
QString DescriptorKinds();
