#include "platform/ImageHeader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ImageCodecLimits.h"

namespace engine {

namespace {

unsigned be16(const uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool pngSize(const uint8_t* d, size_t n, ImageSize& size) {
    // Signature, then the first chunk, which must be IHDR: length, type, width, height.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 24 || std::memcmp(d, kSignature, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    const uint32_t w = be32(d + 16), h = be32(d + 20);
    if (!imagecodec::sizeIsSane(w, h)) return false;
    size = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

bool jpegSize(const uint8_t* d, size_t n, ImageSize& size) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        const uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // Markers without a length: TEM, the restart markers, SOI.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end of image or scan data before any frame
        const unsigned length = be16(d + i + 2);
        if (length < 2) return false;
        // Start of frame: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (i + 9 > n || length < 7) return false;
            const unsigned h = be16(d + i + 5), w = be16(d + i + 7);
            if (!imagecodec::sizeIsSane(w, h)) return false;
            size = {static_cast<int>(w), static_cast<int>(h)};
            return true;
        }
        i += 2 + length;
    }
    return false;
}

}  // namespace

bool readImageSize(const uint8_t* data, size_t length, ImageSize& size) {
    if (!data) return false;
    return pngSize(data, length, size) || jpegSize(data, length, size);
}

bool readImageSizeOfFile(const std::string& fullPath, ImageSize& size) {
    std::FILE* f = std::fopen(fullPath.c_str(), "rb");
    if (!f) return false;
    // The size is in the first few hundred bytes of the pictures we make; a
    // JPEG with a large metadata block before its frame needs more.
    std::vector<uint8_t> head(4096);
    size_t got = std::fread(head.data(), 1, head.size(), f);
    bool found = readImageSize(head.data(), got, size);
    while (!found && got == head.size() && head.size() < (256u << 10)) {
        head.resize(head.size() * 4);
        got += std::fread(head.data() + got, 1, head.size() - got, f);
        found = readImageSize(head.data(), got, size);
    }
    std::fclose(f);
    return found;
}

}  // namespace engine
