#pragma once
// The third making step: the chosen cup and lid under a pager of slush
// machines. Tapping the centred machine pours its flavour, a second tap
// stops it; bands of flavours stack until the cup is full, which writes the
// slush to "MyJuice.png". A coin-paid random pick chooses a machine, locked
// machines can be bought, and Next runs a short finishing show before the
// second Next leaves for the mini-game.
#include <map>
#include <memory>
#include <vector>

#include "2d/SpriteFrame.h"
#include "base/Ref.h"
#include "scenes/PourPreparation.h"
#include "widgets/BaseLayer.h"
#include "widgets/VelGridViewScrollCallback.h"

namespace engine {
class ControlButton;
class ImageLoadJob;
class MenuItem;
class Sprite;
}  // namespace engine
class MachineUnitSprite;
class OraSimpleAdapter;
class ShadeSprite;
class VelGridView;

class CollectJuiceLayer : public BaseLayer, public VelGridViewScrollCallback {
public:
    static constexpr int kNotEnoughCoinsTag = 1;
    static constexpr int kUnlockTag = 2;
    static constexpr int kRandomPrice = 5;
    static constexpr float kJuiceDistance = 435;
    static constexpr float kJuiceSpeed = 150;

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(CollectJuiceLayer);
    ~CollectJuiceLayer() override;

    bool init() override;
    void addMachineListView();
    void addCupAndLid();
    void addJuiceInCup();
    void addLocksToItems();

    void machineClicked(int gridTag, engine::MenuItem* item, int index);
    void btnClicked(engine::Ref* sender, int controlEvent);
    void onScrolling(float offsetX, float offsetY) override;
    void onScrollEnd(float offsetX, float offsetY) override;
    // Every frame, after actions and scrolling have moved the pager: the
    // machines in view or about to come into view hold their churn frames,
    // the others let them go.
    void update(float dt) override;
    void updateChurnFrames();

    void addFallJuiceByIndex(int index);
    void changeClippingNodeBg(int index);
    void saveJuiceImage();

    void nextClicked(engine::Ref* sender) override;
    void shakeMachineAndJuice();
    void showSmoke(float dt);
    void showQuestionAndAnswer(float dt);

    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override {}

    // For tests and scripts.
    int getCurrentIndex() const { return currentIndex; }
    VelGridView* getMachineGrid() const { return machineGrid; }
    ShadeSprite* getJuiceShade() const { return juiceShade; }
    engine::ControlButton* getRandomButton() const { return randomButton; }
    engine::Sprite* getPourStream() const { return pourStream; }
    engine::Sprite* getSmokeSprite() const { return smokeSprite; }
    Dialog* getSceneDialog() const { return sceneDialog; }
    const std::vector<MachineUnitSprite*>& getMachines() const { return machines; }
    bool getIsNextPressed() const { return isNextPressed; }
    // The smoke's frame counter, kept across visits for the whole run.
    static int& smokeFrameCounter();
    // Whether the centred machine's pour is prepared before its tap (tests
    // compare against the tap doing it all).
    static bool& preparesPoursAhead();
    const PourPreparation* getPourPreparation() const { return pourPreparation.get(); }

private:
    // A machine's item when it is in the list (null otherwise).
    engine::MenuItem* machineItem(int index) const;
    MachineUnitSprite* machineOf(engine::MenuItem* item) const;
    // Only the item at `index` takes taps.
    void enableOnlyItem(int index);
    void stopPour(MachineUnitSprite* machine);
    void removePourStream();
    void onJuiceFull();
    void closeSceneDialog();
    void openNotEnoughCoinsDialog();
    void startIntro();
    void endIntroSlide();
    void randomPick();
    float itemStep() const;
    // The colour record of machine `index`; false when there is none.
    bool readTint(int index, int& h, int& s, int& b) const;
    // Starts making machine `index`'s pour pictures behind the game.
    void preparePour(int index);
    static constexpr int kStreamFrames = 5;
    std::unique_ptr<PourPreparation> pourPreparation;

    int currentIndex = 0;
    engine::ControlButton* randomButton = nullptr;
    engine::Sprite* pourStream = nullptr;
    std::vector<engine::RefPtr<engine::SpriteFrame>> pourFrames;
    engine::Sprite* smokeSprite = nullptr;
    engine::Sprite* lidFront = nullptr;
    engine::Sprite* lidBehind = nullptr;
    engine::Sprite* cupFront = nullptr;
    engine::Sprite* cupBehind = nullptr;
    ShadeSprite* juiceShade = nullptr;
    int hue = 0, saturation = 0, brightness = 0;
    bool isNextPressed = false;
    std::vector<MachineUnitSprite*> machines;  // retained
    OraSimpleAdapter* machineAdapter = nullptr;
    VelGridView* machineGrid = nullptr;
    Dialog* sceneDialog = nullptr;
    // Time the scene has run, as the machines' churn actions count it.
    float churnClock = 0;
    // Churn frames decoding on worker threads, by cache key, for machines
    // a step before they load their frames; and each machine's frame keys.
    std::map<std::string, std::shared_ptr<engine::ImageLoadJob>> churnDecodes;
    std::vector<std::vector<std::string>> churnKeys;
    void decodeChurnFramesAhead(int machineIndex);
    void dropDecodedChurnFrames(int machineIndex);
    void collectChurnDecodes();
};
