#pragma once
// A scribble canvas that paints along the player's finger once enabled. Its
// listener has fixed priority 1: it sees every touch after the scene's own
// listeners and never hides a touch from them.
#include "Items/Scribble/ScribbleNode.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class ScribbleTouchNode : public ScribbleNode {
public:
    static ScribbleTouchNode* create(const engine::Size& size);
    ~ScribbleTouchNode() override;

    using ScribbleNode::init;
    bool init(const engine::Size& size) override;
    // Not enabled: a touch is not claimed, so neither it nor its moves paint.
    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    virtual void touchMoved(engine::Touch* touch, engine::Event* event);
    virtual void touchEnded(engine::Touch* touch, engine::Event* event);

    void enable() { enabled = true; }
    bool isEnabled() const { return enabled; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener; }

protected:
    ENGINE_CREATE_ACCESS;
    ScribbleTouchNode() = default;

    bool enabled = false;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;  // retained
};
