#pragma once
// A 640 x 960 headless screen and the empty scene a test puts its nodes into.
#include <gtest/gtest.h>

#include "2d/Scene.h"
#include "base/Director.h"
#include "support/Headless.h"

namespace frosttest {

class SceneTest : public ::testing::Test {
protected:
    Headless env{640, 960};
    engine::Scene* scene = nullptr;

    // Runs a fresh empty scene and draws its first frame.
    void runScene() {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        env.frame();
    }
};

}  // namespace frosttest
