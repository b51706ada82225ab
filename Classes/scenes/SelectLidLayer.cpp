/*
 * Shows the cup chosen in the step before with a lid above it and lets the player change the lid.
 * init builds both from catalogue records, the cup by its stored index and the lid from record 0.
 * A tap runs through cupLidClickedCallBack to the inherited choose; changeItem plays the change
 * between beginChange and changeDone. The same lid node stays on screen throughout and only its
 * textures are replaced. It may be null when the catalogue has no usable record, so the steps that
 * move or change it test it first.
 */
#include "scenes/SelectLidLayer.h"

#include <utility>

#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "frame/DataContainer.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "frame/ItemUnlockManager.h"
#include "frame/SoundPlayer.h"
#include "scenes/CounterFill.h"
#include "scenes/IconStrip.h"
#include "ui/ControlButton.h"
#include "ui/MenuItem.h"
#include "widgets/OraSimpleAdapter.h"
#include "widgets/ShapeUnitSprite.h"
#include "widgets/VelGridView.h"

using namespace engine;

namespace {

const char* const kTag = "SelectLidLayer";

Sprite* picture(const char* file) {
    // Gives back an empty sprite when the file cannot be loaded, so init can place and add the
    // result without a null test.
    if (Sprite* s = Sprite::create(file)) return s;
    logWithTag(LogLevel::Warning, kTag, "no %s, the lid scene shows without it", file);
    return Sprite::create();
}

// Catalogue record `index` of `list` as a unit, or null (with a log line).
ShapeUnitSprite* unitFrom(const ValueVector& list, int index, const char* what) {
    // The range is tested before the record is read, so the list is not indexed outside its
    // bounds. With 5 records, index 4 passes, while -1 and 5 fall through to the log line.
    if (index >= 0 && static_cast<size_t>(index) < list.size() &&
        list[static_cast<size_t>(index)].getType() == Value::Type::MAP)
        return ShapeUnitSprite::createWithUintInfo(list[static_cast<size_t>(index)].asValueMap());
    logWithTag(LogLevel::Warning, kTag, "no %s %d in the catalogue", what, index);
    return nullptr;
}

}  // namespace

Scene* SelectLidLayer::createScene() {
    Scene* scene = Scene::create();
    if (SelectLidLayer* layer = SelectLidLayer::create()) scene->addChild(layer);
    return scene;
}

bool SelectLidLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("SelectLidLayer");

    Sprite* bg = picture("selectlid/bg.jpg");
    DaxVisibleRect::setPositionAdapted(bg, DaxVisibleRect::getDesignCenter(), BorderNone, BorderNone);
    addChild(bg, 0);
    Sprite* counter = picture("selectlid/desk_0.png");
    counter->setAnchorPoint(Vec2(0.5f, 0));
    DaxVisibleRect::setPositionAdapted(counter, DaxVisibleRect::getDesignCenter().x, -90, BorderNone, BorderNone);
    addChild(counter, 1);
    fillBelowCounter(this, -90, Color4B(133, 216, 241, 255), 1);

    DataContainer* catalogue = DataContainer::getInstance();
    // The index is the one SelectCupLayer::nextClicked stored. Without a usable record the scene
    // goes on with no cup.
    if (ShapeUnitSprite* cup =
            unitFrom(catalogue->getCupsInfo(), GameController::getInstance()->getCupSelectedIndex(), "cup")) {
        cup->setName("Cup");
        DaxVisibleRect::setPositionAdapted(cup, 402, 371.5f, BorderNone, BorderNone);
        // The counter has z 1 too, so the cup relies on being added after it to be drawn in front.
        addChild(cup, 1);
    }
    lid = unitFrom(catalogue->getLidsInfo(), 0, "lid");
    if (lid) {
        lid->setName("Lid");
        DaxVisibleRect::setPositionAdapted(lid, 401.5f, 600.5f, BorderNone, BorderNone);
        addChild(lid, 2);
    }
    // Agrees with the lid 0 built above and replaces a choice left from an earlier drink.
    GameController::getInstance()->setCupLidSelectedIndex(0);

    createCupLidsListView();
    addChoosingButtons();
    return true;
}

void SelectLidLayer::createCupLidsListView() {
    buildStrip("selectlid/icon_lid/lid_%d.png", static_cast<int>(DataContainer::getInstance()->getLidsInfo().size()),
               Size(150, 644), 644 - 88, "lid", Vec2(96, 520), 2);
}

void SelectLidLayer::cupLidClickedCallBack(int, MenuItem* item, int index) {
    log("Cup Lid Index: %d", index);
    choose(item, index);
}

void SelectLidLayer::changeItem(int index) {
    beginChange(index);
    // From the lid's lower-left corner to the right edge of the real screen.
    const float dx = lid ? DaxVisibleRect::getRealDesignSize().width - lid->getBoundingBox().origin.x : 0;
    // Moves and turns the lid at the same time over kSwing. With no lid it does nothing, while the
    // sounds, the waits and changeDone below still run.
    auto swing = [this](float by, float degrees) {
        if (lid)
            lid->runAction(
                Spawn::create(MoveBy::create(kSwing, Vec2(by, 0)), RotateBy::create(kSwing, degrees), nullptr));
    };
    // The swing runs on the lid and this sequence on the layer, so only the delay holds back the
    // swap: kChangeGap must be at least kSwing (0.5 s), or the lid would change while still
    // moving.
    runAction(Sequence::create(CallFunc::create([swing, dx] {
                                   SoundPlayer::playEffectByFile("sound/lidcome.mp3", false);
                                   swing(dx, kSwingDegrees);
                               }),
                               DelayTime::create(kChangeGap), CallFunc::create([this, index] {
                                   ShapeUnitSprite* next =
                                       unitFrom(DataContainer::getInstance()->getLidsInfo(), index, "lid");
                                   // Skips just the swap: the old lid swings back in and the
                                   // change still ends with changeDone.
                                   if (!lid || !next) return;
                                   lid->getBehindSprite()->setTexture(next->getBehindSprite()->getTexture());
                                   lid->getFrontSprite()->setTexture(next->getFrontSprite()->getTexture());
                               }),
                               DelayTime::create(0.1f), CallFunc::create([swing, dx] {
                                   SoundPlayer::playEffectByFile("sound/lidgo.mp3", false);
                                   // The exact opposite of the way out, so the lid ends at its
                                   // starting place and angle (30 - 30 = 0) however often it is
                                   // changed.
                                   swing(-dx, -kSwingDegrees);
                               }),
                               DelayTime::create(kChangeGap), CallFunc::create([this] { changeDone(); }), nullptr));
}

void SelectLidLayer::nextClicked(Ref* sender) {
    BaseLayer::nextClicked(sender);
    // Stored before the next scene is entered, so that whatever is built during that call already
    // finds the new index.
    GameController::getInstance()->setCupLidSelectedIndex(selectedIndex);
    log("Enter Collect Juice Scene");
    GameController::getInstance()->enterCollectJuiceScene();
}
