/*
 * Builds a cup or lid from a catalogue record by stacking a back and a front sprite as children.
 * Initialisation checks the keys first, then creates the layers and sizes the unit by the front
 * one; a missing picture leaves an empty layer, while a missing key makes creation fail.
 */
#include "widgets/ShapeUnitSprite.h"

#include "base/Log.h"

using namespace engine;

namespace {
const char* const kTag = "ShapeUnitSprite";
}

ShapeUnitSprite* ShapeUnitSprite::createWithUintInfo(ValueMap info) {
    return createAutoreleased<ShapeUnitSprite>([&](ShapeUnitSprite* unit) { return unit->initWithUintInfo(info); });
}

Sprite* ShapeUnitSprite::layerFrom(const std::string& path) {
    if (Sprite* sprite = Sprite::create(path)) return sprite;
    logWithTag(LogLevel::Warning, kTag, "no picture %s: that layer stays empty", path.c_str());
    return Sprite::create();
}

bool ShapeUnitSprite::initWithUintInfo(const ValueMap& info) {
    if (!Sprite::init()) return false;
    // All keys are checked before any is read, because `at` throws on a missing key.
    for (const char* key : {"id", "isFree", "behindName", "frontName"}) {
        if (info.count(key) == 0) {
            logWithTag(LogLevel::Warning, kTag, "a cup or lid record without \"%s\" is not shown", key);
            return false;
        }
    }
    id = info.at("id").asInt();
    isFree = info.at("isFree").asBool();
    behindName = info.at("behindName").asString();
    behindSprite = layerFrom(behindName);
    // Added before the front sprite with the same order value, so it is drawn beneath it.
    addChild(behindSprite);
    frontName = info.at("frontName").asString();
    frontSprite = layerFrom(frontName);
    addChild(frontSprite);

    // Only the front picture sets the size; a back picture of another size is still centred on the
    // same point.
    const Size size = frontSprite->getContentSize();
    setContentSize(size);
    behindSprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    frontSprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    return true;
}

void ShapeUnitSprite::setShapeUnitSpriteColor(const Color3B& color) {
    if (behindSprite) behindSprite->setColor(color);
    if (frontSprite) frontSprite->setColor(color);
}
