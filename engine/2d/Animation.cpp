/*
 * Builds and owns lists of timed sprite frames. An animation takes one reference on a frame entry
 * when it joins the list and drops it in the destructor, and an entry holds its own reference on
 * its sprite frame. The factories return autoreleased objects, so a caller that keeps one must
 * retain it.
 */
#include "2d/Animation.h"

#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    return createAutoreleased<AnimationFrame>([&](AnimationFrame* f) {
        f->setSpriteFrame(frame);
        f->_delayUnits = delayUnits;
        return true;
    });
}

AnimationFrame::~AnimationFrame() {
    if (_frame) _frame->release();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) { setRetained(_frame, frame); }

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    if (!a) return nullptr;
    // Null entries are dropped by addSpriteFrame(), so the result may hold fewer frames than the
    // vector.
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    if (!a) return nullptr;
    for (AnimationFrame* f : frames) {
        if (!f) continue;
        f->retain();
        a->_frames.push_back(f);
    }
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

Animation::~Animation() {
    for (AnimationFrame* f : _frames) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    AnimationFrame* f = AnimationFrame::create(frame, 1);
    // The new entry is autoreleased; this reference is what keeps it alive in the list.
    f->retain();
    _frames.push_back(f);
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!tex) {
        logWithTag(LogLevel::Warning, "animation", "Animation: frame %s cannot be loaded", filename.c_str());
        return;
    }
    addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(Vec2(), tex->getContentSize())));
}

float Animation::getTotalDelayUnits() const {
    float units = 0;
    // Entries of 1, 2 and 1 units give 4, which at 0.1 seconds per unit lasts 0.4 seconds. An
    // empty list gives 0.
    for (AnimationFrame* f : _frames) units += f->getDelayUnits();
    return units;
}

Animation* Animation::clone() const {
    // The copy has its own list but shares the entries, so setDelayUnits() on one entry changes
    // both animations.
    Animation* a = create(_frames, _delayPerUnit, _loops);
    if (a) a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

}  // namespace engine
