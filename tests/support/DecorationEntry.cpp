#include "support/DecorationEntry.h"

#include "frame/GameController.h"
#include "scenes/DecorationLayer.h"
#include "support/DrinkPictures.h"
#include "support/GameHarness.h"

namespace frosttest {

DecorationLayer* enterDecoration(GameHarness& game) {
    if (!writeFullCupPicture()) return nullptr;
    GameController::getInstance()->enterDecorationScene();
    game.advance(2.5f);  // the fade and the item bar's slide
    return dynamic_cast<DecorationLayer*>(rootLayer(game.topScene()));
}

}  // namespace frosttest
