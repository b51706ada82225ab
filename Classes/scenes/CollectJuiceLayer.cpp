#include "scenes/CollectJuiceLayer.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "2d/Animation.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/Animate.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Value.h"
#include "frame/DataContainer.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "frame/ItemUnlockManager.h"
#include "frame/SoundPlayer.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scenes/PourPreparation.h"
#include "ui/ControlButton.h"
#include "ui/MenuItemSprite.h"
#include "ui/ScrollView.h"
#include "widgets/ChosenDrink.h"
#include "widgets/ImageColorSpace.h"
#include "widgets/MachineUnitSprite.h"
#include "widgets/OraSimpleAdapter.h"
#include "widgets/QuillHelper.h"
#include "widgets/ShadeSprite.h"
#include "widgets/VelGridView.h"

using namespace engine;

namespace {

const char* const kTag = "CollectJuiceLayer";
const char* const kGridName = "flavor";
const char* const kJuiceFile = "MyJuice.png";
const char* const kSlushImage = "pickjuice/yeti.png";
const char* const kMaskImage = "pickjuice/mask.png";
const Vec2 kCupAt(325, 285), kLidAt(325, 470), kJuiceAt(325, 335);
constexpr float kUnitScale = 0.8f;
constexpr float kPagerY = 700, kStreamY = 576;
constexpr float kItemWidth = 284, kItemGap = 80;
constexpr int kIntroSteps = 6;
// Runs after the actions and the scroll view's own updates of a frame.
constexpr int kChurnUpdatePriority = 1000000;

std::string streamFrame(int index, int frame) {
    char path[64];
    std::snprintf(path, sizeof path, "pickjuice/liu/liu_%d_%d.png", index, frame);
    return path;
}

}  // namespace

// The counter is a function static, so it is shared by all instances of the layer and keeps its
// value after one is destroyed.
int& CollectJuiceLayer::smokeFrameCounter() {
    static int counter = 0;
    return counter;
}

Scene* CollectJuiceLayer::createScene() {
    Scene* scene = Scene::create();
    if (CollectJuiceLayer* layer = CollectJuiceLayer::create()) scene->addChild(layer);
    return scene;
}

CollectJuiceLayer::~CollectJuiceLayer() {
    // Balances the retain taken for each machine in addMachineListView.
    for (MachineUnitSprite* m : machines) m->release();
}

bool CollectJuiceLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("CollectJuiceLayer");
    pourPreparation = std::make_unique<PourPreparation>();

    if (Sprite* bg = Sprite::create("pickjuice/bg.jpg")) {
        DaxVisibleRect::setPositionAdapted(bg, DaxVisibleRect::getDesignCenter());
        addChild(bg, 0);
    }
    addMachineListView();
    addCupAndLid();
    addJuiceInCup();

    randomButton = QuillHelper::getClickButton("ui/icon/use_5.png", "ui/icon/use_5.png", "RandomSelectBtn", this,
                                               [this](Ref* sender, int event) { btnClicked(sender, event); });
    DaxVisibleRect::setPositionAdapted(randomButton, 100, 850, BorderLeft, BorderTop);
    addChild(randomButton, 10);
    randomButton->setEnabled(false);
    scheduleUpdateWithPriority(kChurnUpdatePriority);
    return true;
}

bool& CollectJuiceLayer::preparesPoursAhead() {
    static bool ahead = true;
    return ahead;
}

bool CollectJuiceLayer::readTint(int index, int& h, int& s, int& b) const {
    const ValueVector colours = DataContainer::getInstance()->getHSBInfo();
    if (index < 0 || index >= static_cast<int>(colours.size()) || colours[index].getType() != Value::Type::MAP)
        return false;
    const ValueMap& record = colours[index].asValueMap();
    auto read = [&record](const char* key) {
        auto it = record.find(key);
        return it == record.end() ? 0 : it->second.asInt();
    };
    h = read("h");
    s = read("s");
    b = read("b");
    return true;
}

void CollectJuiceLayer::preparePour(int index) {
    if (!preparesPoursAhead() || !pourPreparation || index == pourPreparation->preparedIndex()) return;
    PourPreparation::Tint tint;
    if (!readTint(index, tint.hue, tint.saturation, tint.brightness)) return;
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> pictures = {files->fullPathForFilename(MachineUnitSprite::kSwitchOnImage)};
    for (int i = 0; i < kStreamFrames; ++i) pictures.push_back(files->fullPathForFilename(streamFrame(index, i)));
    pourPreparation->prepare(index, tint, files->fullPathForFilename(kSlushImage), pictures);
}

// Distance between the centres of two neighbouring machines, used for every scroll calculation
// here. Without a grid, or while the grid reports no spacing, it falls back to 284 + 80 = 364, so
// callers can divide by it.
float CollectJuiceLayer::itemStep() const {
    const float d = machineGrid ? machineGrid->getDistanceOfTwoMenuItems().x : 0;
    return d > 0 ? d : kItemWidth + kItemGap;
}

void CollectJuiceLayer::addMachineListView() {
    for (MachineUnitSprite* m : machines) m->release();
    machines.clear();
    const ValueVector tastes = DataContainer::getInstance()->getTasteInfo();
    std::vector<Sprite*> pictures;
    for (int i = 0; i < static_cast<int>(tastes.size()); ++i) {
        if (MachineUnitSprite* m =
                MachineUnitSprite::createMachineUnitWithIndex(i, MachineUnitSprite::ChurnFrames::OnDemand)) {
            // `machines` holds its own reference, so its pointers stay valid whatever the grid
            // does with its items; the destructor and the loop at the top of this method release
            // it.
            m->retain();
            machines.push_back(m);
            pictures.push_back(m);
        }
    }
    machineAdapter = OraSimpleAdapter::create(pictures, {}, {});

    const float width = DaxVisibleRect::getRealDesignSize().width;
    machineGrid = VelGridView::create(Size(width, 500));
    machineGrid->setDirection(ScrollView::Direction::HORIZONTAL);
    machineGrid->m_Rows = 1;
    machineGrid->m_HorizontalSpace = kItemGap;
    // Half the pager less half a machine on both ends lets the first and the last machine reach
    // the centre. With a width of 640 the margin is 320 - 142 = 178. Scroll offset 0 then centres
    // machine 0, and each further machine lies one step to the left, which onScrollEnd relies on.
    machineGrid->m_MarginLeft = width / 2 - kItemWidth / 2;
    machineGrid->m_MarginRight = width / 2 - kItemWidth / 2;
    machineGrid->m_MarginTop = machineGrid->m_MarginBottom = machineGrid->m_VerticalSpace = 0;
    machineGrid->setIgnoreAnchorPointForPosition(false);
    // Scroll positions are turned into an index by division, so the pager is expected to come to
    // rest on whole steps.
    machineGrid->m_AdjustEnabled = true;
    machineGrid->getScrollView()->setBounceable(false);
    DaxVisibleRect::setPositionAdapted(machineGrid, 320, kPagerY);
    addChild(machineGrid, 1);
    machineGrid->setName(kGridName);
    machineGrid->setAdapter(machineAdapter);
    machineGrid->setItemClickCall([this](int tag, MenuItem* item, int index) { machineClicked(tag, item, index); });
    machineGrid->setScrollCallback(this);

    addLocksToItems();
    // Locked so the player cannot drag against the intro's own movement of the container;
    // endIntroSlide unlocks it.
    machineGrid->setLock(true);
    startIntro();
    // The machines near the centre load on the first update, once the
    // intro has placed the pager.
}

void CollectJuiceLayer::update(float dt) {
    // Runs when the machines' actions run (from the scene's entering on,
    // not while it waits under a pushed scene), after them.
    churnClock += dt;
    updateChurnFrames();
    if (pourPreparation) pourPreparation->step();
}

// Sorts the machines by distance into those that hold frames, those decoded ahead and those
// dropped. For a view 640 wide, machines 284 wide and a step of 364, reach is 502, keep 524.75 and
// ahead 888.75. At rest the centred machine lies at -142 and its neighbours at 222, so these hold
// frames; the next ones at 586 are only decoded, and those at 950 are dropped.
void CollectJuiceLayer::updateChurnFrames() {
    if (!machineGrid) return;
    ScrollView* view = machineGrid->getScrollView();
    const Size viewSize = view->getViewSize();
    const float centre = view->convertToWorldSpace(Vec2(viewSize.width / 2, viewSize.height / 2)).x;
    const float step = itemStep();
    // A machine holds its frames from half a step before it comes into view
    // and lets them go a little further out than that, so one resting at
    // the edge of that reach does not load and drop on every frame.
    const float reach = viewSize.width / 2 + step / 2;
    const float keep = reach + step / 16;
    // A step further out their pictures are decoded on worker threads, so
    // the frame that loads them only packs and uploads them.
    const float ahead = keep + step;
    // Done first, so pictures that finished decoding are in the texture cache before a machine
    // loads its frames below.
    collectChurnDecodes();
    for (MenuItem* item : machineGrid->getMenuItemsVector()) {
        MachineUnitSprite* machine = machineOf(item);
        if (!machine) continue;
        const Size size = item->getContentSize();
        const float middle = item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)).x;
        // From the pager's centre to the machine's nearer edge.
        const float distance = std::fabs(middle - centre) - size.width / 2;
        if (distance < reach) machine->loadChurnFrames(churnClock);
        else if (distance > keep) machine->releaseChurnFrames();
        // A machine that holds its frames needs no decoding, and its textures must not be offered
        // for removal. Between reach and keep nothing is loaded or released, so a machine there
        // stays as it was.
        if (machine->hasChurnFrames()) continue;
        if (distance < ahead) decodeChurnFramesAhead(machine->getMachineIndex());
        else dropDecodedChurnFrames(machine->getMachineIndex());
    }
}

// Starts one decode job for each frame picture of a machine that is neither in the texture cache
// nor already being decoded. It is called on every update while the machine is near, so those two
// tests are what prevent duplicate jobs.
void CollectJuiceLayer::decodeChurnFramesAhead(int machineIndex) {
    if (machineIndex < 0) return;
    if (churnKeys.size() <= static_cast<size_t>(machineIndex)) churnKeys.resize(static_cast<size_t>(machineIndex) + 1);
    // Full paths are looked up once per machine and kept. They serve as keys for both the running
    // jobs and the texture cache, so the two can be compared directly.
    std::vector<std::string>& keys = churnKeys[static_cast<size_t>(machineIndex)];
    if (keys.empty())
        for (const std::string& path : MachineUnitSprite::churnFramePaths(machineIndex))
            keys.push_back(FileUtils::getInstance()->fullPathForFilename(path));
    TextureCache* cache = Director::getInstance()->getTextureCache();
    for (const std::string& key : keys) {
        // A missing file is left to the load, which names it.
        if (key.empty() || cache->getTextureForKey(key) || churnDecodes.count(key)) continue;
        if (!FileUtils::getInstance()->isFileExist(key)) continue;
        churnDecodes[key] = ImageLoadJob::start(key);
    }
}

void CollectJuiceLayer::dropDecodedChurnFrames(int machineIndex) {
    // Decoded ahead but never shown (the pager turned back): the textures
    // leave the cache again unless something holds them.
    if (machineIndex < 0 || churnKeys.size() <= static_cast<size_t>(machineIndex)) return;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Pictures still being decoded are passed over. Once collected they enter the cache, and a
    // later update removes them if the machine is still out of range.
    for (const std::string& key : churnKeys[static_cast<size_t>(machineIndex)])
        if (!churnDecodes.count(key)) cache->removeUnusedTextureForKey(key);
}

// Moves finished decodes from the worker jobs into the texture cache under the path they were
// started with. Unfinished jobs stay in the table for the next update, so this never waits.
void CollectJuiceLayer::collectChurnDecodes() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    for (auto it = churnDecodes.begin(); it != churnDecodes.end();) {
        if (!it->second->done()) {
            ++it;
            continue;
        }
        RefPtr<Image> image = it->second->take();
        if (image) cache->addDecodedFile(image.get(), it->first);
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = churnDecodes.erase(it);
    }
}

void CollectJuiceLayer::startIntro() {
    Node* container = machineGrid->getScrollView()->getContainer();
    const float d = itemStep();
    container->runAction(
        Sequence::create(MoveBy::create(0, Vec2(-kIntroSteps * d, 0)), DelayTime::create(1),
                         EaseIn::create(MoveBy::create(2, Vec2(kIntroSteps * d, 0)), 2),
                         CallFunc::create([this] { endIntroSlide(); }), DelayTime::create(2), CallFunc::create([this] {
                             Sprite* tip = Sprite::create("pickjuice/tishi.png");
                             if (!tip) {
                                 // With no hint picture there is no blink to wait for, so the
                                 // centred machine is enabled at once.
                                 enableOnlyItem(currentIndex);
                                 return;
                             }
                             tip->setAnchorPoint(Vec2(0, 0.4f));
                             DaxVisibleRect::setPositionAdapted(tip, 312, 687);
                             tip->setVisible(false);
                             tip->setName("TipSprite");
                             addChild(tip, 10);
                             tip->runAction(Sequence::create(DelayTime::create(0.1f), Blink::create(3, 2),
                                                             RemoveSelf::create(), CallFunc::create([this] {
                                                                 if (MenuItem* item = machineItem(currentIndex))
                                                                     item->setEnabled(true);
                                                             }),
                                                             nullptr));
                         }),
                         nullptr));
}

void CollectJuiceLayer::endIntroSlide() {
    // The first machine takes taps a few seconds on: its pour is made meanwhile.
    preparePour(currentIndex);
    machineGrid->setLock(false);
    for (MenuItem* item : machineGrid->getMenuItemsVector()) item->setEnabled(false);
    if (randomButton) randomButton->setEnabled(true);
}

void CollectJuiceLayer::addLocksToItems() { ItemUnlockManager::getInstance()->addLockBadges(machineGrid); }

void CollectJuiceLayer::addCupAndLid() {
    const ChosenDrink::Layers cup = ChosenDrink::cup(), lid = ChosenDrink::lid();
    cupBehind = cup.behind;
    cupFront = cup.front;
    lidBehind = lid.behind;
    lidFront = lid.front;
    const struct {
        Sprite* sprite;
        Vec2 at;
        // Draw order makes the drink look filled: back halves at 4, the falling stream at 5, the
        // slush at 6 and front halves at 7. The stream and the slush are added elsewhere with
        // their own z values, so all of these must change together.
        int z;
    } parts[] = {{cupBehind, kCupAt, 4}, {lidBehind, kLidAt, 4}, {cupFront, kCupAt, 7}, {lidFront, kLidAt, 7}};
    for (const auto& p : parts) {
        // A cup or lid may lack one of its layers; the others are still shown.
        if (!p.sprite) continue;
        p.sprite->setScale(kUnitScale);
        DaxVisibleRect::setPositionAdapted(p.sprite, p.at);
        addChild(p.sprite, p.z);
    }
}

void CollectJuiceLayer::addJuiceInCup() {
    // Without the shade the scene still opens, but machineClicked returns before starting a pour.
    juiceShade = ShadeSprite::create(kSlushImage, kMaskImage, Vec2(0, 0), Vec2(0, 0), shde_action_rise);
    if (!juiceShade) {
        logWithTag(LogLevel::Warning, kTag, "no slush or mask picture; the cup cannot fill");
        return;
    }
    DaxVisibleRect::setPositionAdapted(juiceShade, kJuiceAt);
    juiceShade->setName("JuiceShade");
    addChild(juiceShade, 6);
    juiceShade->setDistance(kJuiceDistance);
    juiceShade->setSpeed(kJuiceSpeed);
    // Fires when the slush has risen its full distance, and is the only way from here to the saved
    // picture and the Next button.
    juiceShade->endCallback = [this](ShadeSprite*) { onJuiceFull(); };
}

// Returns null for an index outside the row, so callers can pass `currentIndex` unchecked.
MenuItem* CollectJuiceLayer::machineItem(int index) const {
    if (!machineGrid) return nullptr;
    const std::vector<MenuItem*> items = machineGrid->getMenuItemsVector();
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
}

// The grid wraps each machine in a menu item whose normal image is the machine sprite itself. A
// null item, or one of another kind, gives null.
MachineUnitSprite* CollectJuiceLayer::machineOf(MenuItem* item) const {
    auto* sprite = dynamic_cast<MenuItemSprite*>(item);
    return sprite ? dynamic_cast<MachineUnitSprite*>(sprite->getNormalImage()) : nullptr;
}

// Keeps taps to one machine at a time. With an index outside the row, every machine ends up
// disabled.
void CollectJuiceLayer::enableOnlyItem(int index) {
    if (!machineGrid) return;
    for (MenuItem* item : machineGrid->getMenuItemsVector()) item->setEnabled(false);
    if (MenuItem* item = machineItem(index)) item->setEnabled(true);
}

// Handles a tap on the centred machine: a locked one opens the unlock question, an idle one starts
// pouring, and a pouring one pauses. A full cup does not come through here; the shade's callback
// ends that pour.
void CollectJuiceLayer::machineClicked(int, MenuItem* item, int index) {
    log("Machine Index---->%d", index);
    if (ItemUnlockManager::hasLockBadge(item)) {
        closeSceneDialog();
        sceneDialog = ItemUnlockManager::openUnlockConfirmation(this, this, kUnlockTag, index);
        return;
    }
    MachineUnitSprite* machine = machineOf(item);
    if (!machine || !juiceShade) return;
    if (!machine->isTurnedOn) {
        SoundPlayer::playEffectByFile("sound/pour_slushy.m4a", true);
        machine->isTurnedOn = true;
        machine->machineTurnOn();
        addFallJuiceByIndex(index);
        // The slush is recoloured before it resumes rising, so this pour starts in the colour of
        // its own machine.
        changeClippingNodeBg(index);
        juiceShade->resumAction();
        // With scrolling and the random button off, `currentIndex` keeps naming the pouring
        // machine, which onJuiceFull needs to switch the right one off.
        machineGrid->setScrollEnable(false);
        if (randomButton) randomButton->setEnabled(false);
    } else {
        stopPour(machine);
        machineGrid->setScrollEnable(true);
        if (randomButton) randomButton->setEnabled(true);
    }
}

// Pauses rather than resets: the slush keeps its level, and the next pour goes on from there. The
// pour sound loops, so it has to be stopped explicitly.
void CollectJuiceLayer::stopPour(MachineUnitSprite* machine) {
    SoundPlayer::stopAllEffects();
    if (machine) {
        machine->isTurnedOn = false;
        machine->machineTurnOff();
    }
    removePourStream();
    if (juiceShade) juiceShade->pasuAction();
}

void CollectJuiceLayer::removePourStream() {
    if (!pourStream) return;
    pourStream->stopAllActions();
    pourStream->removeFromParentAndCleanup(true);
    // Cleared because the parent may have held the last reference; a second call then does
    // nothing.
    pourStream = nullptr;
}

void CollectJuiceLayer::addFallJuiceByIndex(int index) {
    removePourStream();
    pourStream = Sprite::create(streamFrame(index, 0));
    if (!pourStream) {
        logWithTag(LogLevel::Warning, kTag, "no stream picture %s", streamFrame(index, 0).c_str());
        return;
    }
    pourStream->setAnchorPoint(Vec2(0.5f, 1));
    DaxVisibleRect::setPositionAdapted(pourStream, 320, kStreamY);
    pourStream->setName("PourStream");
    addChild(pourStream, 5);
    pourFrames.clear();
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < kStreamFrames; ++i) {
        if (Sprite* s = Sprite::create(streamFrame(index, i))) {
            pourFrames.emplace_back(s->getSpriteFrame());
            frames.push_back(s->getSpriteFrame());
        }
    }
    if (!frames.empty())
        pourStream->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.3f, UINT_MAX)));
}

void CollectJuiceLayer::changeClippingNodeBg(int index) {
    if (!readTint(index, hue, saturation, brightness)) {
        logWithTag(LogLevel::Warning, kTag, "no colour record %d; the slush keeps its colour", index);
        return;
    }
    log("H: %d S: %d B: %d", hue, saturation, brightness);

    // Normally tinted ahead on a worker (see preparePour); else here.
    RefPtr<Texture2D> texture(pourPreparation ? pourPreparation->tintedSlush(index) : nullptr);
    if (!texture) {
        RefPtr<Image> image(new Image());
        image->release();
        if (!image->initWithImageFile(kSlushImage)) return;
        ImageColorSpace::imageWithHSB(image.get(), hue, saturation, brightness);
        texture = RefPtr<Texture2D>(new Texture2D());
        texture->release();
        if (!texture->initWithImage(image.get())) return;
    }

    Sprite* current = juiceShade->getSrcSprite();
    const Vec2 at = current ? current->getPosition() : Vec2::ZERO;
    Sprite* band = Sprite::createWithTexture(texture.get());
    if (!band) return;
    band->setAnchorPoint(Vec2(0, 1));
    juiceShade->setNewSrc(band);
    juiceShade->getSrcSprite()->setPosition(at);
}

void CollectJuiceLayer::onScrolling(float, float) {
    if (randomButton) randomButton->setEnabled(false);
}

void CollectJuiceLayer::onScrollEnd(float x, float) {
    const float d = itemStep();
    currentIndex = static_cast<int>((1 - x) / d);
    log("offsetX:%f itemWidth:%f %f (int)%d %d", x, d, x / d, static_cast<int>(x / d), currentIndex);
    preparePour(currentIndex);
    enableOnlyItem(currentIndex);
    if (randomButton) randomButton->setEnabled(true);
}

// Ends the pouring part for good: the picture is saved, the machine and stream stop, and the pager
// and random button are switched off with nothing here to turn them on again. Next is shown last,
// once the save has been requested.
void CollectJuiceLayer::onJuiceFull() {
    SoundPlayer::stopAllEffects();
    saveJuiceImage();
    if (MachineUnitSprite* machine = machineOf(machineItem(currentIndex))) {
        machine->isTurnedOn = false;
        machine->machineTurnOff();
    }
    removePourStream();
    juiceShade->pasuAction();
    machineGrid->setLock(true);
    machineGrid->setScrollEnable(false);
    if (randomButton) randomButton->setEnabled(false);
    showNextBtn();
}

// Draws the slush alone, without cup or lid, into an off-screen target and has it written to the
// writable folder.
void CollectJuiceLayer::saveJuiceImage() {
    if (!juiceShade) return;
    const std::string fullPath = FileUtils::getInstance()->getWritablePath() + kJuiceFile;
    Director* director = Director::getInstance();
    // The cache may still hold the previous slush under this path, and a later load would get that
    // old picture instead of the new one.
    director->getTextureCache()->removeTextureForKey(fullPath);

    const Size size = juiceShade->getContentSize();
    RenderTexture* target =
        RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                              RenderTexture::PixelFormat::RGBA8888, RenderTexture::DEPTH24_STENCIL8);
    if (!target) {
        logWithTag(LogLevel::Error, kTag, "cannot draw the slush off-screen; %s keeps its last picture", kJuiceFile);
        return;
    }
    const Vec2 at = juiceShade->getPosition();
    target->beginWithClear(0, 0, 0, 0);
    // The target is only as large as the slush, so the shade is moved to its centre for the
    // drawing and put back afterwards. The size is cut to whole pixels first: 301.6 becomes 301
    // and the centre 150.5.
    juiceShade->setPosition(Vec2(static_cast<int>(size.width) / 2.0f, static_cast<int>(size.height) / 2.0f));
    juiceShade->visit(director->getRenderer(), AffineTransform::IDENTITY, true);
    target->end();
    juiceShade->setPosition(at);
    // Runs the queued drawing now, so the target holds the slush before it is saved.
    director->getRenderer()->render();
    if (Texture2D* texture = target->getTexture()) texture->setAntiAliasTexParameters();
    // Encoded and written on the picture writer's thread; readers of the file get it from memory until then.
    auto failed = [](bool written) {
        if (!written) logWithTag(LogLevel::Error, kTag, "cannot write %s; the previous picture stays", kJuiceFile);
    };
    // The same handler reports a save that could not be started and one that failed later on the
    // writer's thread.
    if (!target->saveToFileAsync(kJuiceFile, true, failed)) failed(false);
}

// --- Random pick ---------------------------------------------------------------

void CollectJuiceLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || node->getName() != "RandomSelectBtn") return;
    if (GameController::getInstance()->getCoinsCount() < kRandomPrice) {
        openNotEnoughCoinsDialog();
        return;
    }
    randomPick();
}

void CollectJuiceLayer::randomPick() {
    randomButton->setEnabled(false);
    SoundPlayer::playEffectByFile("sound/unlock.mp3", false);
    changeCoins(-kRandomPrice);

    // Within the machines there are: the shipped catalogue has 19.
    const int count = static_cast<int>(machines.size());
    if (count <= 0) return;
    const float unit = static_cast<float>(lrand48()) / 2147483648.0f;
    const int pick = std::min(count - 1, static_cast<int>(unit * static_cast<float>(count)));
    MenuItem* item = machineItem(pick);
    Node* badge = item ? item->getChildByTag(ItemUnlockManager::kLockBadgeTag) : nullptr;

    const float d = itemStep();
    Node* container = machineGrid->getScrollView()->getContainer();
    std::vector<FiniteTimeAction*> steps = {
        CallFunc::create([this, container, d, pick] {
            container->runAction(EaseInOut::create(MoveBy::create(1, Vec2(-(pick - currentIndex) * d, 0)), 2));
            machineGrid->setLock(true);
        }),
        DelayTime::create(1.4f),
    };
    if (badge) {
        steps.push_back(CallFunc::create([badge] {
            auto* wobble = Sequence::create(RotateBy::create(0.1f, -10), RotateBy::create(0.2f, 20),
                                            RotateBy::create(0.1f, -10), nullptr);
            badge->runAction(
                Sequence::create(Repeat::create(wobble, 2), FadeTo::create(0.5f, 0), RemoveSelf::create(), nullptr));
        }));
    }
    steps.push_back(DelayTime::create(badge ? 1.6f : 0.1f));
    steps.push_back(CallFunc::create([this, pick] {
        currentIndex = pick;
        log("random----->%d", currentIndex);
        preparePour(pick);
        machineGrid->setLock(false);
        enableOnlyItem(pick);
        if (randomButton) randomButton->setEnabled(true);
    }));
    runAction(Sequence::create(steps));
}

// --- Dialogs ---------------------------------------------------------------------

void CollectJuiceLayer::closeSceneDialog() { Dialog::close(sceneDialog); }

void CollectJuiceLayer::openNotEnoughCoinsDialog() {
    closeSceneDialog();
    sceneDialog = ItemUnlockManager::openNotEnoughCoins(this, this, kNotEnoughCoinsTag);
}

// The back question is held in `dialog`, while the unlock and coin questions share `sceneDialog`;
// each branch closes the one it belongs to.
void CollectJuiceLayer::btnYesClicked(int tag, Ref* sender) {
    if (tag == kBackDialogTag) {
        BaseLayer::btnYesClicked(tag, sender);
        Dialog::close(dialog);
        goHome();
        return;
    }
    if (tag == kUnlockTag) {
        // Read before closing, since the index is taken from the open dialog.
        const int index = ItemUnlockManager::indexOf(sceneDialog);
        closeSceneDialog();
        // The machine stays off: the player taps it again to pour.
        if (!ItemUnlockManager::getInstance()->unlockWithCoins(this, machineGrid, index, nullptr))
            openNotEnoughCoinsDialog();
        return;
    }
    if (tag == kNotEnoughCoinsTag) {
        closeSceneDialog();
        ItemUnlockManager::goEarnCoins();
    }
}

void CollectJuiceLayer::btnNoClicked(int tag, Ref* sender) {
    if (tag == kBackDialogTag) {
        BaseLayer::btnNoClicked(tag, sender);
        Dialog::close(dialog);
        return;
    }
    if (tag == kUnlockTag || tag == kNotEnoughCoinsTag) closeSceneDialog();
}

// --- Next and the finishing show ------------------------------------------------

void CollectJuiceLayer::nextClicked(Ref* sender) {
    BaseLayer::nextClicked(sender);
    // Next works in two stages. The first press hides it and starts the show; the second, once the
    // button is back, leaves for the mini-game.
    if (isNextPressed) {
        GameController::getInstance()->enterMiNiGameScene();
        return;
    }
    isNextPressed = true;
    hiddenNextBtn();
    shakeMachineAndJuice();
    // Smoke starts after 1 second and changes every 2 until the layer goes. The bubbles start at 2
    // seconds and the answer is fully shown 3 seconds later, so Next returns about 5 seconds after
    // the press.
    schedule(&CollectJuiceLayer::showSmoke, 2.0f, kRepeatForever, 1.0f);
    scheduleOnce(&CollectJuiceLayer::showQuestionAndAnswer, 2.0f);
}

void CollectJuiceLayer::shakeMachineAndJuice() {
    SoundPlayer::playEffectByFile("sound/lidcome.mp3", false);
    MenuItem* item = machineItem(currentIndex);
    if (!item) return;
    item->stopAllActions();
    // The turns of -8, 16 and -8 degrees add up to zero, so the machine ends upright after each of
    // the four rounds, 0.96 seconds in all.
    auto* shake = Sequence::create(RotateBy::create(0.06f, -8), RotateBy::create(0.12f, 16),
                                   RotateBy::create(0.06f, -8), nullptr);
    item->runAction(Repeat::create(shake, 4));
}

void CollectJuiceLayer::showSmoke(float) {
    int& counter = smokeFrameCounter();
    // Plays the pictures once and then alternates the last two: from 0 the sequence is 1, 2, 3, 4,
    // 5, 4, 5 and so on. A value of 5 falls back to 3 and is raised to 4 below.
    if (counter > 4) counter = 3;
    if (!smokeSprite) {
        smokeSprite = Sprite::create("pickjuice/yan_1.png");
        if (!smokeSprite) return;
        smokeSprite->setPosition(Vec2(312, 707));
        smokeSprite->setName("SmokeSprite");
        addChild(smokeSprite, 0);
    }
    smokeSprite->setOpacity(100);
    ++counter;
    char path[32];
    std::snprintf(path, sizeof path, "pickjuice/yan_%d.png", counter);
    smokeSprite->setTexture(path);
    // The fade takes 1 second and calls come 2 seconds apart, so it is over before the next
    // picture resets the opacity.
    smokeSprite->runAction(FadeTo::create(1, 255));
}

void CollectJuiceLayer::showQuestionAndAnswer(float) {
    if (Sprite* question = Sprite::create("pickjuice/asking.png")) {
        // Anchored at its left edge, so the bubble grows inwards from the left side of the screen;
        // the answer mirrors this from the right.
        question->setAnchorPoint(Vec2(0, 0.5f));
        DaxVisibleRect::setPositionAdapted(question, 5, 300);
        question->setOpacity(0);
        question->setScale(0);
        question->setName("QuestionBubble");
        addChild(question, 20);
        question->runAction(Spawn::create(FadeTo::create(1, 255), ScaleTo::create(1, 1), nullptr));
    }
    Sprite* answer = Sprite::create("pickjuice/answer.png");
    // Next normally returns at the end of the answer's animation, so without that picture it has
    // to be shown here or the player could not go on.
    if (!answer) {
        showNextBtn();
        return;
    }
    answer->setAnchorPoint(Vec2(1, 0.5f));
    DaxVisibleRect::setPositionAdapted(answer, 635, 300);
    answer->setOpacity(0);
    answer->setScale(0);
    answer->setName("AnswerBubble");
    addChild(answer, 20);
    answer->runAction(Sequence::create(DelayTime::create(2),
                                       Spawn::create(FadeTo::create(1, 255), ScaleTo::create(1, 1), nullptr),
                                       CallFunc::create([this] { showNextBtn(); }), nullptr));
}
