/*
 * Turns the action's progress, 0 to 1, into picture changes on a sprite. Initialisation works out
 * where in a loop each frame begins, and each start rewinds a cursor into that table. Updates then
 * move the cursor forward past the frames that have come due, and a frame already on show is not
 * set again. Starting must come before updating, because the cursor and loop count carry over from
 * one update to the next.
 */
#include "actions/Animate.h"

#include <cmath>

#include "2d/Animation.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"

namespace engine {

namespace {
// Frame starts computed from sums of units meet the clock's sums of frame
// times with rounding noise; a frame due within this much is shown.
constexpr float kEps = 1e-5f;
}  // namespace

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return createAutoreleased<Animate>([&](Animate* a) { return a->initWithAnimation(animation); });
}

bool Animate::initWithAnimation(Animation* animation) {
    setRetained(_animation, animation);
    const float total = animation->getTotalDelayUnits();
    initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    _splitTimes.clear();
    float acc = 0;
    for (AnimationFrame* f : animation->getFrames()) {
        // Delay units of 1, 2 and 1 give starts of 0, 0.25 and 0.75. With a zero total every start
        // is 0, so the first update runs through to the last frame.
        _splitTimes.push_back(total > 0 ? acc / total : 0);
        acc += f->getDelayUnits();
    }
    return true;
}

Animate::~Animate() {
    if (_animation) _animation->release();
    if (_originalFrame) _originalFrame->release();
}

Animate* Animate::clone() const { return create(_animation->clone()); }

Animate* Animate::reverse() const {
    const auto& frames = _animation->getFrames();
    std::vector<AnimationFrame*> reversed(frames.rbegin(), frames.rend());
    Animation* a = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    a->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(a);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    SpriteFrame* original = sprite && _animation->getRestoreOriginalFrame() ? sprite->getSpriteFrame() : nullptr;
    setRetained(_originalFrame, original);
    _nextFrame = 0;
    // No frame has index -1, so showFrame cannot mistake the first frame for one already on show.
    _currentFrame = -1;
    _executedLoops = 0;
}

void Animate::stop() {
    if (_originalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_originalFrame);
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    ActionInterval::stop();
}

void Animate::showFrame(int index) {
    if (_currentFrame == index) return;
    _currentFrame = index;
    auto* sprite = dynamic_cast<Sprite*>(_target);
    SpriteFrame* frame = _animation->getFrames()[static_cast<size_t>(index)]->getSpriteFrame();
    if (sprite && frame) sprite->setSpriteFrame(frame);
}

void Animate::update(float t) {
    const int count = static_cast<int>(_splitTimes.size());
    if (count == 0) return;
    // The end is handled before the loop arithmetic, which would wrap it to the start of another
    // loop and show frame 0.
    if (t >= 1.0f) {
        showFrame(count - 1);
        return;
    }
    const unsigned loops = _animation->getLoops();
    if (loops > 1) {
        float scaled = t * static_cast<float>(loops);
        // With 3 loops, t = 0.5 scales to 1.5, which is loop 1 at 0.5. A scaled value just short
        // of 2 counts as loop 2 already, and the slightly negative remainder is set to 0 below.
        auto loop = static_cast<unsigned>(std::floor(scaled + kEps));
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        t = scaled - static_cast<float>(loop);
        if (t < 0) t = 0;
    }
    // A long step can make several frames due at once; they are set in order and the latest one
    // stays.
    while (_nextFrame < count && _splitTimes[static_cast<size_t>(_nextFrame)] <= t + kEps) {
        showFrame(_nextFrame);
        ++_nextFrame;
    }
}

}  // namespace engine
