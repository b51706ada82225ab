#pragma once
// One slush machine of the juice scene: the body, the churning slush of its
// flavour behind the window, a spinning fan, the flavour's label and a power
// switch. Everything that moves is started once when it is built; the scene
// turns the switch on and off and keeps `isTurnedOn` in step.
#include <vector>

#include "2d/Sprite.h"
#include "base/Ref.h"

namespace engine {
class SpriteFrame;
}

class MachineUnitSprite : public engine::Sprite {
public:
    MachineUnitSprite() = default;  // use the factories
    // Machine `index` shows flavour `index` of the taste catalogue. Null when
    // the sprite cannot be set up.
    static MachineUnitSprite* createMachineUnitWithIndex(int index);
    bool initMachineUnitWithIndex(int index);
    void makeUpMachineByIndex(int index);

    void machineTurnOn();
    void machineTurnOff();

    int getMachineIndex() const { return machineIndex; }
    engine::Sprite* getBodySprite() const { return bodySprite; }
    engine::Sprite* getFlavorSprite() const { return flavorSprite; }
    engine::Sprite* getSwitchSprite() const { return switchSprite; }
    const std::vector<engine::RefPtr<engine::SpriteFrame>>& getFlavorFrames() const { return flavorFrames; }

    // Read and written by the juice scene only.
    bool isTurnedOn = false;

private:
    int machineIndex = -1;
    engine::Sprite* bodySprite = nullptr;
    engine::Sprite* flavorSprite = nullptr;
    std::vector<engine::RefPtr<engine::SpriteFrame>> flavorFrames;
    engine::Sprite* switchSprite = nullptr;
};
