#pragma once
// Where a process's resident memory lies, for the memory benches: the
// resident KiB of /proc/self/smaps summed by kind of mapping (the main heap,
// anonymous mappings small and large, thread stacks, the code and data of the
// big libraries, other files) and glibc's own count of its heap (mallinfo2).
// Two snapshots subtract, so a stage is printed against the GL baseline.
// BENCH_MEM_LIBS=1 in the environment names each library instead of
// "other libraries".
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace benchmem {

struct Snapshot {
    std::map<std::string, long> kib;  // resident KiB by kind
    long mallocArenaKiB = 0;          // bytes glibc took with brk / arena heaps
    long mallocMmappedKiB = 0;        // its mmapped chunks (big blocks)
    long mallocInUseKiB = 0;          // handed out from the arenas and not freed
    long mallocFreeKiB = 0;           // free but kept in the arenas
};

inline std::string kindOf(const std::string& path, long sizeKiB) {
    if (path.empty()) return sizeKiB >= 4096 ? "anon >= 4 MiB" : "anon < 4 MiB";
    if (path == "[heap]") return "[heap]";
    if (path.rfind("[stack", 0) == 0) return "[stack]";
    if (path[0] == '[') return path;
    const std::string base = path.substr(path.rfind('/') + 1);
    if (base.rfind("libLLVM", 0) == 0) return "libLLVM";
    if (path.find("/dri/") != std::string::npos || base.rfind("libgallium", 0) == 0) return "Mesa driver";
    if (base.rfind("libav", 0) == 0 || base.rfind("libsw", 0) == 0 || base.rfind("libpostproc", 0) == 0)
        return "FFmpeg";
    if (path.rfind("/memfd:", 0) == 0 || path.rfind("/dev/", 0) == 0) return "shared (memfd, dev)";
    if (base.find(".so") != std::string::npos) return std::getenv("BENCH_MEM_LIBS") ? base : "other libraries";
    return "other files";
}

inline Snapshot snapshot() {
    Snapshot s;
    if (FILE* f = std::fopen("/proc/self/smaps", "r")) {
        char line[512];
        std::string kind;
        long sizeKiB = 0;
        std::string path;
        while (std::fgets(line, sizeof line, f)) {
            unsigned long from = 0, to = 0;
            char perms[8], dev[16];
            unsigned long offset = 0, inode = 0;
            int pathAt = 0;
            if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %n", &from, &to, perms, &offset, dev, &inode, &pathAt) >=
                6) {
                path = pathAt > 0 ? line + pathAt : "";
                while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
                sizeKiB = static_cast<long>((to - from) / 1024);
                kind = kindOf(path, sizeKiB);
            } else if (std::strncmp(line, "Rss:", 4) == 0) {
                s.kib[kind] += std::atol(line + 4);
            }
        }
        std::fclose(f);
    }
    const struct mallinfo2 m = mallinfo2();
    s.mallocArenaKiB = static_cast<long>(m.arena / 1024);
    s.mallocMmappedKiB = static_cast<long>(m.hblkhd / 1024);
    s.mallocInUseKiB = static_cast<long>(m.uordblks / 1024);
    s.mallocFreeKiB = static_cast<long>(m.fordblks / 1024);
    return s;
}

// One line: resident MiB above `base` by kind (kinds under 0.2 MiB left out),
// then glibc's heap: in use, free but kept, mmapped.
inline void print(const char* label, const Snapshot& now, const Snapshot& base) {
    std::printf("  %-18s", label);
    long total = 0;
    std::map<std::string, long> keys = now.kib;
    for (const auto& [k, v] : base.kib) keys.try_emplace(k, 0);
    for (const auto& [k, unused] : keys) {
        (void)unused;
        const auto n = now.kib.find(k);
        const auto b = base.kib.find(k);
        const long d = (n == now.kib.end() ? 0 : n->second) - (b == base.kib.end() ? 0 : b->second);
        total += d;
        if (d > 200 || d < -200) std::printf(" %s %+.1f;", k.c_str(), d / 1024.0);
    }
    std::printf(" = %+.1f MiB\n", total / 1024.0);
    std::printf("  %-18s malloc: arenas in use %+.1f, free kept in them %+.1f, mmapped blocks %+.1f MiB\n", "",
                (now.mallocInUseKiB - base.mallocInUseKiB) / 1024.0, (now.mallocFreeKiB - base.mallocFreeKiB) / 1024.0,
                (now.mallocMmappedKiB - base.mallocMmappedKiB) / 1024.0);
}

}  // namespace benchmem
