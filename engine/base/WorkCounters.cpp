#include "base/WorkCounters.h"

#include <ctime>

namespace engine {

WorkCounters WorkCounters::operator-(const WorkCounters& o) const {
    WorkCounters d;
    d.decodes = decodes - o.decodes;
    d.decodedPixels = decodedPixels - o.decodedPixels;
    d.decodeMs = decodeMs - o.decodeMs;
    d.uploads = uploads - o.uploads;
    d.uploadedPixels = uploadedPixels - o.uploadedPixels;
    d.blankTextures = blankTextures - o.blankTextures;
    d.blankPixels = blankPixels - o.blankPixels;
    d.blankMs = blankMs - o.blankMs;
    d.atlasMoves = atlasMoves - o.atlasMoves;
    d.readBacks = readBacks - o.readBacks;
    d.readBackPixels = readBackPixels - o.readBackPixels;
    d.readBackMs = readBackMs - o.readBackMs;
    d.tints = tints - o.tints;
    d.tintedPixels = tintedPixels - o.tintedPixels;
    d.tintMs = tintMs - o.tintMs;
    d.encodes = encodes - o.encodes;
    d.encodeMs = encodeMs - o.encodeMs;
    d.filesWritten = filesWritten - o.filesWritten;
    d.bytesWritten = bytesWritten - o.bytesWritten;
    d.soundStarts = soundStarts - o.soundStarts;
    d.soundMs = soundMs - o.soundMs;
    d.storeCommits = storeCommits - o.storeCommits;
    d.storeMs = storeMs - o.storeMs;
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
