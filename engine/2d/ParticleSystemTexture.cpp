/*
 * Finds or makes the picture for a particle system and keeps the result in the director's texture
 * cache. Embedded data passes through base64 decoding, optional inflation and image decoding; the
 * fallback dot is computed pixel by pixel. Both look in the cache under a fixed key first, so the
 * costly work is skipped while the entry is there. A failed source leads to the next one, and the
 * dot comes last.
 */
#include "2d/ParticleSystemTexture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace engine {

namespace {
constexpr const char* kBuiltInKey = "engine:particle-dot";
constexpr size_t kMaxEmbeddedBytes = 16u << 20;  // a particle picture is small; refuse absurd sizes

// Appends the decoded bytes to `out`. Whitespace is skipped, the first '=' ends the input, and
// another foreign character fails the whole decode. Input that yields no byte also counts as
// failure.
bool base64Decode(const std::string& in, std::vector<uint8_t>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=') break;
        int v = value(c);
        if (v < 0) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
            return false;
        }
        // Each character adds 6 bits and a byte leaves once 8 are waiting. "TW" gives 19 * 64 + 22
        // = 1238 with 12 bits; shifting right by 4 yields 77, and 4 bits wait for the next
        // character. Bits already used drop off the top of the unsigned accumulator harmlessly.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    return !out.empty();
}

// gzip or zlib streams are inflated; anything else is returned unchanged.
bool inflateIfCompressed(std::vector<uint8_t>& data) {
    bool gzip = data.size() > 2 && data[0] == 0x1f && data[1] == 0x8b;
    // A zlib header read as a big-endian 16-bit number must be divisible by 31: 0x789C is 30876,
    // or 31 * 996. This keeps most data that merely starts with 0x78 from being inflated.
    bool zlib = data.size() > 2 && data[0] == 0x78 && ((data[0] << 8) | data[1]) % 31 == 0;
    if (!gzip && !zlib) return true;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // +32: detect gzip or zlib header
    std::vector<uint8_t> out(std::max<size_t>(data.size() * 4, 4096));
    zs.next_in = data.data();
    zs.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.total_out >= out.size()) {
            // Leaving here keeps rc at Z_OK, so the check after the loop reports an oversized
            // stream as a failure.
            if (out.size() >= kMaxEmbeddedBytes) break;
            out.resize(out.size() * 2);
        }
        // Both are set again each round because resize() may have moved the buffer; total_out
        // marks where the output continues.
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
        rc = inflate(&zs, Z_NO_FLUSH);
    }
    size_t produced = zs.total_out;
    inflateEnd(&zs);
    // Truncated or damaged streams end the loop with another code, and `data` is then left as it
    // was.
    if (rc != Z_STREAM_END) return false;
    out.resize(produced);
    data.swap(out);
    return true;
}

// The cache is asked first, so a list used by many systems is decoded once while its entry stays.
// A failed decode stores nothing and is tried again on the next call.
Texture2D* embeddedTexture(const std::string& encoded, const std::string& key) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* t = cache->getTextureForKey(key)) return t;
    std::vector<uint8_t> bytes;
    if (!base64Decode(encoded, bytes) || !inflateIfCompressed(bytes)) return nullptr;
    RefPtr<Image> image(new Image());
    // The RefPtr holds its own reference, so the one from `new` is given up and the image is freed
    // on every return path.
    image->release();
    if (!image->initWithImageData(bytes.data(), bytes.size())) return nullptr;
    return cache->addImage(image.get(), key);
}

std::string stringValue(const ValueMap& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second.asString();
}
}  // namespace

Texture2D* builtInParticleTexture() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* t = cache->getTextureForKey(kBuiltInKey)) return t;
    constexpr int kSize = 32;
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Pixel centres are mapped to -1..1, which keeps the dot symmetric. At x = y = 16 both
            // offsets are 0.03125, the distance is about 0.044 and the value is 233; the corners
            // lie beyond distance 1 and clamp to 0.
            float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t v = static_cast<uint8_t>(std::lround(a * a * 255));  // soft falloff
            uint8_t* p = &px[(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = p[3] = v;  // white, premultiplied
        }
    RefPtr<Image> image(new Image());
    image->release();
    image->initWithRawData(px.data(), px.size(), kSize, kSize, 8, true);
    return cache->addImage(image.get(), kBuiltInKey);
}

Texture2D* loadParticleTexture(const ValueMap& d, const std::string& folder, const std::string& listFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string name = stringValue(d, "textureFileName");
    if (!name.empty()) {
        for (const std::string& candidate : {folder + name, name}) {
            // A file that exists but cannot be loaded does not end the search; the second
            // candidate is still tried.
            if (files->isFileExist(candidate))
                if (Texture2D* t = Director::getInstance()->getTextureCache()->addImage(candidate)) return t;
        }
    }
    const std::string embedded = stringValue(d, "textureImageData");
    if (!embedded.empty()) {
        // The list's file name is part of the key, so pictures embedded in different lists do not
        // share a cache entry.
        if (Texture2D* t = embeddedTexture(embedded, listFile + "#textureImageData")) return t;
        logWithTag(LogLevel::Warning, "particle", "ParticleSystem: %s: embedded texture cannot be decoded",
                   listFile.c_str());
    }
    if (name.empty() && embedded.empty())
        logWithTag(LogLevel::Warning, "particle", "ParticleSystem: %s names no texture, using the built-in dot",
                   listFile.c_str());
    else
        logWithTag(LogLevel::Warning, "particle", "ParticleSystem: %s: texture '%s' not found, using the built-in dot",
                   listFile.c_str(), name.c_str());
    return builtInParticleTexture();
}

}  // namespace engine
