/*
 * Keeps a set of work totals per thread, subtracts snapshots of them and reads the thread's CPU
 * clock.
 */
#include "base/WorkCounters.h"

#include <ctime>

namespace engine {

// Expects the later snapshot on the left; the counts are unsigned, so the other way round they
// would wrap to huge numbers.
WorkCounters WorkCounters::operator-(const WorkCounters& o) const {
    WorkCounters d;
    d.decodes = decodes - o.decodes;
    d.decodedPixels = decodedPixels - o.decodedPixels;
    d.decodeMs = decodeMs - o.decodeMs;
    d.uploads = uploads - o.uploads;
    d.uploadedPixels = uploadedPixels - o.uploadedPixels;
    d.readBacks = readBacks - o.readBacks;
    d.readBackPixels = readBackPixels - o.readBackPixels;
    d.encodes = encodes - o.encodes;
    d.encodeMs = encodeMs - o.encodeMs;
    d.filesWritten = filesWritten - o.filesWritten;
    d.bytesWritten = bytesWritten - o.bytesWritten;
    return d;
}

WorkCounters& workCounters() {
    thread_local WorkCounters counters;
    return counters;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // 2 s and 500000000 ns give 2500 ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace engine
