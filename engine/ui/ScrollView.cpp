/*
 * Moves a container node behind a fixed window in answer to drags, glides and animated offsets.
 * The container's position is the scroll offset, and restingBounds gives the range in which it may
 * come to rest. A drag adds finger movement to the offset; its end starts a scheduled glide, and
 * relocateContainer then springs back whatever lies out of range. A new touch stops both glide and
 * animation before it takes hold, so they do not fight over the position. Dragging, gliding and
 * animation report to the delegate as they go.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"
#include "platform/GLView.h"
#include "renderer/GL.h"
#include "renderer/Renderer.h"

namespace engine {

namespace {
// The tag finds the offset action on the container; the keys name the view's own scheduled jobs,
// so the glide and the animation's reports can be stopped separately.
constexpr int kOffsetActionTag = 0x5C011;
const char* const kDecelerateKey = "scrollview.decelerate";
const char* const kAnimatedScrollKey = "scrollview.animatedScroll";
}  // namespace

ScrollView* ScrollView::create() { return create(Size(200, 200)); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createAutoreleased<ScrollView>([&](ScrollView* v) { return v->initWithViewSize(viewSize, container); });
}

ScrollView::~ScrollView() {
    // The offset animation calls back into this view; a container that
    // outlives the view must not run it any more.
    if (_container) _container->stopActionByTag(kOffsetActionTag);
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200)); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setViewSize(viewSize);
    if (!container) {
        container = Layer::create();
        container->setContentSize(viewSize);
    }
    setContainer(container);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    // Calls the Node version because this class's own setContentSize resizes the container instead
    // of the view.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == _container) return;
    if (_container) removeChild(_container, true);
    _container = container;
    container->setIgnoreAnchorPointForPosition(false);
    // With a zero anchor the position is the container's bottom-left corner in the view, so the
    // starting offset is (0, 0).
    container->setAnchorPoint(Vec2(0, 0));
    container->setPosition(0, 0);
    addChild(container);
}

void ScrollView::setContentSize(const Size& size) {
    if (_container) _container->setContentSize(size);
}

Size ScrollView::getContainerSize() const { return _container ? _container->getContentSize() : Size(); }

Vec2 ScrollView::getContentOffset() const { return _container ? _container->getPosition() : Vec2(); }

// The offset at which the container's left and bottom edges meet the view's. With a zero anchor
// this is (0, 0) at any scale.
Vec2 ScrollView::maxContainerOffset() const {
    if (!_container) return Vec2();
    const Vec2 a = _container->getAnchorPoint();
    const Size& s = _container->getContentSize();
    return Vec2(a.x * s.width * _container->getScaleX(), a.y * s.height * _container->getScaleY());
}

// The offset at which the right and top edges meet the view's. A view 200 wide over content 500
// wide with a zero anchor gives -300, or -800 at zoom 2.
Vec2 ScrollView::minContainerOffset() const {
    if (!_container) return Vec2();
    const Vec2 a = _container->getAnchorPoint();
    const Size& s = _container->getContentSize();
    return Vec2(_viewSize.width - (1 - a.x) * s.width * _container->getScaleX(),
                _viewSize.height - (1 - a.y) * s.height * _container->getScaleY());
}

// When the content is smaller than the view, the minimum exceeds the maximum and the range shrinks
// to one value. Content 120 high in a view of 200 has minimum 80 and maximum 0, and rests at 80 so
// that its top edge is at 200.
void ScrollView::restingBounds(Vec2& lo, Vec2& hi) const {
    const Vec2 mn = minContainerOffset(), mx = maxContainerOffset();
    // Narrower than the view: flush left. Shorter: flush with the top.
    if (mn.x <= mx.x) {
        lo.x = mn.x;
        hi.x = mx.x;
    } else {
        lo.x = hi.x = mx.x;
    }
    if (mn.y <= mx.y) {
        lo.y = mn.y;
        hi.y = mx.y;
    } else {
        lo.y = hi.y = mn.y;
    }
}

Vec2 ScrollView::clampToBounds(const Vec2& offset) const {
    Vec2 lo, hi;
    restingBounds(lo, hi);
    Vec2 out = offset;
    // An axis the view does not scroll along passes through unchanged.
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL) out.x = clampf(out.x, lo.x, hi.x);
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL) out.y = clampf(out.y, lo.y, hi.y);
    return out;
}

void ScrollView::reportScroll() {
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (!_container) return;
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedOffsetDuration);
        return;
    }
    // A bouncing view may be dragged past its ends; relocateContainer brings it back later.
    _container->setPosition(_bounceable ? offset : clampToBounds(offset));
    reportScroll();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    if (!_container) return;
    // The action and its reporting job share one tag and one key, so the earlier run is ended
    // before a new one starts.
    stopAnimatedContentOffset();
    // The target is used as given, without clamping. When the move is done, the callback stops the
    // repeated reports and sends a last one for the final position.
    Action* move = Sequence::create(MoveTo::create(std::max(0.0f, duration), offset), CallFunc::create([this] {
                                        unschedule(kAnimatedScrollKey);
                                        reportScroll();
                                    }),
                                    nullptr);
    move->setTag(kOffsetActionTag);
    _container->runAction(move);
    // The action moves the container directly, so this job keeps the delegate informed on the way.
    schedule([this](float) { reportScroll(); }, kAnimatedScrollKey);
}

void ScrollView::stopAnimatedContentOffset() {
    if (_container) _container->stopActionByTag(kOffsetActionTag);
    // A stopped action does not reach its closing callback, so the reporting job must be ended
    // here too.
    unschedule(kAnimatedScrollKey);
}

bool ScrollView::isAnimatingContentOffset() const {
    return _container && _container->getActionByTag(kOffsetActionTag) != nullptr;
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 now = getContentOffset(), target = clampToBounds(now);
    // The tolerance keeps a rounding error from starting a spring animation.
    if (target.equals(now, 1e-3f)) return;
    if (animated) setContentOffsetInDuration(target, kBounceDuration);
    else setContentOffset(target);
}

void ScrollView::setZoomScale(float scale) {
    if (!_container) return;
    scale = clampf(scale, _minScale, _maxScale);
    if (scale == _container->getScaleX() && scale == _container->getScaleY()) return;
    // Keep the content point under the view's centre where it is.
    const Vec2 centre(_viewSize.width / 2, _viewSize.height / 2);
    // The centre point is remembered in the container's own space before scaling and looked up
    // again afterwards; the difference is the shift needed. In a view 200 wide, at offset 0 and
    // zoom 1, it is 100; at zoom 2 it lands on 200, so the offset becomes -100.
    const Vec2 inContent = _container->convertToNodeSpace(convertToWorldSpace(centre));
    _container->setScale(scale);
    const Vec2 moved = convertToNodeSpace(_container->convertToWorldSpace(inContent));
    _container->setPosition(getContentOffset() + (centre - moved));
    if (_delegate) _delegate->scrollViewDidZoom(this);
    reportScroll();
}

float ScrollView::getZoomScale() const { return _container ? _container->getScaleX() : 1; }

void ScrollView::setTouchEnabled(bool enabled) {
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    // With the old listener gone, the end of a running drag may not arrive, so the drag is
    // forgotten.
    _dragging = _touchMoved = false;
    _trackedTouch = nullptr;
    if (!enabled) return;
    _touchListener = createTouchListenerFor(this, _swallowTouches);
    _touchListener->retain();
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

// A listener that was taken out of the dispatcher from elsewhere counts as disabled, even though
// it is still held here.
bool ScrollView::isTouchEnabled() const { return _touchListener && _touchListener->isRegistered(); }

void ScrollView::setSwallowTouches(bool swallow) {
    // Kept in the field as well, because setTouchEnabled makes a new listener each time it enables
    // touches.
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

// Only the position counts: the node's world box must meet the view's, and its own visible flag is
// not looked at.
bool ScrollView::isNodeVisible(Node* node) const {
    if (!node) return false;
    const Rect view(convertToWorldSpace(Vec2()), _viewSize);
    const Size& s = node->getContentSize();
    const Rect box = node->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
    return view.intersectsRect(box);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!touch || !_container) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // One finger at a time; a second one is left to others.
    if (_dragging && touch != _trackedTouch) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(local)) return false;
    // A finger on a gliding or springing list holds it where it is.
    stopDeceleration();
    stopAnimatedContentOffset();
    _trackedTouch = touch;
    // Kept in the view's space, which stays put while the container follows the finger; in the
    // container's space each move would cancel itself.
    _touchPoint = local;
    _dragging = true;
    _touchMoved = false;
    _scrollDistance = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!_dragging || touch != _trackedTouch) return;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    Vec2 delta = local - _touchPoint;
    _touchPoint = local;
    switch (_direction) {
    case Direction::HORIZONTAL: delta.y = 0; break;
    case Direction::VERTICAL: delta.x = 0; break;
    case Direction::NONE: delta = Vec2(); break;
    case Direction::BOTH: break;
    }
    // Movement across the scroll direction alone leaves _touchMoved false, so such a touch ends
    // without a glide.
    if (delta == Vec2()) return;
    _touchMoved = true;
    // Only the latest step is kept; it becomes the speed of the glide.
    _scrollDistance = delta;
    setContentOffset(getContentOffset() + delta);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!_dragging || touch != _trackedTouch) return;
    const bool moved = _touchMoved;
    _dragging = _touchMoved = false;
    _trackedTouch = nullptr;
    // The drag flag is cleared above because decelerate stops at once while a drag is on.
    if (moved) schedule([this](float) { decelerate(); }, kDecelerateKey);
    else relocateContainer(true);
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (!_dragging || touch != _trackedTouch) return;
    _dragging = _touchMoved = false;
    _trackedTouch = nullptr;
}

bool ScrollView::isDecelerating() const { return isScheduled(kDecelerateKey); }

void ScrollView::stopDeceleration() { unschedule(kDecelerateKey); }

// One step of the glide: moves by the current speed, limits the result, then slows down. It
// repeats until the speed is small on both axes or a limit is reached.
void ScrollView::decelerate() {
    if (_dragging || !_container) {
        stopDeceleration();
        return;
    }
    Vec2 lo, hi;
    restingBounds(lo, hi);
    // Gliding beyond an end is allowed a little way only.
    const Vec2 slack(_viewSize.width * kOvershootFactor, _viewSize.height * kOvershootFactor);
    Vec2 next = getContentOffset() + _scrollDistance;
    bool atLimit = false;
    auto limitAxis = [&](float& v, float l, float h, float s) {
        // With ends at -300 and 0 and a slack of 40, a bouncing view may glide between -340 and
        // 40, and another only between -300 and 0.
        const float a = _bounceable ? l - s : l, b = _bounceable ? h + s : h;
        if (v <= a || v >= b) atLimit = true;
        v = clampf(v, a, b);
    };
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL) limitAxis(next.x, lo.x, hi.x, slack.x);
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL) limitAxis(next.y, lo.y, hi.y, slack.y);
    _container->setPosition(next);
    reportScroll();

    _scrollDistance *= kDecelerationRate;
    // Beyond an end the edge pulls back hard.
    const bool outside = !clampToBounds(next).equals(next, 1e-3f);
    if (outside) _scrollDistance *= 0.5f;
    if (atLimit || (std::fabs(_scrollDistance.x) <= kStopSpeed && std::fabs(_scrollDistance.y) <= kStopSpeed)) {
        stopDeceleration();
        // Springs back from beyond an end, and does nothing if the glide stopped within range.
        relocateContainer(true);
    }
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (!_visible) return;
    if (!_clippingToBounds) {
        Layer::visit(renderer, parentTransform, parentDirty);
        return;
    }
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The clip is an upright rectangle in world space, computed before the children are drawn.
    // Push and pop must stay paired around the visit, or the clip would also cut what is drawn
    // later.
    const Rect rect = world.applyToRect(Rect(0, 0, _viewSize.width, _viewSize.height));
    renderer->pushClip(rect);
    Layer::visit(renderer, parentTransform, parentDirty);
    renderer->popClip();
}

void ScrollView::onExit() {
    // A drag left open here would make the next finger be refused as a second one when the view is
    // shown again.
    _dragging = _touchMoved = false;
    _trackedTouch = nullptr;
    Layer::onExit();
}

}  // namespace engine
