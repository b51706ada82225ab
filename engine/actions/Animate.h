#pragma once
// Plays an Animation on a Sprite: each frame appears when its share of the
// duration is reached, the last frame is on exactly at the end (or the
// sprite's original picture when the animation restores it).
#include <vector>

#include "actions/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null for a null animation.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    // The index of the frame on show, -1 before the first.
    int getCurrentFrameIndex() const { return _currentFrame; }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    ENGINE_CREATE_ACCESS;
    Animate() = default;
    bool initWithAnimation(Animation* animation);
    void showFrame(int index);

    Animation* _animation = nullptr;        // retained
    SpriteFrame* _originalFrame = nullptr;  // retained while running
    std::vector<float> _splitTimes;         // start of each frame as a fraction of one loop
    int _nextFrame = 0;
    int _currentFrame = -1;
    unsigned _executedLoops = 0;
};

}  // namespace engine
