#pragma once
// Pictures drawn in code, so the example needs no asset files. Each is white
// with soft shading and a darker outline, meant to be tinted by the sprite's
// colour; edges are anti-aliased from a signed distance.
#include <string>

namespace engine {
class Texture2D;
}

namespace example {

// Each returns a texture cached under its name ("procedural:ball", ...), or
// null with a log line if the upload failed.
engine::Texture2D* ballTexture(int diameter);
engine::Texture2D* starTexture(int size);
engine::Texture2D* roundedSquareTexture(int size, float cornerRadius);

}  // namespace example
