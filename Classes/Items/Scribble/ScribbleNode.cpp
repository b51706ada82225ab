#include "Items/Scribble/ScribbleNode.h"

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace engine;

namespace {
const char* const kTag = "ScribbleNode";
}

ScribbleNode* ScribbleNode::create(const Size& size) {
    return createAutoreleased<ScribbleNode>([&](ScribbleNode* n) { return n->init(size); });
}

// Scribble retains the new sprite, which keeps the brush alive after this constructor.
ScribbleNode::ScribbleNode() : scribble(new Scribble(Sprite::create())) {
    scribble->setBrushShader();
    scribble->setBrushType(Scribble::Paint);
    scribble->setTargetSolid(true);
}

ScribbleNode::~ScribbleNode() {
    // Scribble gives up its references to the brush and the current target here; the stored
    // targets go afterwards, with the map.
    delete scribble;
    if (canvas) canvas->release();
}

bool ScribbleNode::init(const Size& size) {
    if (!Node::init()) return false;
    canvasSize = size;
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    if (canvasAhead && canvasAhead->getPixelsWide() == width && canvasAhead->getPixelsHigh() == height)
        canvas = canvasAhead;
    else canvas = RenderTexture::create(width, height);
    canvasAhead = nullptr;
    if (!canvas) {
        logWithTag(LogLevel::Error, kTag, "no canvas of %d x %d; nothing can be painted", static_cast<int>(size.width),
                   static_cast<int>(size.height));
        return true;
    }
    canvas->retain();
    addChild(canvas);
    return true;
}

bool ScribbleNode::useBrush(const std::string& path, Scribble::BrushType type) {
    log("Warning: Dot use this function frequently");
    if (path.empty()) return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path);
    if (!texture) {
        // A brush without a picture has no shape: keep the one there is.
        log("brush is null");
        return false;
    }
    // Picture and type change only after a successful load, so a failure leaves both as they were.
    scribble->setBrush(texture);
    scribble->setBrushType(type);
    return true;
}

// Switches between painting and erasing with the current picture, without loading anything.
bool ScribbleNode::useBrush(Scribble::BrushType type) {
    scribble->setBrushType(type);
    return true;
}

bool ScribbleNode::addTarget(const std::string& path, const Vec2& position) {
    // A known path succeeds at once and the given position is ignored.
    if (targets.count(path)) return true;
    Sprite* sprite = Sprite::create(path);
    if (!sprite) {
        logWithTag(LogLevel::Warning, kTag, "no target picture %s", path.c_str());
        return false;
    }
    sprite->setPosition(position);
    targets.emplace(path, RefPtr<Sprite>(sprite));
    return true;
}

bool ScribbleNode::addTarget(const std::string& path) {
    return addTarget(path, Vec2(canvasSize.width / 2, canvasSize.height / 2));
}

// Uses find because operator[] would insert an empty entry, which addTarget would then take for an
// existing target.
Sprite* ScribbleNode::getTargetFor(const std::string& path) const {
    auto it = targets.find(path);
    return it == targets.end() ? nullptr : it->second.get();
}

bool ScribbleNode::useTarget(const std::string& path, const Vec2& position) {
    if (!addTarget(path, position)) return false;
    Sprite* sprite = getTargetFor(path);
    // Needed for a target added earlier, which addTarget does not move.
    sprite->setPosition(position);
    scribble->setTarget(sprite);
    return true;
}

bool ScribbleNode::useTarget(const std::string& path) {
    if (!addTarget(path)) return false;
    scribble->setTarget(getTargetFor(path));
    return true;
}

bool ScribbleNode::useTarget(Sprite* target, const Vec2& position) {
    if (target) target->setPosition(position);
    return useTarget(target);
}

// The sprite is not stored by path; Scribble alone retains it until another target replaces it.
// Null clears the target and so stops painting.
bool ScribbleNode::useTarget(Sprite* target) {
    scribble->setTarget(target);
    return true;
}

bool ScribbleNode::resetCanvas() {
    if (!canvas) return true;
    if (Sprite* display = canvas->getSprite()) {
        // Opacity and colour belong to the sprite showing the canvas, so clearing the pixels would
        // not reset them. Brush and target stay as they are.
        display->setOpacity(255);
        display->setColor(Color3B::WHITE);
    }
    canvas->clear(0, 0, 0, 0);
    return true;
}

// The canvas may be null in these three calls; Scribble checks for it.
void ScribbleNode::paint(const Vec2& point) { scribble->paint(canvas, point); }
void ScribbleNode::paint(const Vec2& current, const Vec2& previous) { scribble->paint(canvas, current, previous); }
void ScribbleNode::paint(const std::vector<Vec2>& points) { scribble->paint(canvas, points); }
