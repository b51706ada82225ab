// The share scene is pushed over the decoration scene, which draws nothing
// meanwhile: the decoration's own pictures give up their pixels while the
// share scene runs, and Previous brings them back before the decoration
// shows again, drawing the very same picture. The decoration's pictures
// fill its atlas pages closely, and the share scene draws some of them (the
// buttons, the straw, the cup): a page that holds one of those, or the
// newest page, keeps all of its pictures; none of the others stays.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "2d/Scene.h"
#include "base/Director.h"
#include "frame/GameController.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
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
        // Items of three kinds: they and their bars' icons fill more atlas
        // pages than the ones the share scene draws from.
        for (int category : {0, 1, 2}) {
            decoration->categoryClicked(0, nullptr, category);
            game->advance(0.5f);
            for (int item = 0; item < 14; ++item) decoration->categoryDetailClicked(0, nullptr, item);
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

TEST_F(ShareCoversDecoration, GivesUpWhatOnlyItDrawsUnderTheShareSceneAndDrawsAsBeforeAfterPrevious) {
    game->frame();
    const std::vector<uint8_t> before = shown();

    decoration->nextClicked(decoration->getNextBtn());
    // The push, then the share scene's first frame, at whose end the
    // decoration's pictures go.
    game->advance((DecorationLayer::kFramesToLeave + 2) * frosttest::Headless::kFrame);
    ASSERT_EQ(rootLayer(game->runningScene()), share());
    std::vector<Texture2D*> shareTextures;
    share()->getScene()->addTexturesOfTree(shareTextures);
    std::set<const Texture2D*> sharePages;
    for (const Texture2D* t : shareTextures) sharePages.insert(t->getAtlasPage());
    const std::vector<Texture2D*> pages = Director::getInstance()->getTextureCache()->getAtlas().getPages();
    ASSERT_FALSE(pages.empty());
    size_t givenUp = 0;
    for (Texture2D* t : decorationTextures()) givenUp += t->hasGivenUpPixels();
    EXPECT_GT(givenUp, 50u) << "the items and icons of the pages the share scene does not draw from";
    for (const Texture2D* t : decorationTextures()) {
        const Texture2D* page = t->getAtlasPage();
        if (!page || t->hasGivenUpPixels()) continue;
        EXPECT_TRUE(sharePages.count(page) || page == pages.back())
            << t->getPath() << " stays on a page the share scene does not draw from";
    }

    share()->previousClicked(nullptr);
    game->frameThroughUncover();
    ASSERT_EQ(rootLayer(game->runningScene()), decoration);
    EXPECT_EQ(shown(), before);
}

}  // namespace
