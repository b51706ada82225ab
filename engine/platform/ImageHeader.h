#pragma once
// The size of a PNG or JPEG picture from the first bytes of its file (the
// PNG IHDR chunk, the JPEG start-of-frame marker), without decoding it: the
// texture cache hands out a texture of the right size at once and decodes
// the pixels on a worker thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct ImageSize {
    int width = 0, height = 0;
};

// From the start of a file held in memory; false when it is not a PNG or
// JPEG, the size is not within those bytes, or it is not a sane size.
bool readImageSize(const uint8_t* data, size_t length, ImageSize& size);
// From a file (an absolute path); reads only as far as the size.
bool readImageSizeOfFile(const std::string& fullPath, ImageSize& size);

}  // namespace engine
