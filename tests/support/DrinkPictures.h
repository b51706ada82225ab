#pragma once
// Drink pictures made in code for the favourites tests: a render texture
// with a red upper and a blue lower half (so orientation shows), and PNG
// files of that picture placed on storage the way the store keeps them.
#include <string>

namespace engine {
class RenderTexture;
}

namespace frosttest {

// Needs a current GL context (a Headless). Autoreleased.
engine::RenderTexture* twoToneDrink(int width = 640, int height = 960);

// Writes <pictureDir>/<name> (w x h) and <pictureDir>/thumbnail/<name>
// (0.3 of it), creating the folders.
void placeFavorite(const std::string& pictureDir, const std::string& name, int width = 640, int height = 960);

// The full cup's picture the juice scene leaves for the scenes after it
// (MyJuice.png in the writable folder), from a picture of the content pack.
// False when it cannot be read or written.
bool writeFullCupPicture();

}  // namespace frosttest
