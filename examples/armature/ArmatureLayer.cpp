/*
 * Loads one armature file, then places three mascots from it that differ in size and speed. The
 * large one also drives the extras: its straw is tinted and its loop events feed the counter
 * label. A touch listener on the layer flips one shared pause flag and applies it to each armature
 * among the children.
 */
#include "ArmatureLayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "../common/ExampleUi.h"

using namespace engine;

namespace example {

namespace {
const char* kArmatureFile = "loading/Export/mimbo/mimbo.ExportJson";
}

bool ArmatureLayer::init() {
    if (!Layer::init()) return false;
    addHeader(this, Color4B(150, 200, 240, 255), "Armature", "Bones animated from a file");
    if (auto* sky = Sprite::create("loading/bg.png")) {
        sky->setPosition(320, 480);
        addChild(sky, -5);
    }
    // Registers every armature in the file under its name ("mimbo").
    if (!ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile)) return true;

    // Mascots are created by name, so this has to come after the file is registered. If that
    // failed, the layer keeps its header and background and init still succeeds.
    Armature* big = addMascot(Vec2(320, 490), 0.58f, 1.0f, "play(\"idle\"), speed 1");
    addMascot(Vec2(130, 200), 0.32f, 0.5f, "speed 0.5");
    addMascot(Vec2(510, 200), 0.32f, 2.0f, "speed 2");
    if (!big) return true;

    // Each bone is a sprite of its own: tint the straw, cycling through colours.
    if (Sprite* straw = big->getBoneSprite("straw")) {
        straw->runAction(RepeatForever::create(Sequence::create(std::vector<FiniteTimeAction*>{
            TintTo::create(0.6f, Color3B(255, 120, 170)), TintTo::create(0.6f, Color3B(120, 220, 255)),
            TintTo::create(0.6f, Color3B(255, 230, 90))})));
    }
    // Sits 40 points below the mascot's caption, which addMascot puts 20 under the same box.
    _loops = addLabel(this, "no loop completed yet", 28, Vec2(320, big->getBoundingBox().getMinY() - 60),
                      Color4B(255, 250, 190, 255));
    // Set on the large mascot alone, so loops of the faster and slower ones are not counted. The
    // count rises before it is printed, so the first completed loop shows 1.
    big->getAnimation()->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string& id) {
        if (type != MovementEventType::LOOP_COMPLETE) return;
        char text[64];
        std::snprintf(text, sizeof text, "\"%s\" loops completed: %d", id.c_str(), ++_loopCount);
        if (_loops) _loops->setString(text);
    });

    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch*, Event*) {
        // Flipped once, before the loop, so that all the mascots get the same command; the cast
        // skips the labels and the background.
        _paused = !_paused;
        for (Node* child : getChildren()) {
            if (auto* armature = dynamic_cast<Armature*>(child))
                _paused ? armature->getAnimation()->pause() : armature->getAnimation()->resume();
        }
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

// Position and scale are set before the bounding box is read, since the caption's height is taken
// from the box's lower edge. Returns null when the armature can't be created, and then adds no
// caption either.
Armature* ArmatureLayer::addMascot(const Vec2& at, float scale, float speed, const char* caption) {
    auto* armature = Armature::create("mimbo");
    if (!armature) return nullptr;  // logged by the engine
    armature->setPosition(at);      // places the armature's own origin
    armature->setScale(scale);
    armature->getAnimation()->setSpeedScale(speed);
    armature->getAnimation()->play("idle");
    addChild(armature);
    // The bounding box is the rest pose's, in this layer's space.
    addLabel(this, caption, 26, Vec2(at.x, armature->getBoundingBox().getMinY() - 20));
    return armature;
}

}  // namespace example
