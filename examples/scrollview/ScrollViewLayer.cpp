/*
 * Builds a sideways strip of cup pictures and a vertical flavour list, then adds a scripted finger
 * that drags them both. Only the strip has this layer as its delegate: its scrolling comes back
 * through scrollViewDidScroll(), which resizes the cups and rewrites the offset label. The list
 * scrolls without reporting here, and is left out when the property list has no flavours entry.
 */
#include "ScrollViewLayer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "../common/DemoFinger.h"
#include "../common/ExampleUi.h"

using namespace engine;

namespace example {

namespace {

// Picture numbers run from 0 to 28; scrollViewDidScroll() uses the same bound to tell cups by
// their tags.
constexpr int kCups = 29;
constexpr float kCupPitch = 150;  // points from one cup to the next
const Rect kStrip(20, 560, 600, 200);
const Rect kList(120, 130, 400, 330);
constexpr float kRowHeight = 80;

// A rounded panel behind a view, a little larger than it.
void addPanel(Node* parent, const Rect& r, const Color4B& color) {
    // The extra 16 points are 8 on each side, hence the shift by 8 below.
    auto* panel = LayerColor::create(color, r.size.width + 16, r.size.height + 16);
    panel->setPosition(r.origin.x - 8, r.origin.y - 8);
    parent->addChild(panel);
}

}  // namespace

bool ScrollViewLayer::init() {
    if (!Layer::init()) return false;
    addHeader(this, Color4B(120, 90, 190, 255), "Scroll view", "Drag the cups sideways and the flavours up and down");
    addCupStrip();
    addFlavourList();
    addDemoFinger();
    return true;
}

void ScrollViewLayer::addCupStrip() {
    addPanel(this, kStrip, Color4B(255, 255, 255, 70));
    auto* container = Layer::create();
    for (int i = 0; i < kCups; ++i) {
        auto* cup = Sprite::create("selectcup/icon_cup/cup_" + std::to_string(i) + ".png");
        if (!cup) continue;
        // The half pitch centres each cup in its own slot: cup 0 at x = 75, cup 1 at 225. The
        // place follows from i, so a missing picture leaves a gap and doesn't move the later cups.
        cup->setPosition(kCupPitch * (i + 0.5f), kStrip.size.height / 2 + 10);
        // The tag marks this child as a cup to be resized; the number labels get none.
        cup->setTag(i);
        container->addChild(cup);
        if (auto* number = Label::createWithTTF(std::to_string(i + 1), kFont, 24)) {
            number->enableOutline(Color4B(60, 40, 90, 255), 2);
            number->setPosition(cup->getPositionX(), 16);
            container->addChild(number);
        }
    }
    _cups = ScrollView::create(kStrip.size, container);
    _cups->setDirection(ScrollView::Direction::HORIZONTAL);
    _cups->setContentSize(Size(kCupPitch * kCups, kStrip.size.height));  // sizes the container
    _cups->setPosition(kStrip.origin);
    _cups->setDelegate(this);
    addChild(_cups, 1);
    _offset = addLabel(this, "", 26, Vec2(320, kStrip.getMinY() - 40), Color4B(255, 250, 190, 255));
    // Called by hand once so that the cups have their sizes and the label its text before the
    // first drag.
    scrollViewDidScroll(_cups);
}

void ScrollViewLayer::addFlavourList() {
    // The same list the game's slush machines use.
    const ValueMap plist = FileUtils::getInstance()->getValueMapFromFile("config/taste_select.plist");
    const auto found = plist.find("flavor");
    if (found == plist.end()) return;
    const ValueVector& flavours = found->second.asValueVector();
    const float height = kRowHeight * flavours.size();

    addPanel(this, kList, Color4B(40, 20, 80, 90));
    auto* container = Layer::create();
    for (size_t i = 0; i < flavours.size(); ++i) {
        const ValueMap& f = flavours[i].asValueMap();
        // y grows upwards, so rows are counted down from the full height: with 10 flavours the
        // height is 800, the first row is centred at 760 and the last at 40.
        const float y = height - kRowHeight * (i + 0.5f);  // the first flavour at the top
        auto* stripe = LayerColor::create(i % 2 ? Color4B(255, 255, 255, 40) : Color4B(255, 255, 255, 90),
                                          kList.size.width, kRowHeight);
        // y is the row's centre, while the stripe is placed by its lower edge.
        stripe->setPosition(0, y - kRowHeight / 2);
        container->addChild(stripe);
        const auto icon = f.find("IconName");
        if (icon != f.end()) {
            if (auto* picture = Sprite::create("pickjuice/flavor/" + icon->second.asString())) {
                picture->setPosition(110, y);
                container->addChild(picture);
            }
        }
        const auto name = f.find("name");
        // A flavour without a name still gets its row, labelled "?".
        if (auto* label = Label::createWithTTF(name != f.end() ? name->second.asString() : "?", kFont, 30)) {
            label->enableOutline(Color4B(60, 30, 90, 255), 2);
            // Anchored at the left middle, so names of different lengths all start at x = 220.
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setPosition(220, y);
            container->addChild(label);
        }
    }
    auto* list = ScrollView::create(kList.size, container);
    list->setDirection(ScrollView::Direction::VERTICAL);
    list->setContentSize(Size(kList.size.width, height));
    // Offset (0, 0) shows the bottom of the content; start at the top.
    list->setContentOffset(list->minContainerOffset());
    list->setPosition(kList.origin);
    addChild(list, 1);
}

void ScrollViewLayer::scrollViewDidScroll(ScrollView* view) {
    if (view != _cups) return;
    const Vec2 offset = view->getContentOffset();
    // The cup nearest the strip's centre grows, the others shrink with distance.
    const float centre = kStrip.size.width / 2 - offset.x;
    for (Node* child : view->getContainer()->getChildren()) {
        if (child->getTag() < 0 || child->getTag() >= kCups) continue;
        // Distance is counted in cups. A centred cup gets scale 1.15, one cup away 0.95, and from
        // two cups away on it stays at 0.75.
        const float distance = std::abs(child->getPositionX() - centre) / kCupPitch;
        child->setScale(std::max(0.75f, 1.15f - 0.2f * distance));
    }
    if (_offset) {
        char text[64];
        std::snprintf(text, sizeof text, "delegate: content offset x = %.0f", offset.x);
        _offset->setString(text);
    }
}

// The drags at y = 660 fall inside the strip (560 to 760), and those at x = 320 inside the list
// (130 to 460). If kStrip or kList moves, these points must move too.
void ScrollViewLayer::addDemoFinger() {
    auto* finger = DemoFinger::create();
    // A quick swipe left: the strip glides on after the lift.
    finger->drag(Vec2(520, 660), Vec2(220, 660), 0.35f, 0.2f)
        ->drag(Vec2(320, 190), Vec2(320, 420), 0.4f, 0.2f)
        ->drag(Vec2(150, 660), Vec2(560, 660), 0.4f, 1.0f)
        ->drag(Vec2(320, 420), Vec2(320, 200), 0.5f, 0.5f)
        ->repeat(true);
    addChild(finger, 100);
}

}  // namespace example
