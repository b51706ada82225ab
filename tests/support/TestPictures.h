#pragma once
// Pictures made in code for tests that must not depend on the content pack.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Types.h"

namespace engine {
class Texture2D;
}

namespace frosttest {

// The colour of pixel (x, y), row 0 at the top, straight alpha.
using PixelFn = std::function<engine::Color4B(int x, int y)>;

// RGBA bytes of a w x h picture, rows top-down.
std::vector<uint8_t> paintPixels(int w, int h, const PixelFn& colourAt);
std::vector<uint8_t> solidPixels(int w, int h, engine::Color4B color);

// A picture painted pixel by pixel, in the texture cache under `key`.
// `sharp` picks nearest filtering, so band and block edges stay exact.
engine::Texture2D* paintedTexture(const std::string& key, int w, int h, const PixelFn& colourAt, bool sharp = true);

// A solid picture of w x h (straight alpha) in the texture cache under `key`.
engine::Texture2D* solidTexture(const std::string& key, engine::Color4B color, int w = 16, int h = 16);

// The same under the full path of an asset name, so Sprite::create(name)
// finds it as if it were a file of the content pack.
engine::Texture2D* solidPicture(const std::string& name, engine::Color4B color, int w = 16, int h = 16);

// Writes a solid w x h PNG file (with alpha) at `path`, making its folders.
bool writeSolidPng(const std::string& path, int w, int h, engine::Color4B color);
// The same for a picture painted pixel by pixel, and for RGBA bytes (rows top-down).
bool writePaintedPng(const std::string& path, int w, int h, const PixelFn& colourAt);
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

}  // namespace frosttest
