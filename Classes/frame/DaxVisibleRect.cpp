/*
 * Maps positions laid out on a fixed design canvas to a screen of another shape. setupVisibleRect
 * works out the scale, the enlarged design size and the canvas offset and keeps them in static
 * members. The position and rectangle helpers pass through adapt, which shifts a point by that
 * offset according to edge flags. The edge rectangles and scene corners ask the director for the
 * visible area instead. Call setupVisibleRect first: adapted positions depend on its offset, and
 * initRetainOffset falls back to zeros without a frame size.
 */
#include "frame/DaxVisibleRect.h"

#include "2d/Node.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "platform/GLView.h"

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

Size DaxVisibleRect::designSize;
Size DaxVisibleRect::realDesignSize;
Vec2 DaxVisibleRect::designOffset;
// Design points per frame pixel, the inverse of the scale chosen in setupVisibleRect; 1 until that
// succeeds.
float DaxVisibleRect::realDesignScale = 1.0f;
Size DaxVisibleRect::frameSize;
int DaxVisibleRect::retainOffsetLeft = 0;
int DaxVisibleRect::retainOffsetTop = 0;
int DaxVisibleRect::retainOffsetRight = 0;
int DaxVisibleRect::retainOffsetBottom = 0;

namespace {

// The adaptation rules on one point; both the border-type and the flag
// variants come down to this.
Vec2 adapt(const Vec2& p, const Vec2& d, bool left, bool right, bool top, bool bottom) {
    // Without flags a point moves with the centred canvas. Left takes the shift back, keeping the
    // distance to the left screen edge; right applies it twice, keeping the distance to the right
    // one. With a 640 wide canvas on a 720 wide screen d.x is 40, so x = 600 becomes 640
    // unflagged, 600 with left and 680 with right, still 40 from the edge. Left wins if both are
    // set.
    float x = p.x + d.x;
    float y = p.y + d.y;
    if (left) x -= d.x;
    else if (right) x += d.x;
    // The signs are opposite to those for x because y grows upwards: top adds the second shift,
    // bottom cancels the first. Top wins over bottom.
    if (top) y += d.y;
    else if (bottom) y -= d.y;
    return {x, y};
}

}  // namespace

void DaxVisibleRect::setupVisibleRect(float designWidth, float designHeight) {
    // Stored before the checks below, so getDesignSize and getDesignCenter work even when
    // adaptation fails.
    designSize = Size(designWidth, designHeight);
    engine::GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        engine::logWithTag(engine::LogLevel::Error, "DaxVisibleRect", "no view to adapt to; positions stay unadapted");
        return;
    }
    Size frame = view->getFrameSize();
    // Rejects sizes that would make the ratios below zero or divide by zero. The earlier frame
    // size and offsets are left as they were.
    if (frame.width <= 0 || frame.height <= 0 || designWidth <= 0 || designHeight <= 0) {
        engine::logWithTag(engine::LogLevel::Error, "DaxVisibleRect",
                           "cannot adapt a %.0f x %.0f frame to a %.0f x %.0f design", frame.width, frame.height,
                           designWidth, designHeight);
        return;
    }
    // Recorded so the retain offsets and the scene centre have a real divisor.
    frameSize = frame;
    float sx = frame.width / designWidth;
    float sy = frame.height / designHeight;
    // The smaller ratio makes the enlarged canvas at least as big as the design on both axes. A
    // 1440 x 3200 frame with a 640 x 960 design gives ratios 2.25 and 3.33, so s = 2.25 and the
    // real design size is about 640 x 1422.
    float s = sx <= sy ? sx : sy;
    realDesignScale = static_cast<float>(1.0 / static_cast<double>(s));
    realDesignSize = Size(frame.width / s, frame.height / s);
    // Half of the surplus goes on each side, which centres the canvas. In the example above the
    // offset is about (0, 231); the axis that set the scale has practically none.
    designOffset =
        Vec2((realDesignSize.width - designSize.width) * 0.5f, (realDesignSize.height - designSize.height) * 0.5f);
    // This size has the frame's own aspect ratio, so filling the screen without borders crops
    // nothing.
    view->setDesignResolutionSize(frame.width / s, frame.height / s, engine::ResolutionPolicy::NO_BORDER);
    Director::getInstance()->updateViewport();
}

const Size& DaxVisibleRect::getDesignSize() { return designSize; }
const Size& DaxVisibleRect::getRealDesignSize() { return realDesignSize; }
// The centre in canvas coordinates, before any offset. For 640 x 960 it is (320, 480), which
// getPositionAdapted without flags turns into the middle of the real design area.
Vec2 DaxVisibleRect::getDesignCenter() { return {designSize.width * 0.5f, designSize.height * 0.5f}; }
Vec2 DaxVisibleRect::getDesignOffset() { return designOffset; }
float DaxVisibleRect::getRealDesignScale() { return realDesignScale; }

Vec2 DaxVisibleRect::getPointOfSceneLeftBottom() { return Director::getInstance()->getVisibleOrigin(); }

Vec2 DaxVisibleRect::getPointOfSceneRightUp() {
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    Size v = Director::getInstance()->getVisibleSize();
    return {o.x + v.width, o.y + v.height};
}

Vec2 DaxVisibleRect::getPointOfSceneUp() {
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    Size v = Director::getInstance()->getVisibleSize();
    return {o.x + v.width * 0.5f, o.y + v.height};
}

Vec2 DaxVisibleRect::getPositionAdapted(const Vec2& p, BorderType horizontal, BorderType vertical) {
    // BorderNone is 1, a bit that is not tested here, so it leaves that axis on the centred
    // canvas.
    return adapt(p, designOffset, horizontal & BorderLeft, horizontal & BorderRight, vertical & BorderTop,
                 vertical & BorderBottom);
}

void DaxVisibleRect::setPositionAdapted(Node* node, float x, float y, BorderType horizontal, BorderType vertical) {
    setPositionAdapted(node, Vec2(x, y), horizontal, vertical);
}

void DaxVisibleRect::setPositionAdapted(Node* node, const Vec2& p, BorderType horizontal, BorderType vertical) {
    if (!node) return;
    node->setPosition(getPositionAdapted(p, horizontal, vertical));
}

std::vector<Vec2> DaxVisibleRect::getPositionAdapted(std::vector<Vec2>& points, BorderType horizontal,
                                                     BorderType vertical) {
    // The caller's points are overwritten, so a second call on the same vector shifts unflagged
    // points twice. Keep the design values elsewhere if they are needed again.
    for (Vec2& p : points) p = getPositionAdapted(p, horizontal, vertical);
    return points;
}

Rect DaxVisibleRect::getRectAdapted(float x, float y, float width, float height, BorderType horizontal,
                                    BorderType vertical) {
    // The origin alone moves; width and height are not scaled, because design points keep their
    // size on the enlarged canvas.
    return Rect(getPositionAdapted(Vec2(x, y), horizontal, vertical), Size(width, height));
}

Rect DaxVisibleRect::getRectAdapted(const Rect& r, BorderType horizontal, BorderType vertical) {
    return Rect(getPositionAdapted(r.origin, horizontal, vertical), r.size);
}

std::vector<Rect> DaxVisibleRect::getRectAdapted(std::vector<Rect>& rects, BorderType horizontal, BorderType vertical) {
    // Overwrites the caller's rectangles, with the same double shift on a repeated call as for
    // points.
    for (Rect& r : rects) r = getRectAdapted(r, horizontal, vertical);
    return rects;
}

Vec2 DaxVisibleRect::getRealPositionForDesignPosition(const Vec2& p, bool top, bool bottom, bool left, bool right) {
    // adapt takes left and right first, while the flag variants take top and bottom first. All
    // four are bool, so the compiler will not notice a mix-up.
    return adapt(p, designOffset, left, right, top, bottom);
}

void DaxVisibleRect::setPosition(Node* node, float x, float y, bool top, bool bottom, bool left, bool right) {
    setPosition(node, Vec2(x, y), top, bottom, left, right);
}

void DaxVisibleRect::setPosition(Node* node, const Vec2& p, bool top, bool bottom, bool left, bool right) {
    if (!node) return;
    node->setPosition(getRealPositionForDesignPosition(p, top, bottom, left, right));
}

std::vector<Vec2> DaxVisibleRect::getRealPositionForDesignPosition(std::vector<Vec2>& points, bool top, bool bottom,
                                                                   bool left, bool right) {
    for (Vec2& p : points) p = getRealPositionForDesignPosition(p, top, bottom, left, right);
    return points;
}

Rect DaxVisibleRect::getRealRect(const Rect& r, bool top, bool bottom, bool left, bool right) {
    return Rect(getRealPositionForDesignPosition(r.origin, top, bottom, left, right), r.size);
}

Rect DaxVisibleRect::getRealRect(float x, float y, float width, float height, bool top, bool bottom, bool left,
                                 bool right) {
    return getRealRect(Rect(x, y, width, height), top, bottom, left, right);
}

std::vector<Rect> DaxVisibleRect::getRealRects(const std::vector<Rect>& rects, bool top, bool bottom, bool left,
                                               bool right) {
    // Working on a copy lets the same design rectangles be converted again, for instance after a
    // new set-up.
    std::vector<Rect> moved = rects;
    for (Rect& r : moved) r = getRealRect(r, top, bottom, left, right);
    return moved;
}

Rect DaxVisibleRect::getBottomMoveRect(Node* node) {
    if (!node) return Rect::ZERO;
    const Size& s = node->getContentSize();
    const Vec2& a = node->getAnchorPoint();
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    Size v = Director::getInstance()->getVisibleSize();
    // The rectangle bounds the node's position, not its picture, hence the anchor terms. For a 100
    // x 50 node with anchor (0.5, 0.5), a visible width of 640 and origin 0, x runs from -50 to
    // 690, from just past the left edge to just past the right one, and y from -25, hidden below,
    // to 25, fully in view.
    return Rect(o.x - s.width * (1 - a.x), -s.height * (1 - a.y), v.width + s.width, s.height);
}

Rect DaxVisibleRect::getTopMoveRect(Node* node) {
    if (!node) return Rect::ZERO;
    const Size& s = node->getContentSize();
    const Vec2& a = node->getAnchorPoint();
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    Size v = Director::getInstance()->getVisibleSize();
    // With the origin at 0, the lowest y puts the node's top on the screen's top edge and the
    // highest puts it just out of sight above. For height 960 and a 50 tall node anchored at its
    // middle, that is 935 to 985.
    return Rect(o.x, v.height - s.height * (1 - a.y), v.width, s.height);
}

Rect DaxVisibleRect::getLeftMoveRect(Node* node) {
    if (!node) return Rect::ZERO;
    const Size& s = node->getContentSize();
    const Vec2& a = node->getAnchorPoint();
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    Size v = Director::getInstance()->getVisibleSize();
    // Across its width the node goes from just hidden at the left to fully visible: x from -50 to
    // 50 for a 100 wide node anchored at its middle.
    return Rect(o.x - s.width * (1 - a.x), o.y, s.width, v.height);
}

Rect DaxVisibleRect::getRightMoveRect(Node* node) {
    if (!node) return Rect::ZERO;
    const Size& s = node->getContentSize();
    const Vec2& a = node->getAnchorPoint();
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    Size v = Director::getInstance()->getVisibleSize();
    Vec2 r = getPointOfSceneRightUp();
    // Mirrors the left case in x: the smallest x has the node fully inside against the right edge,
    // the largest just outside it. With the edge at 640 and a 100 wide centred node that is 590 to
    // 690.
    return Rect(r.x - s.width * (1 - a.x), o.y - s.height * (1 - a.y), s.width, v.height);
}

void DaxVisibleRect::initRetainOffset(int left, int top, int right, int bottom) {
    if (frameSize.width <= 0 || frameSize.height <= 0) {
        // Before set-up there is nothing to convert against.
        engine::logWithTag(engine::LogLevel::Warning, "DaxVisibleRect",
                           "retain offsets set before the screen was adapted; keeping them at 0");
        retainOffsetLeft = retainOffsetTop = retainOffsetRight = retainOffsetBottom = 0;
    } else {
        // Multiplied first, then divided: a margin that is a whole number of
        // design points stays whole (a per-pixel ratio rounded first can
        // truncate 4 points to 3 on a 1440 x 3200 screen).
        auto across = [](int pixels) { return static_cast<int>(pixels * realDesignSize.width / frameSize.width); };
        auto down = [](int pixels) { return static_cast<int>(pixels * realDesignSize.height / frameSize.height); };
        // The casts drop the fraction: on a 1440 wide frame with 640 design points, 100 pixels
        // give 44.4 and are stored as 44.
        retainOffsetLeft = across(left);
        retainOffsetRight = across(right);
        retainOffsetTop = down(top);
        retainOffsetBottom = down(bottom);
    }
    // Sent after the four values are stored, so an observer that reads the getters sees the new
    // ones. It is also sent when they were reset to 0.
    engine::NotificationCenter::getInstance()->postNotification("NotifyRetainOffset");
}

int DaxVisibleRect::getRetainOffsetTop() { return retainOffsetTop; }
int DaxVisibleRect::getRetainOffsetLeft() { return retainOffsetLeft; }
int DaxVisibleRect::getRetainOffsetRight() { return retainOffsetRight; }
int DaxVisibleRect::getRetainOffsetBottom() { return retainOffsetBottom; }
// In the view's frame units, unlike getRealDesignSize, which gives the same area in design points.
const Size& DaxVisibleRect::getFrameSize() { return frameSize; }

Vec2 DaxVisibleRect::getCenterOfScene() {
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    return {o.x + frameSize.width * 0.5f, o.y + frameSize.height * 0.5f};
}
