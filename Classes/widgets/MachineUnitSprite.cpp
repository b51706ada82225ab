#include "widgets/MachineUnitSprite.h"

#include <climits>
#include <cstdio>
#include <string>

#include "2d/Animation.h"
#include "2d/SpriteFrame.h"
#include "actions/ActionInterval.h"
#include "actions/Animate.h"
#include "base/Log.h"
#include "base/Value.h"
#include "frame/DataContainer.h"

using engine::Sprite;
using engine::Vec2;

namespace {

const char* const kBodyImage = "pickjuice/jiqi.png";
const char* const kFanImage = "pickjuice/shanye.png";
const char* const kFanCoverImage = "pickjuice/shanye_1.png";
const char* const kSwitchOffImage = "pickjuice/switch_1.png";
const char* const kSwitchOnImage = "pickjuice/switch_2.png";
constexpr float kFanY = 200, kLabelY = 400;
constexpr float kFanTurnSeconds = 3;
constexpr float kChurnFrameSeconds = 0.3f;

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

MachineUnitSprite* MachineUnitSprite::createMachineUnitWithIndex(int index) {
    return engine::createAutoreleased<MachineUnitSprite>(
        [index](MachineUnitSprite* m) { return m->initMachineUnitWithIndex(index); });
}

bool MachineUnitSprite::initMachineUnitWithIndex(int index) {
    if (!Sprite::init()) return false;
    machineIndex = index;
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

    flavorSprite = part(churnFrame(index, 0));
    if (flavorSprite) {
        flavorSprite->setPosition(centre);
        addChild(flavorSprite, 1);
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
    for (int i = 0; i < 4; ++i)
        if (Sprite* frame = part(churnFrame(index, i))) flavorFrames.emplace_back(frame->getSpriteFrame());
    if (flavorSprite && !flavorFrames.empty()) {
        std::vector<engine::SpriteFrame*> frames;
        for (const auto& f : flavorFrames) frames.push_back(f.get());
        auto* churn = engine::Animation::createWithSpriteFrames(frames, kChurnFrameSeconds, UINT_MAX);
        flavorSprite->runAction(engine::Animate::create(churn));
    }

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

    switchSprite = part(kSwitchOffImage);
    if (switchSprite) {
        switchSprite->setPosition(Vec2(size.width / 2 - 10, kFanY));
        addChild(switchSprite, 4);
    }
}

void MachineUnitSprite::machineTurnOn() {
    if (switchSprite) switchSprite->setTexture(kSwitchOnImage);
}

void MachineUnitSprite::machineTurnOff() {
    if (switchSprite) switchSprite->setTexture(kSwitchOffImage);
}
