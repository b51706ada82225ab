#pragma once
// For tests of the cup and lid selection scenes: boots the game on the
// content pack (no drawing), stores unlock texts and coins, enters a scene
// through the scene controller and taps icons of its strip.
#include <map>
#include <memory>
#include <string>

#include "base/UserDefault.h"
#include "frame/GameController.h"
#include "support/GameHarness.h"
#include "ui/MenuItem.h"
#include "widgets/VelGridView.h"

namespace frosttest {

struct ChoosingScene {
    std::unique_ptr<GameHarness> game;

    // `texts`: unlock texts to store before the scene is made.
    void start(void (GameController::*enter)(), const std::map<std::string, std::string>& texts = {}, int coins = 0) {
        GameHarness::Options o;
        o.draw = false;
        game = std::make_unique<GameHarness>(o);
        for (const auto& [key, text] : texts) engine::UserDefault::getInstance()->setStringForKey(key, text);
        GameController::getInstance()->setCoinsCount(coins);
        (GameController::getInstance()->*enter)();
        game->frame();
    }

    // The centre of icon `index` on the screen (design points at 640 x 960).
    static engine::Vec2 iconAt(VelGridView* grid, int index) {
        engine::MenuItem* item = grid->getMenuItemsVector().at(static_cast<size_t>(index));
        const engine::Size s = item->getContentSize();
        return item->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    void tapIcon(VelGridView* grid, int index) { game->tap(iconAt(grid, index)); }

    int badges(VelGridView* grid) const {
        int n = 0;
        for (engine::MenuItem* item : grid->getMenuItemsVector())
            if (item->getChildByTag(1314)) ++n;
        return n;
    }
};

}  // namespace frosttest
