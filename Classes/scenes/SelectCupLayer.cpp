/*
 * Shows one cup on a tray and lets the player change it from an icon strip. init builds the
 * background, the strip and cup 0. A tap goes through cupsClickedCallBack to the inherited choose,
 * while changeItem plays the change itself: between beginChange and changeDone it lowers the tray,
 * swaps the cup's textures and raises the tray again. The cup is a child of the tray, so moving
 * desk moves both. nextClicked hands selectedIndex to the scene controller, where the lid scene
 * reads it.
 */
#include "scenes/SelectCupLayer.h"

#include <utility>

#include "2d/Sprite.h"
#include "actions/ActionEase.h"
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

const char* const kTag = "SelectCupLayer";

// A sprite of `file`, or an empty one with a log line when it is missing.
Sprite* picture(const char* file) {
    // init uses the result without a null test, so a missing picture must still give a node to
    // place and add.
    if (Sprite* s = Sprite::create(file)) return s;
    logWithTag(LogLevel::Warning, kTag, "no %s, the cup scene shows without it", file);
    return Sprite::create();
}

}  // namespace

Scene* SelectCupLayer::createScene() {
    Scene* scene = Scene::create();
    if (SelectCupLayer* layer = SelectCupLayer::create()) scene->addChild(layer);
    return scene;
}

bool SelectCupLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("SelectCupLayer");
    const float centreX = DaxVisibleRect::getDesignCenter().x;

    Sprite* bg = picture("selectcup/bg.jpg");
    DaxVisibleRect::setPositionAdapted(bg, DaxVisibleRect::getDesignCenter(), BorderNone, BorderNone);
    addChild(bg, 0);
    // The counter: its back behind the tray, its front hiding the tray's foot.
    for (auto [file, z] : {std::pair{"selectcup/desk_2.png", 1}, std::pair{"selectcup/desk_1.png", 3}}) {
        Sprite* counter = picture(file);
        counter->setAnchorPoint(Vec2(0.5f, 0));
        DaxVisibleRect::setPositionAdapted(counter, centreX, -90, BorderNone, BorderNone);
        addChild(counter, z);
    }
    // Uses the same -90 and z 3 as the front counter above; change them together.
    fillBelowCounter(this, -90, Color4B(253, 157, 195, 255), 3);

    createCupListView();

    desk = picture("selectcup/desk_3.png");
    desk->setName("Desk");
    DaxVisibleRect::setPositionAdapted(desk, kDeskX, kDeskY, BorderNone, BorderNone);
    addChild(desk, 2);
    const ValueVector cups = DataContainer::getInstance()->getCupsInfo();
    // Only a map record can become a cup. Otherwise cup stays null, which is why changeItem tests
    // it before the swap.
    if (!cups.empty() && cups[0].getType() == Value::Type::MAP)
        cup = ShapeUnitSprite::createWithUintInfo(cups[0].asValueMap());
    if (cup) {
        cup->setName("Cup");
        cup->setAnchorPoint(Vec2(0.5f, 0));
        // In the tray's own coordinates: the bottom-middle anchor makes this the point the cup
        // stands on, halfway across and 130 up.
        cup->setPosition(desk->getContentSize().width * 0.5f, 130);
        desk->addChild(cup);
    } else {
        logWithTag(LogLevel::Warning, kTag, "no cup 0 in the catalogue; the tray stays empty");
    }
    // Matches the cup shown above, so a choice left from an earlier drink does not carry over.
    GameController::getInstance()->setCupSelectedIndex(0);

    addChoosingButtons();
    return true;
}

void SelectCupLayer::createCupListView() {
    buildStrip("selectcup/icon_cup/cup_%d.png", static_cast<int>(DataContainer::getInstance()->getCupsInfo().size()),
               Size(113, 744), 744 - 189, "cup", Vec2(86, 520), 1);
}

void SelectCupLayer::cupsClickedCallBack(int, MenuItem* item, int index) {
    log("Cup Index: %d", index);
    choose(item, index);
}

void SelectCupLayer::changeItem(int index) {
    beginChange(index);
    // The sequence runs on the layer and the moves run on desk, so it does not wait for them by
    // itself. The kChangeGap delays do that: they must last at least kDeskMove (0.58 s), or the
    // cup would change while the tray is still on its way down.
    runAction(Sequence::create(CallFunc::create([this] {
                                   SoundPlayer::playEffectByFile("sound/cupdown.mp3", false);
                                   desk->runAction(MoveBy::create(kDeskMove, Vec2(0, -kDeskRise)));
                               }),
                               DelayTime::create(kChangeGap), CallFunc::create([this, index] {
                                   const ValueVector cups = DataContainer::getInstance()->getCupsInfo();
                                   // These returns leave this step only. The old cup stays, and
                                   // the sequence still raises the tray and reaches changeDone.
                                   if (!cup || index < 0 || static_cast<size_t>(index) >= cups.size()) return;
                                   if (cups[static_cast<size_t>(index)].getType() != Value::Type::MAP) return;
                                   ShapeUnitSprite* next = ShapeUnitSprite::createWithUintInfo(
                                       cups[static_cast<size_t>(index)].asValueMap());
                                   if (!next) return;
                                   // Only textures are taken from next, which is never added to
                                   // the scene. The cup node stays, and with it its place on the
                                   // tray and the pointer that getCup gives out.
                                   cup->getBehindSprite()->setTexture(next->getBehindSprite()->getTexture());
                                   cup->getFrontSprite()->setTexture(next->getFrontSprite()->getTexture());
                               }),
                               DelayTime::create(0.1f), CallFunc::create([this] {
                                   SoundPlayer::playEffectByFile("sound/cupup.mp3", false);
                                   desk->runAction(MoveBy::create(kDeskMove, Vec2(0, kDeskRise)));
                               }),
                               DelayTime::create(kChangeGap), CallFunc::create([this] { changeDone(); }), nullptr));
}

void SelectCupLayer::onEnter() {
    BaseLayer::onEnter();
    if (!desk) return;
    // onEnter can run again when a scene above is popped. MoveBy is relative, so a move still
    // running is stopped and the tray put back at its low place first; otherwise each return would
    // lift it another 560. In design points it rises from -346 to 214.
    desk->stopAllActions();
    DaxVisibleRect::setPositionAdapted(desk, kDeskX, kDeskY, BorderNone, BorderNone);
    desk->runAction(MoveBy::create(0.6f, Vec2(0, kDeskRise)));
    SoundPlayer::playEffectByFile("sound/cupup.mp3", false);
}

void SelectCupLayer::nextClicked(Ref* sender) {
    BaseLayer::nextClicked(sender);
    // Stored before the lid scene is entered, because SelectLidLayer::init reads this index to
    // build its cup.
    GameController::getInstance()->setCupSelectedIndex(selectedIndex);
    GameController::getInstance()->enterSelectCupLidScene();
    log("Enter Select Cup Lid Scene");
}
