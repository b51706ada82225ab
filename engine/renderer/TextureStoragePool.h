#pragma once
// The GL storage of textures that went away, kept a moment for a new
// texture of the same size. A driver such as Mesa's llvmpipe zeroes new
// storage, and the kernel maps its pages in on that first touch: a new
// 1024 x 1024 atlas page costs the main thread about 1.5 ms, while storage
// that is already there only takes the copy of the new pixels. A scene
// change frees pictures and atlas pages and makes others of the same sizes
// a few frames later (pages, full-screen backgrounds).
//
// Only a little is kept and not for long, so what a scene change frees goes
// back to the system within a second or so: at most kKeepBytes, each for
// at most kKeepFrames frames. Main thread only (GL).
#include <atomic>
#include <cstddef>
#include <vector>

namespace engine {

class TextureStoragePool {
public:
    static TextureStoragePool& shared();

    // Storage smaller than this is not worth keeping.
    static constexpr size_t kMinBytes = 256u << 10;
    // Room for a scene picture (768 x 1400, 4.1 MiB): a background chosen
    // in place of another takes its storage.
    static constexpr size_t kKeepBytes = 6u << 20;
    static constexpr unsigned kKeepFrames = 90;

    // A GL texture name with width x height RGBA8 storage, or 0.
    unsigned take(int width, int height);
    // Keeps the storage of `name` (width x height RGBA8) or deletes it.
    void give(unsigned name, int width, int height);
    // Ages what is kept and deletes what has been kept too long; once a frame.
    void endFrame();
    // Deletes everything kept (before the GL context goes).
    void clear();
    // Lets everything kept go without a GL call: its context has gone.
    void forget();
    size_t keptBytes() const { return _bytes.load(std::memory_order_relaxed); }

    // Zeroes a texture's storage on the GPU side (the rasteriser clears
    // it; the main thread does not touch its pixels).
    static void clearToTransparent(unsigned name);

private:
    struct Kept {
        unsigned name;
        int width, height;
        unsigned frames;  // frames kept so far
    };
    void drop(size_t index);

    std::vector<Kept> _kept;  // oldest first
    std::atomic<size_t> _bytes{0};
};

}  // namespace engine
