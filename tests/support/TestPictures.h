#pragma once
// Pictures made in code for tests that must not depend on the content pack.
#include <string>

#include "base/Types.h"

namespace engine {
class Texture2D;
}

namespace frosttest {

// A solid picture of w x h (straight alpha) in the texture cache under `key`.
engine::Texture2D* solidTexture(const std::string& key, engine::Color4B color, int w = 16, int h = 16);

// The same under the full path of an asset name, so Sprite::create(name)
// finds it as if it were a file of the content pack.
engine::Texture2D* solidPicture(const std::string& name, engine::Color4B color, int w = 16, int h = 16);

}  // namespace frosttest
