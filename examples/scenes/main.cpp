// Scenes: the scene stack and transitions, with each scene's lifecycle
// hooks printed as they happen. The cycle:
//   A (a pulsing square) --replace, 0.3 s fade--> B (a turning square)
//   B --push--> C (a jumping square) --pop--> B --replace, fade--> a new A ...
//   scenes [--headless] [--frames N] [--screenshot out.png]
#include <cstdio>

#include "../common/ExampleHost.h"
#include "StageScene.h"

using namespace engine;

namespace {

Scene* makeSceneA();

Scene* makeSceneC() {
    auto* jump = RepeatForever::create(JumpBy::create(0.4f, Vec2(0, 0), 120, 1));
    return example::StageScene::create("C", "pop back to B", Color4B(235, 140, 50, 255), jump, 0.8f, [](int) {
        std::printf("C: popping back to B\n");
        Director::getInstance()->popScene();
    });
}

Scene* makeSceneB() {
    auto* turn = RepeatForever::create(EaseInOut::create(RotateBy::create(0.8f, 90), 2));
    return example::StageScene::create(
        "B", "push C, and after it, replace with A (fade)", Color4B(70, 170, 110, 255), turn, 1.0f, [](int visits) {
            if (visits == 1) {
                std::printf("B: pushing C\n");
                Director::getInstance()->pushScene(makeSceneC());
            } else {
                std::printf("B: replacing itself with A through a fade\n");
                Director::getInstance()->replaceScene(TransitionFade::create(0.3f, makeSceneA()));
            }
        });
}

Scene* makeSceneA() {
    auto* pulse = RepeatForever::create(Sequence::create(std::vector<FiniteTimeAction*>{
        EaseInOut::create(ScaleTo::create(0.25f, 1.3f), 2), EaseInOut::create(ScaleTo::create(0.25f, 1.0f), 2)}));
    return example::StageScene::create(
        "A", "replace with B through a fade", Color4B(200, 80, 140, 255), pulse, 1.0f, [](int) {
            std::printf("A: replacing itself with B through a fade\n");
            Director::getInstance()->replaceScene(TransitionFade::create(0.3f, makeSceneB()));
        });
}

}  // namespace

int main(int argc, char** argv) { return example::run("scenes", argc, argv, makeSceneA); }
