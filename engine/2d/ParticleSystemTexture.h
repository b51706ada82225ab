#pragma once
// The picture of a particle list: the file named by textureFileName (beside
// the list first, then as an asset path), else the list's embedded
// textureImageData (base64, optionally gzip-compressed), else a small soft
// round dot built in, with a log line naming the list.
#include <string>

#include "base/Value.h"

namespace engine {

class Texture2D;

Texture2D* loadParticleTexture(const ValueMap& dict, const std::string& folder, const std::string& listFile);
// The built-in soft white dot (premultiplied), shared by all systems.
Texture2D* builtInParticleTexture();

}  // namespace engine
