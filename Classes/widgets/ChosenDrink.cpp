/*
 * Turns the cup or lid index held by the game controller into two free-standing sprites. The
 * matching catalogue record is built into a temporary unit, and that unit's behind and front
 * pictures are copied, so the caller gets nodes without a parent.
 */
#include "widgets/ChosenDrink.h"

#include "2d/Sprite.h"
#include "base/Log.h"
#include "base/Value.h"
#include "frame/DataContainer.h"
#include "frame/GameController.h"
#include "widgets/ShapeUnitSprite.h"

using engine::Sprite;

namespace {

// A sprite drawing the same picture as `source`, or null when there is none.
Sprite* copyOf(Sprite* source) {
    if (!source || !source->getTexture()) return nullptr;
    return Sprite::createWithTexture(source->getTexture(), source->getTextureRect());
}

ChosenDrink::Layers layersOf(const engine::ValueVector& records, int index, const char* what) {
    ChosenDrink::Layers layers;
    // The range is tested before the type, since the type test already indexes `records`; with 5
    // records, -1 and 5 both end here.
    if (index < 0 || index >= static_cast<int>(records.size()) ||
        records[index].getType() != engine::Value::Type::MAP) {
        engine::logWithTag(engine::LogLevel::Warning, "ChosenDrink",
                           "no %s %d in the catalogue; that part of the drink is left out", what, index);
        return layers;
    }
    ShapeUnitSprite* unit = ShapeUnitSprite::createWithUintInfo(records[index].asValueMap());
    if (!unit) return layers;
    // Either copy can be null by itself, so one layer may exist without the other.
    layers.behind = copyOf(unit->getBehindSprite());
    layers.front = copyOf(unit->getFrontSprite());
    return layers;
}

}  // namespace

ChosenDrink::Layers ChosenDrink::cup() {
    return layersOf(DataContainer::getInstance()->getCupsInfo(), GameController::getInstance()->getCupSelectedIndex(),
                    "cup");
}

ChosenDrink::Layers ChosenDrink::lid() {
    return layersOf(DataContainer::getInstance()->getLidsInfo(),
                    GameController::getInstance()->getCupLidSelectedIndex(), "lid");
}
