#pragma once
// A cup or a lid drawn as two pictures, a back and a front, so the slush, a
// straw or decorations can sit between them. Built from one catalogue record
// ("id", "isFree", "behindName", "frontName"); the unit itself shows no
// picture, is as large as its front picture and centres both on itself.
#include <string>

#include "2d/Sprite.h"
#include "base/Value.h"

class ShapeUnitSprite : public engine::Sprite {
public:
    // Null when the record lacks one of its four keys.
    static ShapeUnitSprite* createWithUintInfo(engine::ValueMap info);
    virtual bool initWithUintInfo(const engine::ValueMap& info);

    engine::Sprite* getBehindSprite() const { return behindSprite; }
    engine::Sprite* getFrontSprite() const { return frontSprite; }
    // Tints both pictures.
    void setShapeUnitSpriteColor(const engine::Color3B& color);

    int getId() const { return id; }
    bool getIsFree() const { return isFree; }
    const std::string& getBehindName() const { return behindName; }
    const std::string& getFrontName() const { return frontName; }

protected:
    ENGINE_CREATE_ACCESS;
    ShapeUnitSprite() = default;

private:
    // The picture at `path`, or an empty sprite (with a log line) when it is missing.
    static engine::Sprite* layerFrom(const std::string& path);

    int id = 0;
    bool isFree = false;
    std::string behindName;
    std::string frontName;
    engine::Sprite* behindSprite = nullptr;
    engine::Sprite* frontSprite = nullptr;
};
