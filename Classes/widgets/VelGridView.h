#pragma once
// The list widget of every item list: lays out the menu items an adapter
// makes in a grid inside a scroll view, scrolls along one axis, snaps to
// whole item steps when a drag ends, and tells a tap on an item from a drag.
//
// The grid owns the only touch listener: the scroll view's and the menu's
// own listeners are removed and the grid forwards touches to them itself.
// A tap fires only when no single move reached 3 points and the finger came
// up less than 16 points (along the scroll axis) from where it went down.
//
// Set the layout fields (m_Columns for vertical lists, m_Rows for horizontal
// ones, margins, gaps) and the direction before setAdapter; a column or row
// count below 1 counts as 1. A named grid names its items after itself and
// their position ("cupItem3") unless the adapter named them.
#include <functional>
#include <vector>

#include "2d/Scene.h"
#include "ui/ScrollView.h"
#include "widgets/VelAdapter.h"
#include "widgets/VelGridViewScrollCallback.h"

namespace engine {
class EventListenerTouchOneByOne;
class Menu;
class MenuItem;
class Touch;
class Event;
}  // namespace engine

class VelGridView : public engine::Layer, public engine::ScrollViewDelegate {
public:
    using ItemClickCall = std::function<void(int gridTag, engine::MenuItem* item, int index)>;
    using Direction = engine::ScrollView::Direction;

    // Fingers moving less than this per event are not dragging.
    static constexpr float kMoveThreshold = 3;
    // A touch that ends this far from its start along the axis is a drag.
    static constexpr float kTapDistance = 16;
    // Extra wait after a snap before the grid unlocks and reports the end.
    static constexpr float kSettleDelay = 0.2f;
    static constexpr float kStepDuration = 0.5f;

    static VelGridView* create(const engine::Size& size);
    ~VelGridView() override;
    virtual bool initWithSize(const engine::Size& size);

    virtual bool TouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void TouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void TouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void TouchCancelled(engine::Touch* touch, engine::Event* event);

    void setAdapter(VelAdapter* adapter);
    VelAdapter* getAdapter() const { return m_Adapter; }
    // Lays the items out again after the adapter's data changed.
    void refresh();

    void setDirection(Direction direction);
    Direction getDirection() const;
    void setItemClickCall(ItemClickCall call) { m_ItemClickCall = std::move(call); }
    void setScrollCallback(VelGridViewScrollCallback* callback);
    VelGridViewScrollCallback* getScrollCallback() const { return m_ScrollCallback; }
    void setScrollEnable(bool enable) { m_ScrollEnable = enable; }
    void setLock(bool lock) { m_Lock = lock; }
    bool isLocked() const { return m_Lock; }
    // Clears the lock and reports where the list rests.
    void unlock();

    engine::ScrollView* getScrollView() const { return m_ScrollView; }
    std::vector<engine::MenuItem*> getMenuItemsVector() const { return m_MenuItems; }
    // Distance between the positions of items 0 and 1 per axis, (0, 0) with fewer.
    engine::Vec2 getDistanceOfTwoMenuItems() const;
    // A negative step lets the layout pick one item plus one gap.
    void setAdjustStep(float step);
    // Puts `node` behind the list, centred on the grid.
    void setBackground(engine::Node* node);

    int calculateRow(int index) const;
    int calculateColumn(int index) const;
    bool isNearToLeftTopSide() const;
    bool isNearToRightBottomSide() const;
    // Animated moves by one step (ignored while locked; not clamped).
    void moveNextStep();
    void movePreStep();
    // The content offset that brings item `index` to the centre of the screen.
    float getAdjustToCenterOfSceen(int index) const;

    // Scroll view reports.
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override {}

    void onEnter() override;
    void onExit() override;

    ItemClickCall m_ItemClickCall;
    VelGridViewScrollCallback* m_ScrollCallback = nullptr;
    bool m_ScrollEnable = true;
    bool m_Lock = false;
    bool m_MenuTouched = false;
    bool m_NeedScroll = false;
    VelAdapter* m_Adapter = nullptr;
    engine::Layer* m_TouchLayer = nullptr;
    engine::ScrollView* m_ScrollView = nullptr;
    engine::Layer* m_Container = nullptr;
    engine::Vec2 m_StartPoint;
    engine::Menu* m_Menu = nullptr;
    float m_StartOffset = 0;
    std::vector<engine::MenuItem*> m_MenuItems;
    float m_MarginTop = 0;
    float m_MarginLeft = 0;
    float m_MarginRight = 0;
    float m_MarginBottom = 0;
    float m_HorizontalSpace = 0;
    float m_VerticalSpace = 0;
    int m_Columns = 0;
    int m_Rows = 0;
    float m_AdjustStep = 0;
    float m_MinOffsetY = 0;
    float m_MinOffsetX = 0;
    bool m_AutoAdjustStep = true;
    bool m_AdjustEnabled = true;
    bool m_SwallowEvent = true;
    engine::EventListenerTouchOneByOne* m_TouchListener = nullptr;

protected:
    ENGINE_CREATE_ACCESS;
    VelGridView() = default;

    void layoutView();
    void menuCallback(engine::Ref* sender);
    // Snaps the list to a whole number of steps from where the drag began;
    // `moved` is how far the content moved during the drag.
    void adjustScrollView(float moved);
    // The content offset along the scroll axis (0 for other directions).
    float axisOffset() const;
    bool isHorizontal() const;
    bool isAlongAxis() const;
    float axisMinOffset() const;
    void animateTo(const engine::Vec2& target, float duration);
    void reportScrollEnd();
};
