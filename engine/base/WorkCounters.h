#pragma once
// What the calling thread has done of the costly kinds of work a frame can
// hide: pictures decoded, textures uploaded, blank textures made (atlas
// pages, render targets: the driver clears their memory), atlas pictures
// moved, render textures read back, pictures tinted, PNGs encoded, files
// written, sounds started and store commits. Each thread has its own
// counters (the main thread's say what a frame did); they only ever grow, so
// a caller takes two snapshots and subtracts. Benchmarks print them next to
// a slow frame.
#include <cstdint>

namespace engine {

struct WorkCounters {
    uint64_t decodes = 0, decodedPixels = 0;
    double decodeMs = 0;  // thread CPU time spent decoding
    uint64_t uploads = 0, uploadedPixels = 0;
    uint64_t blankTextures = 0, blankPixels = 0;  // textures made without pixels (and depth buffers)
    double blankMs = 0;
    uint64_t atlasMoves = 0;  // pictures copied page to page by atlas compaction
    uint64_t readBacks = 0, readBackPixels = 0;
    double readBackMs = 0;  // thread CPU time in glReadPixels (it waits for the drawing first)
    uint64_t tints = 0, tintedPixels = 0;
    double tintMs = 0;
    uint64_t encodes = 0;
    double encodeMs = 0;  // thread CPU time spent encoding (the calling thread's share)
    uint64_t filesWritten = 0, bytesWritten = 0;
    uint64_t soundStarts = 0;
    double soundMs = 0;  // thread CPU time of starting them (a first play decodes the sound)
    uint64_t storeCommits = 0;
    double storeMs = 0;

    WorkCounters operator-(const WorkCounters& o) const;
};

// The calling thread's counters.
WorkCounters& workCounters();

// CPU time of the calling thread in milliseconds (CLOCK_THREAD_CPUTIME_ID).
double threadCpuMs();

// Adds the thread CPU time from its making to its end to one of the calling
// thread's millisecond counters, and counts one: the usual way to measure a
// piece of work.
class WorkTimer {
public:
    WorkTimer(uint64_t& count, double& ms) : _count(count), _ms(ms), _started(threadCpuMs()) {}
    ~WorkTimer() {
        ++_count;
        _ms += threadCpuMs() - _started;
    }
    WorkTimer(const WorkTimer&) = delete;
    WorkTimer& operator=(const WorkTimer&) = delete;

private:
    uint64_t& _count;
    double& _ms;
    double _started;
};

}  // namespace engine
