#include "widgets/MachineUnitSprite.h"

#include <climits>
#include <cstdio>
#include <string>

#include "2d/Animation.h"
#include "2d/SpriteFrame.h"
#include "actions/ActionInterval.h"
#include "actions/Animate.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Value.h"
#include "frame/DataContainer.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using engine::Sprite;
using engine::Vec2;

namespace {

const char* const kBodyImage = "pickjuice/jiqi.png";
const char* const kFanImage = "pickjuice/shanye.png";
const char* const kFanCoverImage = "pickjuice/shanye_1.png";
constexpr float kFanY = 200, kLabelY = 400;
constexpr float kFanTurnSeconds = 3;
// With all four frames present one churn cycle lasts 4 x 0.3 = 1.2 seconds.
constexpr float kChurnFrameSeconds = 0.3f;
constexpr int kChurnFrameCount = 4;
// Lets releaseChurnFrames stop the churn by tag without keeping a pointer to the action.
constexpr int kChurnActionTag = 0x6368;  // "ch"

// Machine 2, frame 0 gives "pickjuice/kouwei/kouwei_2_0.png". The fixed text takes 29 characters
// and two ints at most 11 each, so with the terminator 52 of the 64 bytes are the most ever used.
std::string churnFrame(int index, int frame) {
    char path[64];
    std::snprintf(path, sizeof path, "pickjuice/kouwei/kouwei_%d_%d.png", index, frame);
    return path;
}

// A child from a picture, or null with a line when the picture is missing
// (the machine is still built, just without that part).
Sprite* part(const std::string& path) {
    Sprite* s = Sprite::create(path);
    if (!s) engine::log("MachineUnitSprite: no picture %s; that part is left out", path.c_str());
    return s;
}

}  // namespace

MachineUnitSprite* MachineUnitSprite::createMachineUnitWithIndex(int index, ChurnFrames churn) {
    return engine::createAutoreleased<MachineUnitSprite>(
        [index, churn](MachineUnitSprite* m) { return m->initMachineUnitWithIndex(index, churn); });
}

bool MachineUnitSprite::initMachineUnitWithIndex(int index, ChurnFrames churn) {
    if (!Sprite::init()) return false;
    // Both fields must be set before the parts are made: the build reads `churnWanted`, and
    // loadChurnFrames takes its file names from `machineIndex`.
    machineIndex = index;
    churnWanted = churn == ChurnFrames::Loaded;
    makeUpMachineByIndex(index);
    return true;
}

void MachineUnitSprite::makeUpMachineByIndex(int index) {
    bodySprite = part(kBodyImage);
    if (bodySprite) setContentSize(bodySprite->getContentSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    const engine::Size size = getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    if (bodySprite) {
        bodySprite->setPosition(centre);
        addChild(bodySprite, 2);
    }

    // The slush window; its picture is the first churn frame once loaded.
    if (engine::FileUtils::getInstance()->isFileExist(churnFrame(index, 0))) {
        flavorSprite = Sprite::create();
        flavorSprite->setPosition(centre);
        addChild(flavorSprite, 1);
    } else {
        engine::log("MachineUnitSprite: no picture %s; the window stays empty", churnFrame(index, 0).c_str());
    }

    if (Sprite* fan = part(kFanImage)) {
        fan->setPosition(Vec2(size.width * 0.5f, kFanY));
        addChild(fan, 2);
        fan->runAction(engine::RepeatForever::create(engine::RotateBy::create(kFanTurnSeconds, 360)));
    }
    if (Sprite* cover = part(kFanCoverImage)) {
        cover->setPosition(Vec2(size.width / 2, kFanY));
        addChild(cover, 2);
    }

    flavorFrames.clear();
    if (churnWanted) loadChurnFrames();

    const engine::ValueVector tastes = DataContainer::getInstance()->getTasteInfo();
    if (index >= 0 && index < static_cast<int>(tastes.size()) && tastes[index].getType() == engine::Value::Type::MAP) {
        const engine::ValueMap& taste = tastes[index].asValueMap();
        auto name = taste.find("IconName");
        if (name != taste.end()) {
            if (Sprite* label = part("pickjuice/flavor/" + name->second.asString())) {
                label->setPosition(Vec2(size.width / 2, kLabelY));
                addChild(label, 3);
            }
        }
    } else {
        engine::log("MachineUnitSprite: no taste record %d; the machine has no label", index);
    }

    switchSprite = part(MachineUnitSprite::kSwitchOffImage);
    if (switchSprite) {
        switchSprite->setPosition(Vec2(size.width / 2 - 10, kFanY));
        addChild(switchSprite, 4);
    }
}

void MachineUnitSprite::machineTurnOn() {
    if (switchSprite) switchSprite->setTexture(MachineUnitSprite::kSwitchOnImage);
}

void MachineUnitSprite::machineTurnOff() {
    if (switchSprite) switchSprite->setTexture(MachineUnitSprite::kSwitchOffImage);
}

std::vector<std::string> MachineUnitSprite::churnFramePaths(int index) {
    std::vector<std::string> paths;
    // Lists the names without looking at the disk, so a path may name a picture that does not
    // exist.
    for (int i = 0; i < kChurnFrameCount; ++i) paths.push_back(churnFrame(index, i));
    return paths;
}

void MachineUnitSprite::loadChurnFrames(float churnedSeconds) {
    // Set even when the call returns on the next line, so the wish is remembered when there is no
    // window sprite.
    churnWanted = true;
    if (!flavorFrames.empty() || !flavorSprite) return;
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    for (int i = 0; i < kChurnFrameCount; ++i) {
        const std::string path = churnFrame(machineIndex, i);
        engine::Texture2D* texture = cache->addImage(path);
        if (!texture) {
            engine::log("MachineUnitSprite: no picture %s; that frame is left out", path.c_str());
            // The remaining frames close up: without frame 1 the cycle is 0, 2, 3 and lasts 0.9
            // seconds.
            continue;
        }
        flavorFrames.emplace_back(
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(Vec2::ZERO, texture->getContentSize())));
    }
    // Loaded again before the cache let them go: nothing to free any more.
    churnTexturesToFree.clear();
    // With no frame loaded there is nothing to animate; `flavorFrames` stays empty, so a later
    // call tries again.
    if (flavorFrames.empty()) return;
    // Gives the so far empty window a picture at once, without waiting for the action's first
    // update.
    flavorSprite->setSpriteFrame(flavorFrames.front().get());
    std::vector<engine::SpriteFrame*> frames;
    for (const auto& f : flavorFrames) frames.push_back(f.get());
    auto* churn =
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, kChurnFrameSeconds, UINT_MAX));
    churn->setTag(kChurnActionTag);
    flavorSprite->runAction(churn);
    // Stepped only after runAction, which gives the action the sprite it works on.
    if (churnedSeconds > 0) churn->step(churnedSeconds);
}

void MachineUnitSprite::releaseChurnFrames() {
    churnWanted = false;
    if (!flavorFrames.empty() && flavorSprite) {
        flavorSprite->stopActionByTag(kChurnActionTag);
        // The sprite has to let go of the texture it shows, or that texture would still be in use
        // when the cache is asked to drop it.
        flavorSprite->setTexture(nullptr);
        // The keys are read through the frames, so they must be collected before the frames are
        // cleared.
        for (const auto& f : flavorFrames)
            if (engine::Texture2D* t = f->getTexture()) churnTexturesToFree.push_back(t->getPath());
        flavorFrames.clear();
    }
    // Runs even when no frames were held, which gives keys left from an earlier call another try.
    freeReleasedChurnTextures();
}

void MachineUnitSprite::freeReleasedChurnTextures() {
    if (churnTexturesToFree.empty()) return;
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    // Keys the cache did not remove are gathered here and replace the old list, so each call
    // retries just what is left.
    std::vector<std::string> stillHeld;
    for (const std::string& key : churnTexturesToFree)
        if (!cache->removeUnusedTextureForKey(key)) stillHeld.push_back(key);
    churnTexturesToFree.swap(stillHeld);
}
