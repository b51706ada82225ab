#include "2d/Node.h"

#include <algorithm>
#include <cmath>

#include "2d/Scene.h"
#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "event/EventDispatcher.h"
#include "event/Touch.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace engine {

namespace {
// Arrival order breaks ties between equal z-orders: earlier added draws first.
unsigned g_nextArrival = 1;
}  // namespace

Node::Node() {
    Director* d = Director::getInstance();
    _scheduler = d->getScheduler();
    _actionManager = d->getActionManager();
    _eventDispatcher = d->getEventDispatcher();
    // The node holds its own references because its destructor still calls all three managers.
    _scheduler->retain();
    _actionManager->retain();
    _eventDispatcher->retain();
}

Node::~Node() {
    for (Node* child : _children) {
        // A child held elsewhere outlives this node, so its parent pointer must be cleared before
        // the reference is dropped.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    if (_userObject) _userObject->release();
    if (_glProgramState) _glProgramState->release();
    // The managers know this node by address, so its entries must go before the memory does. The
    // references to the managers are released last because these calls need them.
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    _scheduler->resumeTarget(this);  // forget the paused mark: another object may reuse the address
    _eventDispatcher->removeEventListenersForTarget(this);
    _scheduler->release();
    _actionManager->release();
    _eventDispatcher->release();
}

// --- Transform ---------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    if (_position == p) return;
    _position = p;
    markTransformDirty();
}

void Node::setNormalizedPosition(const Vec2& p) {
    // The fraction is turned into points once, here. With a 200 by 100 parent, (0.5, 0.25) becomes
    // (100, 25), and a later change of the parent's size does not move the node. Without a parent
    // the window size is used, so call this after adding the node if the parent's size is meant.
    Size s = _parent ? _parent->getContentSize() : Director::getInstance()->getWinSize();
    setPosition(Vec2(p.x * s.width, p.y * s.height));
}

void Node::setAnchorPoint(const Vec2& a) {
    if (_anchorPoint == a) return;
    _anchorPoint = a;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& s) {
    if (_contentSize == s) return;
    _contentSize = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    _scaleX = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    _scaleY = s;
    markTransformDirty();
}

void Node::setRotation(float d) {
    _rotation = d;
    markTransformDirty();
}

void Node::setSkewX(float d) {
    _skewX = d;
    markTransformDirty();
}

void Node::setSkewY(float d) {
    _skewY = d;
    markTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    // The matrix is cached and rebuilt only after a setter marked it dirty. Code that changes an
    // input of the transform without calling markTransformDirty() would keep getting the old
    // matrix.
    if (!_transformDirty) return _transform;
    // parent <- translate(position) * rotate(clockwise) * skew * scale * translate(-anchor)
    const float rad = degreesToRadians(_rotation);
    const float c = std::cos(rad), s = std::sin(rad);
    AffineTransform t;
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1, a is
    // 0 and b is -1, so (1, 0) goes to (0, -1), a clockwise turn with y pointing up.
    t.a = c * _scaleX;
    t.b = -s * _scaleX;
    t.c = s * _scaleY;
    t.d = c * _scaleY;
    // Without skew the four products above are already complete, so the matrix multiplications are
    // spent only on skewed nodes.
    if (_skewX != 0 || _skewY != 0) {
        AffineTransform skew{1, std::tan(degreesToRadians(_skewY)), std::tan(degreesToRadians(_skewX)), 1, 0, 0};
        AffineTransform rs{t.a, t.b, t.c, t.d, 0, 0};
        AffineTransform scale{_scaleX, 0, 0, _scaleY, 0, 0};
        AffineTransform rot{c, -s, s, c, 0, 0};
        rs = rot.concat(skew).concat(scale);
        t.a = rs.a;
        t.b = rs.b;
        t.c = rs.c;
        t.d = rs.d;
    }
    Vec2 anchor = _ignoreAnchorPointForPosition ? Vec2() : getAnchorPointInPoints();
    // Chosen so that the anchor lands exactly on the position. With position (100, 50), an anchor
    // offset of (10, 20) and scale 2, the translation is (80, 10), and the anchor maps to 2*10+80
    // = 100 and 2*20+10 = 50.
    t.tx = _position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = _position.y - (t.b * anchor.x + t.d * anchor.y);
    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Ancestors are multiplied on the left, nearest first, so a point passes through this node's
    // matrix first and the root's last. The root's own transform is included.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measures from the anchor instead of the node's origin: a node-space point (30, 40) with the
    // anchor at (10, 20) gives (20, 20). convertToWorldSpaceAR() adds the same offset back before
    // converting.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers this node's content size only; children
    // reaching outside it do not enlarge it.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- Tree --------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0, child ? child->_tag : -1); }

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->_tag : -1); }

void Node::addChild(Node* child, int z, int tag) {
    // A child that already has a parent is silently left where it is. To move a node, remove it
    // from the old parent first, and hold a reference meanwhile, as the removal drops the
    // parent's.
    if (!child || child->_parent || child == this) return;
    child->_tag = tag;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child || child->_parent || child == this) return;
    child->_name = name;
    insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    // Order matters here: the reference, parent, z-order and inherited looks are all in place
    // before the enter hooks run, so those hooks see a fully attached node.
    child->retain();
    _children.push_back(child);
    child->_localZOrder = z;
    child->_orderOfArrival = g_nextArrival++;
    child->_parent = this;
    child->markTransformDirty();
    _reorderChildDirty = true;
    // With cascading off the child is given 255, the neutral factor, so its own opacity shows
    // unchanged. White does the same for colour.
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
    // If this node is not running yet, the child is entered later by this node's onEnter().
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool doCleanup) {
    // The child's own state decides: while this node is still entering, an
    // already-entered child leaving must exit too.
    if (child->_running) {
        // The exit hooks and cleanup run while the child still has its parent, so they can reach
        // it through getParent().
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and callbacks are only paused by onExit(), and continue if the node
    // is added to a running parent again.
    if (doCleanup) child->cleanup();
    child->_parent = nullptr;
    // Searched for only now, because the hooks above may have changed the list and made an earlier
    // position wrong.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    // This drops the reference taken in insertChild() and may free the child, so it has to come
    // last.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Removes the first match in the current child order; others with the same tag stay.
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // One at a time, so a child's exit hook that removes a sibling finds the
    // sibling still listed and the sibling leaves and is released only once.
    while (!_children.empty()) detachChild(_children.front(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's reference may be the last one, in which case this node is already destroyed
    // when the call returns. Callers must not touch it afterwards unless they hold a reference.
    if (_parent) _parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // Null when the topmost node is not a Scene, as in a subtree that has not been attached to
    // one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) return;
    // The arrival number is kept, so among siblings of equal z the node takes its place by when it
    // was added. The sort itself waits for the parent's next sortAllChildren().
    _localZOrder = z;
    if (_parent) _parent->_reorderChildDirty = true;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->_parent != this) return;
    // Takes a new arrival number even if z is unchanged, which moves the child behind its equals
    // in the list and so draws it over them. With A as 1 and B as 2 at the same z, reordering A
    // makes it 3, and B is then drawn first.
    child->_orderOfArrival = g_nextArrival++;
    child->_localZOrder = z;
    _reorderChildDirty = true;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

// --- Looks ---------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    // The node's own value is stored apart from the displayed one, so a parent's fade can be
    // undone without losing it.
    _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    if (_parent && _parent->_cascadeOpacity) parentOpacity = _parent->_displayedOpacity;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Opacity 128 under a parent showing 128 gives 128*128/255 = 64, rounded down. The product is
    // computed as int, so it does not overflow eight bits before the division.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    // With cascading off the walk stops here: the children do not depend on this value.
    if (_cascadeOpacity)
        for (Node* c : _children) c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->_cascadeColor) parentColor = _parent->_displayedColor;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& p) {
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * p.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * p.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * p.b / 255);
    if (_cascadeColor)
        for (Node* c : _children) c->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool on) {
    _cascadeOpacity = on;
    // This node's displayed opacity stays as it is; only the factor handed to the children
    // changes. Switching off recomputes them from 255.
    for (Node* c : _children) c->updateDisplayedOpacity(on ? _displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    _cascadeColor = on;
    for (Node* c : _children) c->updateDisplayedColor(on ? _displayedColor : Color3B::WHITE);
}

Color4B Node::vertexColor(bool premultiply) const {
    uint8_t a = _displayedOpacity;
    if (!premultiply) return Color4B(_displayedColor, a);
    // Colour is scaled by opacity for blending that expects premultiplied values: 200 at opacity
    // 128 becomes 200*128/255 = 100.
    return Color4B(static_cast<uint8_t>(_displayedColor.r * a / 255), static_cast<uint8_t>(_displayedColor.g * a / 255),
                   static_cast<uint8_t>(_displayedColor.b * a / 255), a);
}

void Node::setGLProgram(GLProgram* program) {
    setGLProgramState(program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr);
}

GLProgram* Node::getGLProgram() const { return _glProgramState ? _glProgramState->getGLProgram() : nullptr; }

void Node::setGLProgramState(GLProgramState* state) { setRetained(_glProgramState, state); }

// --- Drawing -------------------------------------------------------------------

void Node::addOwnTextures(std::vector<Texture2D*>& out) const {
    if (_glProgramState) _glProgramState->addTextures(out);
}

void Node::addTexturesOfTree(std::vector<Texture2D*>& out) const {
    addOwnTextures(out);
    for (const Node* child : _children) child->addTexturesOfTree(out);
}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
    // Hiding a node hides its whole subtree, since the children are reached only from here.
    if (!_visible) return;
    // Must be read before getNodeToParentTransform(), which clears the flag. The combined value
    // goes down the tree, so descendants learn that their world position changed even if their own
    // transform did not.
    bool dirty = parentDirty || _transformDirty;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The split below relies on sorted children: the first loop stops at the first z of 0 or more.
    // With z-orders -1, 0 and 2, the -1 child is drawn, then this node, then the other two on top.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, world, dirty);
    draw(renderer, world, dirty);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world, dirty);
}

// --- Lifecycle -----------------------------------------------------------------

namespace {
// Runs a hook on a snapshot of the children, each held for its call, so a
// hook that removes or adds siblings changes neither the walk nor frees a
// node mid-call. Children that left the parent meanwhile are skipped.
template <typename Hook>
void forEachChild(Node* parent, const std::vector<Node*>& children, Hook hook) {
    // A real copy is needed, because the argument refers to the parent's live list.
    std::vector<Node*> snapshot = children;
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot)
        if (c->getParent() == parent) hook(c);
    for (Node* c : snapshot) c->release();
}
}  // namespace

void Node::onEnter() {
    // Children added by a sibling's onEnter are entered too, each once: they
    // join the end of the list, which the walk reaches. This node counts as
    // running only afterwards, so such an addition does not enter twice. A
    // hook that removes siblings shifts the list; the walk then starts over
    // (skipping the running), so nobody is missed.
    for (size_t i = 0; i < _children.size();) {
        Node* c = _children[i];
        if (c->_running) {
            ++i;
            continue;
        }
        c->retain();
        c->onEnter();
        // Suppose the children are A, B and C, and B's hook removes A. Index 1 then holds C, and
        // simply stepping on would skip it. The walk restarts at 0, passes B as running and enters
        // C. The reference held around the hook keeps the address valid for this comparison.
        bool inPlace = i < _children.size() && _children[i] == c;
        c->release();
        i = inPlace ? i + 1 : 0;
    }
    _running = true;
    // Callbacks and actions added before the node was running were registered as paused; this
    // starts them.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(this, _children, [](Node* c) { c->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChild(this, _children, [](Node* c) { c->onExitTransitionDidStart(); });
}

void Node::onExit() {
    pause();
    // Still running while the children leave, so a sibling removed by one of
    // their hooks is exited by the removal itself.
    forEachChild(this, _children, [](Node* c) {
        // Children that are not running are passed over, so they get no exit without a matching
        // enter.
        if (c->isRunning()) c->onExit();
    });
    _running = false;
}

void Node::cleanup() {
    // Actions and callbacks are dropped for the whole subtree, but children stay attached, and
    // event listeners remain registered until the destructor removes them.
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild(this, _children, [](Node* c) { c->cleanup(); });
}

void Node::pause() {
    // Affects this node alone. A whole branch stops on exit because the children's own onExit()
    // calls pause them.
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// --- Actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // A running node that was paused keeps new actions waiting for resume().
    _actionManager->addAction(action, this, !_running || _scheduler->isTargetPaused(this));
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { _actionManager->removeAction(action); }
void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) { return _actionManager->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }

// --- Scheduling ----------------------------------------------------------------

void Node::schedule(const SchedulerFunc& callback, const std::string& key) { schedule(callback, 0.0f, key); }

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
    // On a node that is not running the callback is registered as paused and waits for the
    // resume() in onEnter().
    _scheduler->schedule(callback, this, interval, Scheduler::REPEAT_FOREVER, 0.0f, !_running, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
    // Interval and repeat are both 0, so the delay alone decides when the single call comes.
    _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a plain pointer and no reference, so the entry must be gone before the node
    // is freed; the destructor unschedules everything registered for this target.
    _scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !_running);
}

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }
void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

}  // namespace engine
