#pragma once
// A PNG writer built for speed rather than the smallest file: screen
// captures are saved while the game keeps running, so the encode has to fit
// in a fraction of a frame. Every row uses the Up filter, deflate runs at its
// fastest level, and bands of rows are compressed on separate threads into
// one zlib stream (each band ends on a byte boundary with a sync flush, and
// the per-band checksums are combined).
#include <cstdint>
#include <vector>

namespace engine {

struct PngFastOptions {
    bool withAlpha = true;       // RGBA output; false writes RGB and drops alpha
    bool unpremultiply = false;  // the input has premultiplied alpha
    int maxThreads = 0;          // 0: one per hardware thread (capped)
    bool bottomUp = false;       // the rows are given bottom row first (as GL reads them back)
};

// `rgba` is width*height RGBA8 pixels, rows top-down (or bottom-up, see options). Returns false (out
// cleared) for invalid sizes or when zlib fails; logs nothing itself.
bool encodePngFast(const uint8_t* rgba, int width, int height, const PngFastOptions& options,
                   std::vector<uint8_t>& out);

}  // namespace engine
