#pragma once
// Limits and helpers shared by the image decoders (internal to the engine).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::imagecodec {

// Larger than any texture this game uploads; a header claiming more is
// treated as corrupt rather than trusted with a huge allocation.
constexpr int kMaxSide = 16384;

inline bool sizeIsSane(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= uint64_t(kMaxSide) && height <= uint64_t(kMaxSide);
}

// Resizes without letting bad_alloc escape (the decoders run between
// setjmp and longjmp, where an exception must not pass through C frames).
inline bool allocatePixels(std::vector<uint8_t>& pixels, size_t bytes) noexcept {
    try {
        pixels.resize(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

// Room for a whole picture without touching it, so the decoders can add the
// rows as they are decoded: a header promising 16000x16000 over a few hundred
// bytes of data then costs little before the data runs out. The vector keeps
// its place as it grows within the room, so row pointers stay valid.
inline bool reservePixels(std::vector<uint8_t>& pixels, size_t bytes) noexcept {
    try {
        pixels.reserve(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace engine::imagecodec
