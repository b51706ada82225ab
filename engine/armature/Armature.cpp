/*
 * Builds one sprite per bone from a registered definition and poses the sprites on each update.
 * The animation object supplies poses relative to the parent bone, and applyPoses chains them into
 * armature space and writes position, rotation, scale and opacity to the sprites. All sprites are
 * direct children of this node, so the bone hierarchy exists only in that calculation. Sprites,
 * bones and poses share one index, which must stay aligned.
 */
#include "armature/Armature.h"

#include <cmath>
#include <limits>

#include "2d/Sprite.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
// parent <- translate(x, y) * rotate(clockwise) * scale, as nodes compose.
AffineTransform boneLocal(const BonePose& p) {
    // A rotation of 90 with unit scales gives a = 0 and b = -1, so the x axis turns to (0, -1),
    // which is clockwise.
    const float rad = degreesToRadians(p.rotation);
    const float c = std::cos(rad), s = std::sin(rad);
    return {c * p.scaleX, -s * p.scaleX, s * p.scaleY, c * p.scaleY, p.x, p.y};
}
}  // namespace

Armature* Armature::create(const std::string& name) {
    return createAutoreleased<Armature>([&](Armature* a) { return a->init(name); });
}

Armature::~Armature() {
    if (_animation) _animation->release();
}

bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    _data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!_data) {
        logWithTag(LogLevel::Error, "armature", "Armature: no armature named '%s' is registered", name.c_str());
        return false;
    }
    _animation = new ArmatureAnimation(this, _data);
    // Fading the character fades every bone.
    setCascadeOpacityEnabled(true);

    FileUtils* files = FileUtils::getInstance();
    for (const BoneData& b : _data->bones) {
        Sprite* s = nullptr;
        if (!b.imagePath.empty()) {
            if (files->isFileExist(b.imagePath)) s = Sprite::create(b.imagePath);
            if (!s && files->isFirstReportOf(b.imagePath))
                logWithTag(LogLevel::Warning, "armature", "Armature '%s': picture %s of bone '%s' cannot be loaded",
                           name.c_str(), b.imagePath.c_str(), b.name.c_str());
        }
        // A bone without a usable picture still gets an empty sprite, so that sprite indices keep
        // matching bone indices.
        if (!s) s = Sprite::create();
        s->setAnchorPoint(Vec2(b.anchorX, b.anchorY));
        s->setName(b.name);
        // Arrival order keeps file order among equal z.
        addChild(s, b.z);
        _boneSprites.push_back(s);
    }

    // Rest-pose box, in armature space (origin at the armature's origin).
    _origin = Vec2();
    // The first pass uses a zero origin to measure the box; the second, below, moves the sprites
    // by the origin found from it.
    applyPoses(_animation->getPoses());
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (Sprite* s : _boneSprites) {
        if (!s->getTexture()) continue;
        Rect r = s->getBoundingBox();
        minX = std::min(minX, r.getMinX());
        minY = std::min(minY, r.getMinY());
        maxX = std::max(maxX, r.getMaxX());
        maxY = std::max(maxY, r.getMaxY());
    }
    // When no sprite has a texture the limits are still inverted, and the box becomes empty.
    if (minX > maxX) minX = minY = maxX = maxY = 0;
    const Size size(maxX - minX, maxY - minY);
    setContentSize(size);
    // A box from x = -20 to x = 60 is 80 wide, so the origin lies at 20 and the anchor at 0.25.
    _origin = Vec2(-minX, -minY);
    setAnchorPoint(Vec2(size.width > 0 ? _origin.x / size.width : 0, size.height > 0 ? _origin.y / size.height : 0));
    applyPoses(_animation->getPoses());

    scheduleUpdate();
    return true;
}

Sprite* Armature::getBoneSprite(const std::string& boneName) const {
    int i = _data->boneIndex(boneName);
    return i < 0 ? nullptr : _boneSprites[static_cast<size_t>(i)];
}

void Armature::update(float dt) {
    _animation->update(dt);
    // Poses are fetched after the animation's callbacks have run, so an animation started from a
    // callback shows in this same update.
    applyPoses(_animation->getPoses());
}

void Armature::applyPoses(const std::vector<BonePose>& poses) {
    const size_t n = _boneSprites.size();
    std::vector<AffineTransform> world(n);
    std::vector<float> opacity(n);
    // One pass is enough because the parser accepts only earlier bones as parents, so a parent's
    // entry is filled before its children read it.
    for (size_t i = 0; i < n; ++i) {
        const BoneData& b = _data->bones[i];
        const BonePose& p = poses[i];
        AffineTransform local = boneLocal(p);
        float alpha = clampf(p.opacity, 0, 255);
        if (b.parent >= 0) {
            world[i] = world[static_cast<size_t>(b.parent)].concat(local);
            // Opacities stay unrounded down the chain: 128 under 128 gives about 64.25, and only
            // the value set on the sprite is rounded.
            opacity[i] = opacity[static_cast<size_t>(b.parent)] * alpha / 255.0f;
        } else {
            world[i] = local;
            opacity[i] = alpha;
        }
        // Back to position, clockwise rotation and scale. A rotated parent
        // with unequal scales would shear its children; that part is dropped.
        const AffineTransform& m = world[i];
        const float sx = std::sqrt(m.a * m.a + m.b * m.b);
        // The determinant keeps a mirror's sign. A scaleX of -1 comes back as sx = 1, sy = -1 and
        // a half turn, which is the same picture.
        const float sy = sx > 0 ? (m.a * m.d - m.b * m.c) / sx : std::sqrt(m.c * m.c + m.d * m.d);
        Sprite* s = _boneSprites[i];
        s->setPosition(_origin + Vec2(m.tx, m.ty));
        s->setRotation(radiansToDegrees(std::atan2(-m.b, m.a)));
        s->setScaleX(sx);
        s->setScaleY(sy);
        s->setOpacity(static_cast<uint8_t>(std::lround(opacity[i])));
    }
}

}  // namespace engine
