#pragma once
// Shared pieces of the UI widget tests: a running scene on a headless view,
// procedurally made pictures and a TrueType font that is on this machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine.h"
#include "support/Headless.h"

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

// A solid picture of w x h registered in the texture cache under `key`.
inline engine::Texture2D* solidTexture(const std::string& key, engine::Color4B c, int w = 16, int h = 16) {
    using namespace engine;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r; px[i + 1] = c.g; px[i + 2] = c.b; px[i + 3] = c.a;
    }
    RefPtr<Image> img(new Image());
    img->release();
    img->initWithRawData(px.data(), px.size(), w, h);
    return Director::getInstance()->getTextureCache()->addImage(img.get(), key);
}

// A solid picture that Sprite::create(name) & co. find as if it were a file
// of the content pack.
inline engine::Texture2D* solidPicture(const std::string& name, engine::Color4B c, int w = 16, int h = 16) {
    return solidTexture(engine::FileUtils::getInstance()->fullPathForFilename(name), c, w, h);
}

// A 640 x 960 headless screen running an empty scene on black.
class SceneTest : public ::testing::Test {
protected:
    frosttest::Headless env{640, 960};
    engine::Scene* scene = nullptr;
    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::getInstance()->setClearColor(engine::Color4F(0, 0, 0, 1));
        engine::Director::getInstance()->runWithScene(scene);
        env.frame();
    }
};

} // namespace uitest
