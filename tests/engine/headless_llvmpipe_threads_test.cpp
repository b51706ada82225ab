// Headless views draw without llvmpipe's rasterizer threads: with them, Mesa
// can free a fence in glFinish that a thread still signals, a rare write into
// freed memory (heap corruption, or glReadPixels waiting for ever).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine.h"
#include "platform/Image.h"
#include "support/Headless.h"

namespace {

int threadsNamed(const std::string& prefix) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind(prefix, 0) == 0) ++count;
    }
    return count;
}

TEST(HeadlessLlvmpipe, DrawsAndReadsBackWithoutRasterizerThreads) {
    const char* asked = std::getenv("LP_NUM_THREADS");
    if (asked && std::atoi(asked) > 0) GTEST_SKIP() << "LP_NUM_THREADS=" << asked << " asks for rasterizer threads";
    frosttest::Headless env(64, 96);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(200, 40, 40, 255)));
    engine::Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 30; ++i) {
        env.frame();
        engine::Image shot;
        ASSERT_TRUE(env.capture(shot));
    }
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "0");
    EXPECT_EQ(threadsNamed("llvmpipe"), 0);
    EXPECT_TRUE(frosttest::colorNear(env.pixelAt(engine::Vec2(32, 48)), engine::Color4B(200, 40, 40, 255), 2));
}

}  // namespace
