#pragma once
// A sprite that reports touches on it to a delegate. It reports one finished
// touch in its life (the mini-game's nails are hit once): after the first
// touch that ends on it, it stays silent.
#include <string>

#include "2d/Sprite.h"
#include "base/Ref.h"
// Receiver of a touch sprite's reports: a touch that began on it, and the
// one touch that ended on it.
namespace engine {
class Touch;
class Event;
}  // namespace engine
class TouchSprite;

class TouchSpriteDelegate {
public:
    virtual ~TouchSpriteDelegate() = default;
    virtual void spriteDidTouchBegan(engine::Touch* touch, engine::Event* event, TouchSprite* sprite) = 0;
    virtual void spriteDidTouchEnded(engine::Touch* touch, engine::Event* event, TouchSprite* sprite) = 0;
};

class TouchSprite : public engine::Sprite {
public:
    // Null when the picture cannot be loaded.
    static TouchSprite* create(const std::string& imageFile);
    bool initWithFile(const std::string& imageFile) override;

    void setDelegate(TouchSpriteDelegate* d) { delegate = d; }
    TouchSpriteDelegate* getDelegate() const { return delegate; }
    bool getIsTouchFinished() const { return isTouchFinished; }
    // A thin picture still answers a finger: its touch area grows evenly
    // about its centre to this size (own points, before scale).
    void setMinimumTouchSize(const engine::Size& size) { minimumTouchSize = size; }

protected:
    ENGINE_CREATE_ACCESS;
    TouchSprite() = default;
    bool isTouchInside(engine::Touch* touch) const;

    TouchSpriteDelegate* delegate = nullptr;
    bool isTouchFinished = false;
    engine::Size minimumTouchSize;
};
