#pragma once
// What the calling thread has done of the costly kinds of work a frame can
// hide: pictures decoded, textures uploaded, render textures read back, PNGs
// encoded and files written. Each thread has its own counters (the main
// thread's say what a frame did); they only ever grow, so a caller takes two
// snapshots and subtracts. Benchmarks print them next to a slow frame.
#include <cstdint>

namespace engine {

struct WorkCounters {
    uint64_t decodes = 0, decodedPixels = 0;
    double decodeMs = 0;  // thread CPU time spent decoding
    uint64_t uploads = 0, uploadedPixels = 0;
    uint64_t readBacks = 0, readBackPixels = 0;
    uint64_t encodes = 0;
    double encodeMs = 0;  // thread CPU time spent encoding (the calling thread's share)
    uint64_t filesWritten = 0, bytesWritten = 0;

    WorkCounters operator-(const WorkCounters& o) const;
};

// The calling thread's counters.
WorkCounters& workCounters();

// CPU time of the calling thread in milliseconds (CLOCK_THREAD_CPUTIME_ID).
double threadCpuMs();

}  // namespace engine
