#pragma once
// A picture (the source) shown only where a mask is opaque, sliding up into
// or down out of that fixed window at a constant speed: the slush rising in
// the cup while a machine pours, or sinking while the drink is drunk. New
// sources can be stacked behind the current one (setNewSrc), which is how
// pours of different flavours show as bands.
#include <functional>
#include <string>

#include "2d/Node.h"

namespace engine {
class ClippingNode;
class Sprite;
}  // namespace engine

enum shde_action_type {
    shde_action_rise = 0,  // source anchored top-left, moves up by `distance`
    shde_action_sink = 1,  // source anchored bottom-left, moves down by `distance`
};

class ShadeSprite : public engine::Node {
public:
    ShadeSprite() = default;  // use the factories
    // From two picture files; positions are measured from the node's lower
    // left corner. Null when either picture cannot be loaded.
    static ShadeSprite* create(const std::string& srcPath, const std::string& maskPath, const engine::Vec2& srcPos,
                               const engine::Vec2& maskPos, shde_action_type type);
    // From two ready sprites, anchored and placed by the caller. Null when
    // either is missing.
    static ShadeSprite* create(engine::Sprite* src, engine::Sprite* mask, shde_action_type type);
    ~ShadeSprite() override;

    virtual bool initSprite(const std::string& srcPath, const std::string& maskPath, const engine::Vec2& srcPos,
                            const engine::Vec2& maskPos, shde_action_type type);
    virtual bool initSprite(engine::Sprite* src, engine::Sprite* mask);
    // Marks the movement ended and calls endCallback; run by the movement
    // when it arrives.
    virtual void endAction();

    engine::Sprite* getSrcSprite() const { return srcSprite; }
    engine::Sprite* getMaskSprite() const { return maskSprite; }
    engine::ClippingNode* getClippingNode() const { return clippingNode; }

    // Take effect at the next resumAction. A speed of zero or less is refused.
    void setSpeed(float pointsPerSecond);
    void setDistance(float points) { distance = points; }
    float getSpeed() const { return speed; }
    float getDistance() const { return distance; }
    bool getIsRunning() const { return isRunning; }
    bool getIsEnded() const { return isEnded; }

    // Starts or continues the movement (nothing while moving or once ended).
    void resumAction();
    // Holds the source where it is.
    void pasuAction();
    // Stops and puts the source back at its start height.
    void resetScrSprite();
    // Makes `src` the source later movements move; the previous source stays
    // in front of it. The caller anchors and places the new sprite.
    void setNewSrc(engine::Sprite* src);

    std::function<void(ShadeSprite*)> endCallback;

private:
    void buildWindow();

    engine::Sprite* srcSprite = nullptr;   // retained
    engine::Sprite* maskSprite = nullptr;  // retained
    engine::ClippingNode* clippingNode = nullptr;
    float speed = 30;
    float distance = 0;
    bool isRunning = false;
    bool isEnded = false;
    shde_action_type actionType = shde_action_rise;
    float originY = 0;
    int actionTag = 9876;
};
