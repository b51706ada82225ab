/*
 * Turns touches into paint calls: the first contact makes one dab, and each move paints the
 * stretch since the last position.
 */
#include "Items/Scribble/ScribbleTouchNode.h"

#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"

using namespace engine;

ScribbleTouchNode* ScribbleTouchNode::create(const Size& size) {
    return createAutoreleased<ScribbleTouchNode>([&](ScribbleTouchNode* n) { return n->init(size); });
}

ScribbleTouchNode::~ScribbleTouchNode() {
    // Null when init did not get as far as making the listener. Otherwise it has to be removed,
    // because its callbacks hold this node's raw pointer.
    if (!touchListener) return;
    getEventDispatcher()->removeEventListener(touchListener);
    touchListener->release();
}

bool ScribbleTouchNode::init(const Size& size) {
    if (!ScribbleNode::init(size)) return false;
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return touchBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { touchMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { touchEnded(t, e); };
    // A fixed-priority listener is not tied to a node, so the destructor has to remove it.
    getEventDispatcher()->addEventListenerWithFixedPriority(touchListener, 1);
    return true;
}

bool ScribbleTouchNode::touchBegan(Touch* touch, Event*) {
    // Checked only as a touch begins: enabling during a touch does not start a stroke for it.
    if (!enabled) return false;
    paint(touch->getLocation());
    return true;
}

void ScribbleTouchNode::touchMoved(Touch* touch, Event*) { paint(touch->getLocation(), touch->getPreviousLocation()); }

// Nothing is left to finish, as the dabs are already in the canvas.
void ScribbleTouchNode::touchEnded(Touch*, Event*) {}
