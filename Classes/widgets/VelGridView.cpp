/*
 * Builds a grid of menu items inside a scroll view and decides for each touch whether it scrolls
 * the content or clicks an item. layoutView turns the adapter's count and item size into a content
 * size, a minimum offset and a snap step, and the touch handlers and step moves later work from
 * those numbers. A touch goes to the menu and the scroll view together, and the menu is cancelled
 * once the touch proves to be a drag. Snaps and steps set m_Lock, which refuses new touches until
 * a delayed action calls unlock.
 */
#include "widgets/VelGridView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

using namespace engine;

namespace {

const char* const kTag = "VelGridView";

// The position index an item carries as its user object, in decimal text.
class GridIndex : public Ref {
public:
    explicit GridIndex(int index) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", index);
        text = buf;
    }
    int value() const { return std::atoi(text.c_str()); }

private:
    std::string text;
};

// m_Columns and m_Rows start at 0 and are used as divisors, so they pass through here first.
int atLeastOne(int n) { return n < 1 ? 1 : n; }

}  // namespace

VelGridView* VelGridView::create(const Size& size) {
    return createAutoreleased<VelGridView>([&](VelGridView* grid) { return grid->initWithSize(size); });
}

VelGridView::~VelGridView() {
    // The scroll view is a child and is still there while this body runs, so it must forget the
    // grid before the grid is gone. The null checks cover a grid whose initWithSize stopped early.
    if (m_ScrollView) m_ScrollView->setDelegate(nullptr);
    if (m_Adapter) m_Adapter->release();
    if (m_TouchListener) {
        getEventDispatcher()->removeEventListener(m_TouchListener);
        m_TouchListener->release();
    }
}

bool VelGridView::initWithSize(const Size& size) {
    if (!Layer::init()) return false;
    setContentSize(size);
    setIgnoreAnchorPointForPosition(false);
    // With the anchor honoured and set to the middle, the grid's position names its centre.
    setAnchorPoint(Vec2(0.5f, 0.5f));

    m_Menu = Menu::create();
    m_Menu->setPosition(0, 0);
    // The menu must hear of touches only through the grid's handlers; with its own listener left
    // in place it would handle a touch twice.
    getEventDispatcher()->removeEventListenersForTarget(m_Menu);

    m_Container = Layer::create();
    m_ScrollView = ScrollView::create(size, m_Container);
    m_ScrollView->setPosition(0, 0);
    m_ScrollView->setDelegate(this);
    m_ScrollView->setDirection(Direction::VERTICAL);
    addChild(m_ScrollView, 1);
    // The grid drives the view by hand.
    m_ScrollView->setTouchEnabled(false);
    m_ScrollView->setBounceable(true);

    m_TouchLayer = Layer::create();
    m_TouchLayer->setContentSize(size);
    m_TouchLayer->setPosition(0, 0);
    addChild(m_TouchLayer, 0);

    m_TouchListener = EventListenerTouchOneByOne::create();
    // Retained because the destructor still uses this pointer to unregister the listener.
    m_TouchListener->retain();
    // m_SwallowEvent is read only here, so changing it after init does not alter the listener.
    m_TouchListener->setSwallowTouches(m_SwallowEvent);
    m_TouchListener->onTouchBegan = [this](Touch* t, Event* e) { return TouchBegan(t, e); };
    m_TouchListener->onTouchMoved = [this](Touch* t, Event* e) { TouchMoved(t, e); };
    m_TouchListener->onTouchEnded = [this](Touch* t, Event* e) { TouchEnded(t, e); };
    m_TouchListener->onTouchCancelled = [this](Touch* t, Event* e) { TouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_TouchListener, m_TouchLayer);

    m_Container->addChild(m_Menu);
    return true;
}

void VelGridView::onEnter() { Node::onEnter(); }
void VelGridView::onExit() { Node::onExit(); }

// --- Settings ----------------------------------------------------------------

void VelGridView::setAdapter(VelAdapter* adapter) {
    if (!adapter) return;
    // The adapter is held until another replaces it or the grid is destroyed. A null adapter was
    // turned away above, so the old one and its items stay.
    setRetained(m_Adapter, adapter);
    layoutView();
}

void VelGridView::refresh() {
    if (!m_Adapter) {
        logWithTag(LogLevel::Warning, kTag, "refresh before an adapter was set: nothing to lay out");
        return;
    }
    layoutView();
}

// Only the scroll view learns of the new direction here. Item positions and minimum offsets keep
// their old values until the next layout.
void VelGridView::setDirection(Direction direction) { m_ScrollView->setDirection(direction); }
VelGridView::Direction VelGridView::getDirection() const { return m_ScrollView->getDirection(); }

void VelGridView::setScrollCallback(VelGridViewScrollCallback* callback) {
    // Null is ignored, so the earlier receiver stays. The grid does not own the receiver, which
    // must live as long as the grid can report to it.
    if (callback) m_ScrollCallback = callback;
}

void VelGridView::unlock() {
    // Unlocked before the report, so a receiver may start the next step from inside onScrollEnd.
    m_Lock = false;
    reportScrollEnd();
}

void VelGridView::reportScrollEnd() {
    if (!m_ScrollCallback) return;
    const Vec2 offset = m_ScrollView->getContentOffset();
    m_ScrollCallback->onScrollEnd(offset.x, offset.y);
}

void VelGridView::setAdjustStep(float step) {
    if (step < 0) {
        // The automatic step is worked out in layoutView, so the previous step stays in force
        // until then. A step of 0 is accepted and turns snapping off.
        m_AutoAdjustStep = true;
        return;
    }
    m_AdjustStep = step;
    m_AutoAdjustStep = false;
}

void VelGridView::setBackground(Node* node) {
    if (!node) return;
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    // Depth -1 puts the node under the touch layer (0) and the scroll view (1). Its position is
    // taken from the present size and does not follow a later resize.
    addChild(node, -1);
}

Vec2 VelGridView::getDistanceOfTwoMenuItems() const {
    // Items 0 and 1 are neighbours in a row when a vertical list has several columns, so y is then
    // 0 and only x tells a distance.
    if (m_MenuItems.size() < 2) return Vec2();
    const Vec2 a = m_MenuItems[0]->getPosition(), b = m_MenuItems[1]->getPosition();
    return Vec2(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// --- Geometry ----------------------------------------------------------------

bool VelGridView::isHorizontal() const { return getDirection() == Direction::HORIZONTAL; }

// False for a direction that is neither of the two. Such a grid is laid out like a vertical one,
// but its axis offset reads 0 and it does not snap.
bool VelGridView::isAlongAxis() const {
    return getDirection() == Direction::HORIZONTAL || getDirection() == Direction::VERTICAL;
}

float VelGridView::axisOffset() const {
    const Vec2 offset = m_ScrollView->getContentOffset();
    switch (getDirection()) {
    case Direction::HORIZONTAL: return offset.x;
    case Direction::VERTICAL: return offset.y;
    default: return 0;
    }
}

float VelGridView::axisMinOffset() const { return isHorizontal() ? m_MinOffsetX : m_MinOffsetY; }

int VelGridView::calculateRow(int index) const {
    // A horizontal list fills each column downwards before starting the next, a vertical one fills
    // each row first. Index 7 is row 1, column 3 with two rows, and row 2, column 1 with three
    // columns.
    return isHorizontal() ? index % atLeastOne(m_Rows) : index / atLeastOne(m_Columns);
}

int VelGridView::calculateColumn(int index) const {
    return isHorizontal() ? index / atLeastOne(m_Rows) : index % atLeastOne(m_Columns);
}

bool VelGridView::isNearToLeftTopSide() const {
    const Vec2 offset = m_ScrollView->getContentOffset();
    return isHorizontal() ? offset.x >= 0 : offset.y >= 0;
}

bool VelGridView::isNearToRightBottomSide() const {
    const Vec2 offset = m_ScrollView->getContentOffset();
    return isHorizontal() ? offset.x <= m_MinOffsetX : offset.y <= m_MinOffsetY;
}

float VelGridView::getAdjustToCenterOfSceen(int index) const {
    if (m_MenuItems.empty()) return 0;
    const Size item = m_MenuItems[0]->getContentSize();
    const Size visible = Director::getInstance()->getVisibleSize();
    const float i = static_cast<float>(index);
    switch (getDirection()) {
    case Direction::HORIZONTAL:
        // Assumes one item per column. With items 100 wide, a gap of 20, a left margin of 10 and a
        // screen 640 wide, item 3 has its centre at 420 in the content, and the result is -360 +
        // 320 - 10 - 50 = -100, which brings it to 320.
        return -((item.width + m_HorizontalSpace) * i) + visible.width / 2 - m_MarginLeft - item.width / 2;
    case Direction::VERTICAL:
        return -((item.height + m_VerticalSpace) * i) + visible.height / 2 - m_MarginTop - item.height / 2;
    default: return 0;
    }
}

// --- Layout ------------------------------------------------------------------

void VelGridView::layoutView() {
    // The menu owns the items and m_MenuItems holds plain pointers to them, so both are emptied
    // together. Callers must have set m_Adapter; setAdapter and refresh check it.
    m_Menu->removeAllChildrenWithCleanup(true);
    m_MenuItems.clear();

    const int n = m_Adapter->getCount();
    if (n <= 0) return;
    const float w = m_Adapter->getItemWidth();
    const float h = m_Adapter->getItemHeight();
    const Size view = getContentSize();

    if (isHorizontal()) {
        const int rows = atLeastOne(m_Rows);
        // Rounds up so that a part-filled column counts: 7 items in 3 rows give 2 + 1 = 3 columns.
        const int cols = n / rows + (n % rows ? 1 : 0);
        log("col:%d", cols);
        const float width = m_MarginLeft + w * cols + m_HorizontalSpace * static_cast<float>(cols - 1) + m_MarginRight;
        if (m_AutoAdjustStep) m_AdjustStep = w + m_HorizontalSpace;
        m_Container->setContentSize(Size(width, view.height));
        // The offset at which the right end of the content meets the right edge of the view. A
        // view of 600 and a content of 720 give -120; when the content fits, the value is not
        // negative and m_NeedScroll stays false.
        m_MinOffsetX = view.width - width;
        m_NeedScroll = m_MinOffsetX < 0;
        m_ScrollView->setContentOffset(Vec2(0, 0), false);
    } else {
        const int cols = atLeastOne(m_Columns);
        const int rows = n / cols + (n % cols ? 1 : 0);
        const float height = m_MarginTop + h * rows + m_VerticalSpace * static_cast<float>(rows - 1) + m_MarginBottom;
        if (m_AutoAdjustStep) m_AdjustStep = h + m_VerticalSpace;
        m_Container->setContentSize(Size(view.width, height));
        m_MinOffsetY = view.height - height;
        m_NeedScroll = m_MinOffsetY < 0;
        // Offset 0 would show the bottom of the content, since y grows upwards, so the list opens
        // at the minimum to show its first row. Four rows of 120 with gaps of 10 are 510 high, and
        // a view of 400 then starts at -110.
        m_ScrollView->setContentOffset(Vec2(0, m_MinOffsetY), false);
    }
    m_ScrollView->setContentSize(m_Container->getContentSize());

    const float startX = m_MarginLeft;
    const float startY = m_Container->getContentSize().height - m_MarginTop;
    log("startY = %f", startY);

    for (int i = 0; i < n; ++i) {
        MenuItem* item = m_Adapter->getView(i, nullptr, m_Menu);
        if (!item) {
            logWithTag(LogLevel::Warning, kTag, "the adapter made no item %d; the list stops there", i);
            break;
        }
        m_MenuItems.push_back(item);
        item->setCallback([this](Ref* sender) { menuCallback(sender); });
        auto* index = new GridIndex(i);
        item->setUserObject(index);
        // The item keeps its own reference, so the one from new is given back.
        index->release();
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        // "cupItem3": scripts and tests find an item by its list and position.
        if (!getName().empty() && item->getName().empty()) item->setName(getName() + "Item" + std::to_string(i));
        const float row = static_cast<float>(calculateRow(i));
        const float column = static_cast<float>(calculateColumn(i));
        // The bounding box includes the item's scale. The content size came from the adapter's
        // width and height, so the two must agree or the items will not fill the content exactly.
        const Size box = item->getBoundingBox().size;
        const Vec2 anchor = item->getAnchorPoint();
        // Steps over whole cells and gaps, then adds the anchor's share of the box. Column 2 with
        // a margin of 10, a width of 100 and a gap of 20 gives 10 + 200 + 40 + 50 = 300.
        const float x = startX + column * box.width + m_HorizontalSpace * column + box.width * anchor.x;
        const float y = startY - row * box.height - m_VerticalSpace * row - box.height * anchor.y;
        item->setPosition(x, y);
        logWithTag(LogLevel::Debug, kTag, "nodeX = %f, nodeY = %f", x, y);
        m_Menu->addChild(item);
    }
    reportScrollEnd();
}

void VelGridView::menuCallback(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item || !m_ItemClickCall) return;
    // The position comes from the object attached at layout, so replacing an item's user object
    // makes its taps go unreported.
    auto* index = dynamic_cast<GridIndex*>(item->getUserObject());
    if (!index || !m_Adapter || m_Adapter->getCount() < 1) return;
    m_ItemClickCall(getTag(), item, index->value());
}

// --- Touches -----------------------------------------------------------------

bool VelGridView::TouchBegan(Touch* touch, Event* event) {
    // A hidden ancestor hides the grid too, so the whole parent chain is checked. Returning false
    // gives up the touch, and no move or end follows for it.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (m_Lock) return false;
    const Vec2 local = m_TouchLayer->convertToNodeSpace(touch->getLocation());
    const Size size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(local)) return false;

    m_StartPoint = touch->getLocation();
    m_StartOffset = axisOffset();
    // Records whether the menu took the press; later handlers forward to the menu only while this
    // is set, so that it gets exactly one end or cancel.
    m_MenuTouched = m_Menu->onTouchBegan(touch, event);
    if (m_ScrollEnable) m_ScrollView->onTouchBegan(touch, event);
    return true;
}

void VelGridView::TouchMoved(Touch* touch, Event* event) {
    const Vec2 delta = touch->getDelta();
    // One axis reaching the threshold is enough to count as a move. Smaller events are dropped
    // before the scroll view sees them.
    if (std::fabs(delta.x) < kMoveThreshold && std::fabs(delta.y) < kMoveThreshold) return;
    if (m_Lock || !m_ScrollEnable) return;
    m_ScrollView->onTouchMoved(touch, event);
    // The first real move withdraws the press, so lifting the finger later cannot click. With
    // scrolling disabled this point is not reached and the press survives.
    if (m_MenuTouched) {
        m_Menu->onTouchCancelled(touch, event);
        m_MenuTouched = false;
    }
}

void VelGridView::TouchEnded(Touch* touch, Event* event) {
    if (m_Lock) {
        // A lock set while the finger was down: the touch ends as nothing, and
        // neither the scroll view nor the menu is left holding it.
        m_ScrollView->onTouchCancelled(touch, event);
        if (m_MenuTouched) m_Menu->onTouchCancelled(touch, event);
        m_MenuTouched = false;
        return;
    }
    // The scroll view finishes first, because the offset read below must include what it does with
    // the end of the touch.
    if (m_ScrollEnable) m_ScrollView->onTouchEnded(touch, event);

    const Vec2 end = touch->getLocation();
    const float distance = isHorizontal() ? end.x - m_StartPoint.x : end.y - m_StartPoint.y;
    logWithTag(LogLevel::Debug, kTag, "distance:%f", distance);

    // With scrolling disabled the distance does not matter and the menu decides about the click.
    // This branch returns without snapping.
    if (!m_ScrollEnable || std::fabs(distance) < kTapDistance) {
        if (m_MenuTouched) {
            // Cleared before the click runs, since the handler may call back into the grid. No
            // member is read after the call.
            m_MenuTouched = false;
            m_Menu->onTouchEnded(touch, event);
            logWithTag(LogLevel::Debug, kTag, "excute menu click!");
        }
        return;
    }
    // Still set after a long slow drag whose single moves were all under the threshold: ten moves
    // of 2 points make 20, too far for a tap.
    if (m_MenuTouched) {
        m_Menu->onTouchCancelled(touch, event);
        m_MenuTouched = false;
        logWithTag(LogLevel::Debug, kTag, "cancel menu click!");
    }
    if (!isAlongAxis()) return;
    const float endOffset = axisOffset();
    // Content pulled past either end gets no snap, nor does a list that fits its view.
    if (m_NeedScroll && axisMinOffset() <= endOffset && endOffset <= 0) adjustScrollView(endOffset - m_StartOffset);
    logWithTag(LogLevel::Debug, kTag, "m_EndOffset:%f", endOffset);
}

void VelGridView::TouchCancelled(Touch* touch, Event* event) {
    if (m_ScrollEnable) {
        m_ScrollView->onTouchCancelled(touch, event);
        if (isAlongAxis()) {
            const float endOffset = axisOffset();
            const float minOffset = axisMinOffset();
            if (m_NeedScroll && minOffset <= endOffset && endOffset <= 0) {
                adjustScrollView(endOffset - m_StartOffset);
            } else {
                // Out of range, the content jumps to the nearer end. With a minimum of -110, an
                // offset of -130 becomes -110 and one of 15 becomes 0.
                Vec2 offset = m_ScrollView->getContentOffset();
                (isHorizontal() ? offset.x : offset.y) = endOffset < 0 ? minOffset : 0;
                m_ScrollView->setContentOffset(offset, false);
            }
        }
    }
    if (m_MenuTouched) {
        m_Menu->onTouchCancelled(touch, event);
        m_MenuTouched = false;
    }
}

// --- Snapping and steps --------------------------------------------------------

void VelGridView::animateTo(const Vec2& target, float duration) {
    // Stops movement the scroll view has scheduled earlier, which would otherwise change the
    // offset against the new animation.
    m_ScrollView->unscheduleAllCallbacks();
    m_ScrollView->setContentOffsetInDuration(target, duration);
}

void VelGridView::adjustScrollView(float moved) {
    // Checked before locking, because only the action started below unlocks again; it also keeps a
    // zero step out of the divisions.
    if (!m_AdjustEnabled || m_AdjustStep == 0) return;
    m_Lock = true;
    const float s = m_AdjustStep;
    // The part of the drag beyond whole steps, with the drag's sign. At a step of 100, a move of
    // 270 leaves 70, which rounds up, so the content goes 30 further; 230 leaves 30, which is
    // taken back. A move of -270 goes 30 further the other way.
    float r = moved - std::trunc(moved / s) * s;
    float cur = axisOffset();
    if (std::trunc(std::fabs(r) / s + 0.5f) != 0) {
        r = r > 0 ? s - r : -(s - std::fabs(r));
        cur += r;
    } else {
        cur -= r;
    }
    // The time follows the distance left: 30 points of a 100-point step take 0.3 seconds, and half
    // a step, the longest case, takes 0.5.
    const float duration = std::fabs(r / s);
    const Vec2 target = isHorizontal() ? Vec2(cur, 0) : Vec2(0, cur);
    animateTo(target, duration);
    // Runs even when nothing was left to move, so the end is still reported. Stopping the grid's
    // actions before it fires would leave the grid locked.
    runAction(
        Sequence::create(DelayTime::create(duration + kSettleDelay), CallFunc::create([this] { unlock(); }), nullptr));
    logWithTag(LogLevel::Debug, kTag, "------------%f , %f-------------", target.x, target.y);
}

void VelGridView::moveNextStep() {
    if (m_Lock) return;
    const Vec2 offset = m_ScrollView->getContentOffset();
    // At the minimum offset there is no further step, and the method returns without locking or
    // reporting.
    if (isHorizontal() && offset.x > m_MinOffsetX) {
        m_Lock = true;
        animateTo(Vec2(offset.x - m_AdjustStep, 0), kStepDuration);
    } else if (!isHorizontal() && offset.y > m_MinOffsetY) {
        m_Lock = true;
        animateTo(Vec2(0, offset.y - m_AdjustStep), kStepDuration);
    } else {
        return;
    }
    // Waits just as long as the animation, without the settle delay that a snap adds.
    runAction(Sequence::create(DelayTime::create(kStepDuration), CallFunc::create([this] { unlock(); }), nullptr));
}

void VelGridView::movePreStep() {
    if (m_Lock) return;
    const Vec2 offset = m_ScrollView->getContentOffset();
    // The mirror of moveNextStep: the step is added, and 0 is the end where it stops.
    if (isHorizontal() && offset.x < 0) {
        m_Lock = true;
        animateTo(Vec2(offset.x + m_AdjustStep, 0), kStepDuration);
    } else if (!isHorizontal() && offset.y < 0) {
        m_Lock = true;
        animateTo(Vec2(0, offset.y + m_AdjustStep), kStepDuration);
    } else {
        return;
    }
    runAction(Sequence::create(DelayTime::create(kStepDuration), CallFunc::create([this] { unlock(); }), nullptr));
}

void VelGridView::scrollViewDidScroll(ScrollView* view) {
    if (!m_ScrollCallback || view != m_ScrollView) return;
    const Vec2 offset = view->getContentOffset();
    m_ScrollCallback->onScrolling(offset.x, offset.y);
}
