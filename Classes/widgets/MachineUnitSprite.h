#pragma once
// One slush machine of the juice scene: the body, the churning slush of its
// flavour behind the window, a spinning fan, the flavour's label and a power
// switch. Everything that moves is started once when it is built; the scene
// turns the switch on and off and keeps `isTurnedOn` in step.
//
// The churn frames are four pictures of 284 x 480 per machine, and the juice
// scene has nineteen machines of which three at most are in view: a machine
// can be built without them (`ChurnFrames::OnDemand`) and be given and
// relieved of them as it nears and leaves the pager's centre.
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "base/Ref.h"

namespace engine {
class SpriteFrame;
}

class MachineUnitSprite : public engine::Sprite {
public:
    enum class ChurnFrames { Loaded, OnDemand };
    // The switch, off and on (turned on when the machine pours).
    static constexpr const char* kSwitchOffImage = "pickjuice/switch_1.png";
    static constexpr const char* kSwitchOnImage = "pickjuice/switch_2.png";

    MachineUnitSprite() = default;  // use the factories
    // Machine `index` shows flavour `index` of the taste catalogue. Null when
    // the sprite cannot be set up. With `OnDemand` the slush window stays
    // empty until loadChurnFrames.
    static MachineUnitSprite* createMachineUnitWithIndex(int index, ChurnFrames churn = ChurnFrames::Loaded);
    bool initMachineUnitWithIndex(int index, ChurnFrames churn = ChurnFrames::Loaded);
    void makeUpMachineByIndex(int index);

    // Loads the four churn frames and starts them cycling (nothing when held)
    // as if they had cycled for `churnedSeconds` already, so a machine loaded
    // late shows the frame it would have shown had it held them all along.
    void loadChurnFrames(float churnedSeconds = 0);
    // Stops the churn and lets its frames go; their textures leave the cache
    // as soon as nothing else holds them (tried again on every call).
    void releaseChurnFrames();
    bool hasChurnFrames() const { return !flavorFrames.empty(); }
    // The picture files of machine `index`'s churn frames, in order.
    static std::vector<std::string> churnFramePaths(int index);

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
    bool churnWanted = true;
    // Cache keys of released churn frames still held elsewhere.
    std::vector<std::string> churnTexturesToFree;

    void freeReleasedChurnTextures();
};
