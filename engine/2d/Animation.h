#pragma once
// A frame animation: sprite frames, each shown for a number of delay units
// (1 unless set), a delay per unit in seconds and a loop count. Played on a
// sprite by the Animate action.
#include <string>
#include <vector>

#include "base/Ref.h"

namespace engine {

class SpriteFrame;

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return _frame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }

private:
    ENGINE_CREATE_ACCESS;
    AnimationFrame() = default;
    SpriteFrame* _frame = nullptr;  // retained
    float _delayUnits = 1;
};

class Animation : public Ref {
public:
    static Animation* create();
    // Each frame one unit long.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // A whole picture file as one frame; a missing file logs and adds nothing.
    void addSpriteFrameWithFile(const std::string& filename);
    const std::vector<AnimationFrame*>& getFrames() const { return _frames; }

    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    // Puts the sprite's picture from before the animation back when it ends.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool on) { _restoreOriginalFrame = on; }

    float getTotalDelayUnits() const;
    // One pass through the frames, seconds.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }

    Animation* clone() const;

private:
    ENGINE_CREATE_ACCESS;
    Animation() = default;
    std::vector<AnimationFrame*> _frames;  // retained
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
