#pragma once
// A window onto a larger container node. The content offset is the
// container's position inside the view: (0, 0) puts the container's
// lower-left corner at the view's lower-left corner, negative values move
// the content left or down. Dragging moves the content along the allowed
// direction; after a drag it glides on, slowing down frame by frame, and a
// bounceable view pulled beyond an end springs back. Content smaller than
// the view rests against the view's top-left corner. Drawing is clipped to
// the view rectangle with the scissor test.
//
// The content size of a scroll view is its container's size: setContentSize
// sizes the container, while the node's own size stays the view size.
// The touch handlers are public so that a widget can drive the view by hand.
#include <memory>

#include "2d/Scene.h"
#include "ui/ScrollViewDelegate.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

class ScrollView : public Layer {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    static constexpr float kBounceDuration = 0.15f;          // spring back after a drag beyond an end
    static constexpr float kAnimatedOffsetDuration = 0.15f;  // setContentOffset(offset, true)
    static constexpr float kDecelerationRate = 0.95f;        // speed kept from one frame to the next
    static constexpr float kStopSpeed = 1.0f;                // points per frame under which gliding stops
    static constexpr float kOvershootFactor = 0.2f;          // how far beyond an end gliding may go, of the view size

    static ScrollView* create();  // 200 x 200 view
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;
    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    // Without a container of its own the view makes an empty layer.
    void setContainer(Node* container);
    Node* getContainer() const { return _container; }
    // Sizes the container (see the class comment).
    void setContentSize(const Size& size) override;
    Size getContainerSize() const;

    void setDirection(Direction d) { _direction = d; }
    Direction getDirection() const { return _direction; }

    // A view that is not bounceable keeps the offset within its bounds.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    // Moves the content to `offset` in `duration` seconds, reporting each frame.
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    void stopAnimatedContentOffset();
    bool isAnimatingContentOffset() const;
    // The offsets at which the content's far and near edges meet the view's.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Brings an offset beyond the bounds back inside them.
    void relocateContainer(bool animated);

    void setBounceable(bool b) { _bounceable = b; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool c) { _clippingToBounds = c; }
    bool isClippingToBounds() const { return _clippingToBounds; }

    // Zooms the container about the view's centre.
    void setZoomScale(float scale);
    float getZoomScale() const;
    void setMinScale(float s) { _minScale = s; }
    void setMaxScale(float s) { _maxScale = s; }

    void setDelegate(ScrollViewDelegate* d) { _delegate = d; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    // Registers or removes the view's own touch listener (on by default).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;
    void setSwallowTouches(bool swallow);
    EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isDecelerating() const;
    // True when part of `node` (a descendant of the container) shows in the view.
    bool isNodeVisible(Node* node) const;

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;
    void onExit() override;

private:
    // The offsets the content may rest at, per axis.
    void restingBounds(Vec2& lo, Vec2& hi) const;
    Vec2 clampToBounds(const Vec2& offset) const;
    void decelerate();
    void stopDeceleration();
    void reportScroll();

    Node* _container = nullptr;  // child
    Size _viewSize;
    Direction _direction = Direction::BOTH;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    ScrollViewDelegate* _delegate = nullptr;
    float _minScale = 0.5f, _maxScale = 2.0f;

    EventListenerTouchOneByOne* _touchListener = nullptr;  // retained
    bool _swallowTouches = true;
    const Touch* _trackedTouch = nullptr;  // compared only
    bool _dragging = false, _touchMoved = false;
    Vec2 _touchPoint;      // last touch location in the view's space
    Vec2 _scrollDistance;  // last move, the glide's speed per frame
};

}  // namespace engine
