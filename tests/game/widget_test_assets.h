#pragma once
// Pictures, a font and a scene fixture for the widget tests, made in a
// temporary asset root so the tests know every size exactly and do not depend
// on the content pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine.h"
#include "support/SceneTest.h"
#include "support/TestPictures.h"

namespace widgettest {

// Writes a solid w x h PNG at `root`/`relPath`.
inline bool writePicture(const std::string& root, const std::string& relPath, int w, int h,
                         engine::Color4B c = engine::Color4B(200, 120, 40, 255)) {
    return frosttest::writeSolidPng((std::filesystem::path(root) / relPath).string(), w, h, c);
}

// The game's font under its asset name: the content pack's own when it is
// there, otherwise a system TrueType font standing in for it.
inline bool installFont(const std::string& root) {
    const std::vector<std::string> candidates = {
        std::string(FROSTCUP_SOURCE_ASSETS) + "/fonts/BRLNSDB.TTF",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    };
    std::filesystem::create_directories(root + "/fonts");
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(c, ec)) {
            std::filesystem::copy_file(c, root + "/fonts/BRLNSDB.TTF",
                                       std::filesystem::copy_options::overwrite_existing, ec);
            return !ec;
        }
    }
    return false;
}

// Makes `root` the asset root, so relative paths resolve into it.
inline void useAssetRoot(const std::string& root) {
    std::filesystem::create_directories(root);
    engine::FileUtils::getInstance()->setAssetRoot(root);
}

// The scene fixture with an asset root of its own in the test's scratch
// folder: a test writes the pictures it needs there, then runs the scene.
class WidgetSceneTest : public frosttest::SceneTest {
protected:
    std::string root;

    WidgetSceneTest() : root(env.dir().file("assets")) { useAssetRoot(root); }
};

}  // namespace widgettest
