#pragma once
// Screen adaptation. The game is laid out on a 640 x 960 design canvas; the
// view's design resolution is stretched to the screen's aspect ratio so the
// whole screen is covered without borders, and nodes are placed relative to
// the centred canvas or to a real screen edge.
#include <vector>

#include "base/Types.h"

namespace engine {
class Node;
}

// Bit flags: a horizontal argument looks only at the left/right bits, a
// vertical argument only at the top/bottom bits.
enum BorderType {
    BorderNone = 1,
    BorderLeft = 2,
    BorderRight = 4,
    BorderTop = 8,
    BorderBottom = 16,
};

class DaxVisibleRect {
public:
    DaxVisibleRect() = delete;

    // Reads the view's frame size, sets the stretched design resolution
    // (no-border policy) and records the offsets used by the adapted positions.
    static void setupVisibleRect(float designWidth, float designHeight);

    static const engine::Size& getDesignSize();
    static const engine::Size& getRealDesignSize();
    static engine::Vec2 getDesignCenter();
    static engine::Vec2 getDesignOffset();
    static float getRealDesignScale();

    static engine::Vec2 getPointOfSceneLeftBottom();
    static engine::Vec2 getPointOfSceneRightUp();
    static engine::Vec2 getPointOfSceneUp();

    // --- Adapted positions -------------------------------------------------
    static engine::Vec2 getPositionAdapted(const engine::Vec2& p, BorderType horizontal = BorderNone,
                                           BorderType vertical = BorderNone);
    static void setPositionAdapted(engine::Node* node, float x, float y, BorderType horizontal = BorderNone,
                                   BorderType vertical = BorderNone);
    static void setPositionAdapted(engine::Node* node, const engine::Vec2& p, BorderType horizontal = BorderNone,
                                   BorderType vertical = BorderNone);
    // In place; returns a copy of the changed vector.
    static std::vector<engine::Vec2> getPositionAdapted(std::vector<engine::Vec2>& points, BorderType horizontal,
                                                        BorderType vertical);
    static engine::Rect getRectAdapted(float x, float y, float width, float height, BorderType horizontal,
                                       BorderType vertical);
    static engine::Rect getRectAdapted(const engine::Rect& r, BorderType horizontal, BorderType vertical);
    // In place; returns a copy of the changed vector.
    static std::vector<engine::Rect> getRectAdapted(std::vector<engine::Rect>& rects, BorderType horizontal,
                                                    BorderType vertical);

    // --- Flag variants (order: top, bottom, left, right) --------------------
    static engine::Vec2 getRealPositionForDesignPosition(const engine::Vec2& p, bool top, bool bottom, bool left,
                                                         bool right);
    static void setPosition(engine::Node* node, float x, float y, bool top, bool bottom, bool left, bool right);
    static void setPosition(engine::Node* node, const engine::Vec2& p, bool top, bool bottom, bool left, bool right);
    // In place; returns a copy.
    static std::vector<engine::Vec2> getRealPositionForDesignPosition(std::vector<engine::Vec2>& points, bool top,
                                                                      bool bottom, bool left, bool right);
    static engine::Rect getRealRect(const engine::Rect& r, bool top, bool bottom, bool left, bool right);
    static engine::Rect getRealRect(float x, float y, float width, float height, bool top, bool bottom, bool left,
                                    bool right);
    // Leaves the argument untouched and returns moved copies.
    static std::vector<engine::Rect> getRealRects(const std::vector<engine::Rect>& rects, bool top, bool bottom,
                                                  bool left, bool right);

    // --- Rectangles for a node sliding along one screen edge ----------------
    static engine::Rect getBottomMoveRect(engine::Node* node);
    static engine::Rect getTopMoveRect(engine::Node* node);
    static engine::Rect getLeftMoveRect(engine::Node* node);
    static engine::Rect getRightMoveRect(engine::Node* node);

    // --- Retain offsets (screen margins in pixels -> design points) ---------
    static void initRetainOffset(int left, int top, int right, int bottom);
    static int getRetainOffsetTop();
    static int getRetainOffsetLeft();
    static int getRetainOffsetRight();
    static int getRetainOffsetBottom();
    static const engine::Size& getFrameSize();
    static engine::Vec2 getCenterOfScene();

private:
    static engine::Size designSize;
    static engine::Size realDesignSize;
    static engine::Vec2 designOffset;
    static float realDesignScale;
    static engine::Size frameSize;
    static int retainOffsetLeft, retainOffsetTop, retainOffsetRight, retainOffsetBottom;
};
