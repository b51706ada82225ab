// The share scene is pushed over the decoration scene, which draws nothing
// meanwhile: the decoration's own pictures give up their pixels while the
// share scene runs, and Previous brings them back before the decoration
// shows again, drawing the very same picture.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "2d/Scene.h"
#include "base/Director.h"
#include "frame/GameController.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scenes/DecorationLayer.h"
#include "scenes/DecorationShareLayer.h"
#include "support/DecorationEntry.h"
#include "support/GameHarness.h"
#include "support/StandInHost.h"
#include "ui/ControlButton.h"

using namespace engine;
using frosttest::GameHarness;
using frosttest::rootLayer;

namespace {

class ShareCoversDecoration : public ::testing::Test {
protected:
    std::unique_ptr<GameHarness> game = std::make_unique<GameHarness>();
    std::unique_ptr<frosttest::StandInHost> host;
    DecorationLayer* decoration = nullptr;

    void SetUp() override {
        game->frame();
        host = std::make_unique<frosttest::StandInHost>(game->dir().file(""));
        decoration = frosttest::enterDecoration(*game);
        ASSERT_NE(decoration, nullptr);
        // Items of three kinds: their bars' icons fill more than one atlas page.
        for (int category : {0, 1, 2}) {
            decoration->categoryClicked(0, nullptr, category);
            game->advance(0.5f);
            for (int item = 0; item < 6; ++item) decoration->categoryDetailClicked(0, nullptr, item);
        }
        game->advance(1.0f);
    }
    void TearDown() override {
        game.reset();
        host.reset();
    }

    DecorationShareLayer* share() const { return dynamic_cast<DecorationShareLayer*>(rootLayer(game->topScene())); }
    std::vector<Texture2D*> decorationTextures() const {
        std::vector<Texture2D*> out;
        decoration->getScene()->addTexturesOfTree(out);
        return out;
    }
    std::vector<uint8_t> shown() {
        Image out;
        EXPECT_TRUE(game->headless().capture(out));
        return std::vector<uint8_t>(out.getData(), out.getData() + out.getDataLen());
    }
};

TEST_F(ShareCoversDecoration, GivesUpItsPicturesUnderTheShareSceneAndDrawsAsBeforeAfterPrevious) {
    game->frame();
    const std::vector<uint8_t> before = shown();

    decoration->nextClicked(decoration->getNextBtn());
    // The push, then the share scene's first frame, at whose end the
    // decoration's pictures go.
    game->advance((DecorationLayer::kFramesToLeave + 2) * frosttest::Headless::kFrame);
    ASSERT_EQ(rootLayer(game->runningScene()), share());
    size_t givenUp = 0;
    for (Texture2D* t : decorationTextures()) givenUp += t->hasGivenUpPixels();
    EXPECT_GT(givenUp, 50u) << "the item bar's icons, the board and their pages";

    share()->previousClicked(nullptr);
    game->frameThroughUncover();
    ASSERT_EQ(rootLayer(game->runningScene()), decoration);
    EXPECT_EQ(shown(), before);
}

}  // namespace
