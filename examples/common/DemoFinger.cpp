/*
 * Plays a queue of taps and drags by calling the view's own touch handlers. tap() and drag() only
 * append steps; update() carries them out, moving from WAITING to DOWN and back once per step.
 * Every touch goes through send(), whose _sending flag lets the listener set up in onEnter() tell
 * these touches from real ones. STOPPED is final: nothing here leaves that phase.
 */
#include "DemoFinger.h"

#include <algorithm>

#include "ProceduralTextures.h"

using namespace engine;

namespace example {

namespace {
constexpr int kTouchId = 77;  // any id a real screen is unlikely to use at the same time
}

DemoFinger::~DemoFinger() {
    // Only still set if onExit() has not run, since that releases the listener and clears the
    // pointer.
    if (_watch) _watch->release();
}

bool DemoFinger::init() {
    if (!Node::init()) return false;
    if (Texture2D* tex = ballTexture(128)) {
        _dot = Sprite::createWithTexture(tex);
        _dot->setColor(Color3B(255, 255, 255));
        _dot->setOpacity(150);
        _dot->setScale(0.6f);
        _dot->setVisible(false);
        addChild(_dot);
    }
    return true;
}

DemoFinger* DemoFinger::tap(const Vec2& point, float delay, float hold) {
    _steps.push_back(Step{point, point, delay, hold});
    return this;
}

DemoFinger* DemoFinger::drag(const Vec2& from, const Vec2& to, float seconds, float delay) {
    _steps.push_back(Step{from, to, delay, seconds});
    return this;
}

void DemoFinger::onEnter() {
    Node::onEnter();
    // Watches every touch before anything else sees it, claiming none.
    _watch = EventListenerTouchOneByOne::create();
    // Our own reference keeps the pointer valid until onExit() hands it back to the dispatcher for
    // removal.
    _watch->retain();
    _watch->onTouchBegan = [this](Touch*, Event*) {
        if (!_sending) stop();
        return false;
    };
    getEventDispatcher()->addEventListenerWithFixedPriority(_watch, -1000);
    scheduleUpdate();
}

void DemoFinger::onExit() {
    if (_watch) {
        getEventDispatcher()->removeEventListener(_watch);
        _watch->release();
        _watch = nullptr;
    }
    // A touch that has begun must also finish, or whatever it pressed would stay held.
    if (_phase == Phase::DOWN) send(&GLView::handleTouchesCancel, _at);
    _phase = Phase::STOPPED;
    unscheduleUpdate();
    Node::onExit();
}

void DemoFinger::send(TouchFn fn, const Vec2& point) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Steps are in design coordinates, while the view's handlers take screen positions as a device
    // would report them.
    const Vec2 screen = view->convertToScreen(point);
    const int id = kTouchId;
    _sending = true;
    (view->*fn)(1, &id, &screen.x, &screen.y);
    _sending = false;
}

void DemoFinger::stop() {
    if (_phase == Phase::DOWN) send(&GLView::handleTouchesCancel, _at);
    _phase = Phase::STOPPED;
    if (_dot) _dot->setVisible(false);
}

void DemoFinger::update(float dt) {
    if (_phase == Phase::STOPPED || _steps.empty()) return;
    // The clock stands still once the list is done, so a step appended later still waits its full
    // delay.
    if (_next >= _steps.size()) {
        if (!_repeat) return;
        _next = 0;
    }
    const Step& step = _steps[_next];
    _clock += dt;
    if (_phase == Phase::WAITING) {
        if (_clock < step.delay) return;
        _clock = 0;
        _at = step.from;
        _phase = Phase::DOWN;
        send(&GLView::handleTouchesBegin, _at);
        if (_dot) {
            _dot->setVisible(true);
            _dot->setPosition(_at);
        }
        // Ending the frame here puts the press and the release in different frames, even for a
        // hold of zero.
        return;
    }
    // Zero seconds counts as finished, which avoids dividing by zero. Halfway through a drag from
    // x 100 to 300, t is 0.5 and x is 200.
    const float t = step.seconds > 0 ? std::min(1.0f, _clock / step.seconds) : 1.0f;
    const Vec2 p(step.from.x + (step.to.x - step.from.x) * t, step.from.y + (step.to.y - step.from.y) * t);
    // A tap has equal end points, so it sends no moves.
    if (p.x != _at.x || p.y != _at.y) {
        _at = p;
        send(&GLView::handleTouchesMove, _at);
        if (_dot) _dot->setPosition(_at);
    }
    if (t < 1.0f) return;
    send(&GLView::handleTouchesEnd, _at);
    if (_dot) _dot->setVisible(false);
    _phase = Phase::WAITING;
    _clock = 0;
    ++_next;
}

}  // namespace example
