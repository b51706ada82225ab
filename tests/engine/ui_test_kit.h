#pragma once
// Shared pieces of the UI widget tests: a running scene on a headless view,
// procedurally made pictures and a TrueType font that is on this machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine.h"
#include "support/Headless.h"
#include "support/SceneTest.h"
#include "support/TestPictures.h"

namespace uitest {

// The first font found: the system's DejaVu Sans, the content pack's font,
// then Comfortaa.
inline std::string testFont() {
    const std::vector<std::string> candidates = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        std::string(FROSTCUP_SOURCE_ASSETS) + "/fonts/BRLNSDB.TTF",
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
    };
    for (const auto& c : candidates)
        if (std::filesystem::exists(c)) return c;
    return candidates.front();
}

using frosttest::solidPicture;
using frosttest::solidTexture;

// A 640 x 960 headless screen running an empty scene on black.
class SceneTest : public frosttest::SceneTest {
protected:
    void SetUp() override {
        engine::Director::getInstance()->setClearColor(engine::Color4F(0, 0, 0, 1));
        runScene();
    }
};

}  // namespace uitest
