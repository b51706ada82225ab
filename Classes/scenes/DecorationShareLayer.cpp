#include "scenes/DecorationShareLayer.h"

#include <algorithm>

#include "2d/ParticleSystemQuad.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "Items/Scribble/MyScribbleTouchNode.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"
#include "frame/DataContainer.h"
#include "frame/DaxVisibleRect.h"
#include "frame/FavoriteManager.h"
#include "frame/FileUtility.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/PictureWriter.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scenes/DecorationLayer.h"
#include "ui/ControlButton.h"
#include "utils/YpoSystemFunction.h"
#include "widgets/ChosenDrink.h"
#include "widgets/FillMaterialModel.h"
#include "widgets/QuillHelper.h"
#include "widgets/ShadeSprite.h"

using namespace engine;

namespace {

const char* const kTag = "DecorationShareLayer";
// Points on the design canvas, adapted to the screen when a node is placed. The drink-again button
// also uses kJuiceAt, so it appears in the middle of the emptied cup.
const Vec2 kCupAt(362, 341.5f), kLidAt(361.5f, 570.5f), kJuiceAt(363, 400.5f), kStrawAt(340, 480.5f);
constexpr float kJuiceScale = 1.24f;
const char* const kStartOver = "Do you want to start over with a new Slushy?";
const char* const kEmailSubject = "Check out my Slushy";
const char* const kEmailMessage =
    "Check out the Slushy I just made! Download the app from the link below and see if you can make a better "
    "one!\n";

std::string writable(const char* name) { return FileUtils::getInstance()->getWritablePath() + name; }
const char* const kFoodFile = "MyFood.png";
const char* const kStickerFile = "MySticker.png";

// What the decoration scene this one is pushed over made for its entry.
DecorationShareLayer::EntryAhead takeEntryAhead() {
    if (Scene* below = Director::getInstance()->getRunningScene())
        for (Node* child : below->getChildren())
            if (auto* decoration = dynamic_cast<DecorationLayer*>(child)) return decoration->takeShareEntryAhead();
    return {};
}

TextureCache* textures() { return Director::getInstance()->getTextureCache(); }

// A null node is skipped, so a picture that fails to load leaves a gap in the drink and the rest
// is still built.
void place(Node* parent, Node* node, const Vec2& at, int z) {
    if (!node) return;
    DaxVisibleRect::setPositionAdapted(node, at);
    parent->addChild(node, z);
}

// A drink picture written earlier by another scene: the cached texture goes
// first, so this visit shows the file as it is now. Null when there is none.
Sprite* freshPicture(const std::string& path) {
    textures()->removeTextureForKey(path);
    // A file the writer has not finished yet counts as present: the decoration scene hands over
    // its captures to be written in the background, and this scene may open before they are done.
    if (!PictureWriter::existsOrPending(path)) {
        logWithTag(LogLevel::Warning, kTag, "no %s; that part of the drink is left out", path.c_str());
        return nullptr;
    }
    return Sprite::create(path);
}

}  // namespace

Scene* DecorationShareLayer::createScene() {
    Scene* scene = Scene::create();
    if (DecorationShareLayer* layer = DecorationShareLayer::create()) scene->addChild(layer);
    return scene;
}

// Both the drawing in emailClicked() and the sending in sendEmail() take the path from here, so
// they agree on the file. The slash is added only when needed: "/store" and "/store/" both give
// "/store/MyEmailPic.png".
std::string DecorationShareLayer::emailPicturePath() {
    std::string dir = FileUtility::getStoragePath();
    if (dir.empty() || dir.back() != '/') dir += "/";
    return dir + kEmailFile;
}

bool DecorationShareLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("DecorationShareLayer");

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A touch taken away (the window lost) stops drinking like a lifted finger.
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    containerLayer = Layer::create();
    containerLayer->setName("ContainerLayer");
    addChild(containerLayer, 0);
    Sprite* bg = Sprite::create(GameController::getInstance()->getDecBgFilePath());
    if (!bg) bg = Sprite::create("deco/bg.jpg");
    place(containerLayer, bg, DaxVisibleRect::getDesignCenter(), 0);

    drinkAgainButton = QuillHelper::getClickButton("deco/drink_again.png", "deco/drink_again.png", "DrinkAgainBtn",
                                                   this, [this](Ref* sender, int event) { btnClicked(sender, event); });
    DaxVisibleRect::setPositionAdapted(drinkAgainButton, kJuiceAt);
    addChild(drinkAgainButton, 10);
    drinkAgainButton->setVisible(false);

    showCupAndJuice();
    showFoodsAndStickers(takeEntryAhead());

    showHomeBtn();
    showEmailBtn();
    showFavoriteBtn();
    showPreviousBtn();
    return true;
}

// Written through the shared pointer, so a favourite callback that still holds a copy sees the
// change after the layer is gone.
DecorationShareLayer::~DecorationShareLayer() { *alive = false; }

void DecorationShareLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    dialogPictures.want(Dialog::pictureFiles());
    dialogPictures.stepWhileRunning(this);
    schedule([this](float) { makeFavoriteTargetWhenQuiet(); }, "DecorationShareLayer.favoriteTarget");
}

void DecorationShareLayer::makeFavoriteTargetWhenQuiet() {
    if (fingersDown > 0) quietFrames = 0;
    else ++quietFrames;
    if (favoriteTarget || quietFrames < kQuietFramesBeforeTarget) return;
    // Its depth / stencil comes with the tap: the scene need not hold one
    // that only the favourite's draw uses.
    favoriteTarget = newFavoriteTarget(false);
}

RenderTexture* DecorationShareLayer::newFavoriteTarget(bool withStencil) {
    // The frame's size; the masked juice picture needs the stencil.
    const Size real = DaxVisibleRect::getRealDesignSize();
    return RenderTexture::create(static_cast<int>(real.width), static_cast<int>(real.height),
                                 RenderTexture::PixelFormat::RGBA8888,
                                 withStencil ? RenderTexture::DEPTH24_STENCIL8 : 0);
}

RenderTexture* DecorationShareLayer::takeFavoriteTarget() {
    const Size real = DaxVisibleRect::getRealDesignSize();
    RefPtr<RenderTexture> ready = favoriteTarget;
    favoriteTarget = nullptr;
    quietFrames = 0;
    // Never drawn into: the same fresh, clear target the tap would make.
    // Handed on autoreleased, as a new one would be.
    if (ready && ready->getPixelsWide() == static_cast<int>(real.width) &&
        ready->getPixelsHigh() == static_cast<int>(real.height) && ready->addDepthStencil()) {
        ready->retain();
        ready->autorelease();
        return ready.get();
    }
    return newFavoriteTarget(true);
}

void DecorationShareLayer::onExit() {
    // Leaving while the finger is still on the straw must not leave the loop playing.
    if (drinkSoundId) SimpleAudioEngine::getInstance()->stopEffect(drinkSoundId);
    // Zero means that no loop is playing. Wherever the loop is stopped the id is reset or
    // replaced, so an old id is not stopped a second time.
    drinkSoundId = 0;
    isDrinking = false;
    BaseLayer::onExit();
}

// --- Building the drink ----------------------------------------------------------

void DecorationShareLayer::showCupAndJuice() {
    // The z values put the drink together from back to front: background 0, back of the lid 1,
    // back of the cup 2, slush 3, straw 4, toppings 5, front of the cup 6, front of the lid 7,
    // stickers 8. The straw and slush therefore show between the two halves of the cup, and a new
    // part has to fit into this order.
    const ChosenDrink::Layers cup = ChosenDrink::cup(), lid = ChosenDrink::lid();
    place(containerLayer, cup.behind, kCupAt, 2);
    place(containerLayer, cup.front, kCupAt, 6);
    place(containerLayer, lid.behind, kLidAt, 1);
    place(containerLayer, lid.front, kLidAt, 7);

    const std::string juicePath = writable("MyJuice.png");
    textures()->removeTextureForKey(juicePath);
    juiceShade = PictureWriter::existsOrPending(juicePath)
                     ? ShadeSprite::create(juicePath, "pickjuice/mask.png", Vec2(0, 0), Vec2(0, 0), shde_action_sink)
                     : nullptr;
    // With no slush picture juiceShade stays null. The touch code checks for that, but
    // onDrinkFinished() then never runs, so the drink-again button stays hidden.
    if (juiceShade) {
        juiceShade->setName("JuiceShade");
        place(containerLayer, juiceShade, kJuiceAt, 3);
        juiceShade->setScale(kJuiceScale);
        juiceShade->setDistance(kDrinkDistance);
        juiceShade->setSpeed(kDrinkSpeed);
        juiceShade->endCallback = [this](ShadeSprite*) { onDrinkFinished(); };
    } else {
        logWithTag(LogLevel::Warning, kTag, "no slush picture; there is nothing to drink");
    }

    GameController* controller = GameController::getInstance();
    // Tries the chosen straw, then the default one, then an empty sprite. The last keeps
    // strawSprite usable for the lines below and for the mouth test, which needs a node to convert
    // touches into.
    strawSprite = Sprite::create(controller->getDecStrawFilePath());
    if (!strawSprite) strawSprite = Sprite::create(DecorationLayer::kDefaultStraw);
    if (!strawSprite) strawSprite = Sprite::create();
    strawSprite->setName("StrawSprite");
    place(containerLayer, strawSprite, kStrawAt, 4);
}

void DecorationShareLayer::showFoodsAndStickers(const EntryAhead& ahead) {
    const Size real = DaxVisibleRect::getRealDesignSize();
    const int width = static_cast<int>(real.width), height = static_cast<int>(real.height);
    RenderTexture* drawn = ahead.eatCanvas.get();
    if (drawn && (drawn->getPixelsWide() != width || drawn->getPixelsHigh() != height)) drawn = nullptr;
    eatCanvas = MyScribbleTouchNode::create(width, height, drawn);
    if (eatCanvas) {
        Scribble::antiAliasing(eatCanvas->getCanvas());
        const std::string food = writable(kFoodFile);
        if (!drawn) {
            // The food picture as it is now, copied in whole: still at the
            // origin with no parent, a dab at (0, 0) lands on the canvas
            // centre.
            textures()->removeTextureForKey(food);
            if (eatCanvas->useTarget(food) && eatCanvas->useBrush(food, Scribble::Paint)) eatCanvas->paint(Vec2(0, 0));
        }
        eatCanvas->setName("EatCanvas");
        place(containerLayer, eatCanvas, DaxVisibleRect::getDesignCenter(), 5);
        eatCanvas->enable();
        eatCanvas->useBrush("deco/eat_mask.png", Scribble::Erase);
        if (drawn) eatCanvas->eatDrawnPicture(ahead.foodVisible);
        eatCanvas->percentCallback = [this](float share) { getEatPercentageCallback(share); };
    }
    // The capture itself, shown by its target, else the file.
    Node* stickers = ahead.stickers ? static_cast<Node*>(ahead.stickers.get()) : freshPicture(writable(kStickerFile));
    if (stickers) {
        stickers->setName("StickerSprite");
        place(containerLayer, stickers, DaxVisibleRect::getDesignCenter(), 8);
    }
}

// --- Drinking and eating --------------------------------------------------------------

bool DecorationShareLayer::isOnStrawMouth(Touch* touch) const {
    // The touch is converted into the straw's own space, so the test follows the straw wherever
    // the screen adaption puts it. There the mouth covers x from 43 to 110 and y from 482 to 649.
    return strawSprite && strawMouth().containsPoint(strawSprite->convertToNodeSpace(touch->getLocation()));
}

bool DecorationShareLayer::onTouchBegan(Touch* touch, Event*) {
    ++fingersDown;
    if (isOnStrawMouth(touch)) {
        isDrinking = true;
        if (!isDrunk && juiceShade) {
            if (drinkSoundId) SimpleAudioEngine::getInstance()->stopEffect(drinkSoundId);
            drinkSoundId = SoundPlayer::startEffect("sound/drink.mp3", true);
            juiceShade->resumAction();
        }
    } else {
        isDrinking = false;
        bite(touch->getLocation());
    }
    return true;
}

// Only the sound and the crumbs of a bite; the toppings themselves are erased by eatCanvas. If the
// particle file is missing the sound still plays.
void DecorationShareLayer::bite(const Vec2& at) {
    SoundPlayer::playEffectByFile("sound/eat.mp3", false);
    ParticleSystemQuad* crumbs = ParticleSystemQuad::create("config/biting.plist");
    if (!crumbs) return;
    crumbs->setPositionType(ParticleSystem::PositionType::FREE);
    // Every bite adds an emitter, so each must remove itself when it has run out or they would
    // pile up on the layer.
    crumbs->setAutoRemoveOnFinish(true);
    // The touch comes in world coordinates, while the crumbs are a child of this layer. Their z of
    // 19 puts them over the buttons at 10 and under the dialogs at 20.
    crumbs->setPosition(convertToNodeSpace(at));
    crumbs->setName("Crumbs");
    addChild(crumbs, kCrumbsZOrder);
}

void DecorationShareLayer::onTouchMoved(Touch* touch, Event*) {
    // Sliding back onto the mouth does not start again: that needs a new touch.
    if (isDrinking && !isOnStrawMouth(touch)) stopDrinking();
}

void DecorationShareLayer::onTouchEnded(Touch*, Event*) {
    fingersDown = std::max(0, fingersDown - 1);
    if (isDrinking) stopDrinking();
}

void DecorationShareLayer::stopDrinking() {
    if (drinkSoundId) SimpleAudioEngine::getInstance()->stopEffect(drinkSoundId);
    if (juiceShade) juiceShade->pasuAction();
    drinkSoundId = 0;
    isDrinking = false;
}

void DecorationShareLayer::onDrinkFinished() {
    log("Drank Done");
    // Ends the slurping loop along with every other effect, which is why the id is only cleared
    // below. The finger may still be down: isDrinking stays true until it lifts, and
    // stopDrinking() then finds no sound to stop.
    SoundPlayer::stopAllEffects();
    drinkSoundId = 0;
    // From now on a touch on the mouth starts neither the sound nor the slush.
    isDrunk = true;
    if (drinkAgainButton) drinkAgainButton->setVisible(true);
}

// The share is only kept and logged; reaching 0.75 changes nothing in the scene.
void DecorationShareLayer::getEatPercentageCallback(float share) {
    lastShare = share;
    log("Percent:%f", share);
    if (share >= 0.75f) log("eat again???");
}

void DecorationShareLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || node->getName() != "DrinkAgainBtn") return;
    GameController* controller = GameController::getInstance();
    // Steps back to the decoration scene and enters a new share scene from there. The new one
    // reads the same saved pictures again, so the drink is full and uneaten without any state
    // being reset here.
    controller->returnDecorationSceneFromShareScene();
    controller->enterDecorationShareScene();
}

// --- E-mail and favourites -------------------------------------------------------------

void DecorationShareLayer::emailClicked(Ref*) {
    Director* director = Director::getInstance();
    const Size size = containerLayer->getContentSize();
    RenderTexture* picture =
        RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                              RenderTexture::PixelFormat::RGBA8888, RenderTexture::DEPTH24_STENCIL8);
    const std::string path = emailPicturePath();
    if (picture) {
        picture->beginWithClear(0, 0, 0, 0);
        // Drawn with an identity parent transform, so the picture does not depend on where the
        // layer sits in the scene.
        containerLayer->visit(director->getRenderer(), AffineTransform::IDENTITY, true);
        picture->end();
        director->getRenderer()->render();
        if (Texture2D* texture = picture->getTexture()) texture->setAntiAliasTexParameters();
        textures()->removeTextureForKey(path);
        // Encoded and written behind the game; sendEmail waits for it.
        auto failed = [path](bool written) {
            if (!written)
                logWithTag(LogLevel::Error, kTag, "cannot write %s; the host gets the previous picture", path.c_str());
        };
        // A save that cannot be started reports it by returning false, so the callback is called
        // by hand and both kinds of failure end in the same log line.
        if (!picture->saveToFileAsync(path, false, failed)) failed(false);
    } else {
        logWithTag(LogLevel::Error, kTag, "cannot draw the drink off-screen for the e-mail");
    }
    // Runs even when the drawing or the save failed; the host is then given whatever file is at
    // the path.
    scheduleOnce([this](float dt) { sendEmail(dt); }, 0.1f, "DecorationShareLayer.sendEmail");
}

void DecorationShareLayer::sendEmail(float) {
    // The host copies the file at once: it must be complete (normally it has been for a while).
    PictureWriter::getInstance()->wait(emailPicturePath());
    YpoSystemFunction().sendEmailAndFilePic(kEmailSubject, kEmailMessage, emailPicturePath());
}

void DecorationShareLayer::favoriteClicked(Ref*) {
    // Autoreleased (a made-ahead one too): the favourite's save holds it.
    RenderTexture* picture = takeFavoriteTarget();
    if (!picture) {
        log("Save Picture Failed!!!");
        return;
    }
    picture->beginWithClear(0, 0, 0, 0);
    containerLayer->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
    picture->end();
    // The masked juice is in: the stencil is not needed for the read-backs.
    picture->dropDepthStencil();
    FavoriteManager* favorites = FavoriteManager::getInstance();
    favorites->setThumbScale(0.3f);
    // Written behind the game; the notice comes a few frames later, if the
    // player is still here.
    std::shared_ptr<bool> here = alive;
    favorites->saveToFavoriteInBackground(
        picture,
        [this, here](bool saved) {
            if (!saved) {
                log("Save Picture Failed!!!");
                return;
            }
            if (!*here || !isRunning()) return;
            closeDialog(favoriteDialog);
            favoriteDialog = openDialog("Your slushy has been added to your favorites.", DialogTypeOk, kFavoriteTag);
        },
        kFavoriteDir);
}

// --- Leaving ---------------------------------------------------------------------------------

void DecorationShareLayer::previousClicked(Ref* sender) {
    BaseLayer::previousClicked(sender);
    NotificationCenter::getInstance()->postNotification(FillMaterialModel::kAllowedNotification);
    GameController::getInstance()->returnDecorationSceneFromShareScene();
}

void DecorationShareLayer::homeClicked(Ref*) {
    // Pressing home again replaces the open question and does not stack another.
    closeDialog(dialog);
    dialog = openDialog(kStartOver, DialogTypeYesNo, kHomeTag);
}

// The tag comes back in the button callbacks below, which use it to tell the dialogs apart.
Dialog* DecorationShareLayer::openDialog(const char* text, DialogType type, int tag) {
    return Dialog::open(this, this, text, type, tag, kDialogZOrder);
}

void DecorationShareLayer::closeDialog(Dialog*& which) { Dialog::close(which); }

void DecorationShareLayer::btnYesClicked(int tag, Ref* sender) {
    if (tag != kHomeTag && tag != kBackDialogTag) return;
    // The back-key question belongs to BaseLayer, so its handler runs as well; after that both
    // questions take the same way home.
    if (tag == kBackDialogTag) BaseLayer::btnYesClicked(tag, sender);
    closeDialog(dialog);
    GameController* controller = GameController::getInstance();
    // The share scene is left for the decoration scene first, and home is entered from there.
    controller->returnDecorationSceneFromShareScene();
    controller->enterHomeScene();
}

void DecorationShareLayer::btnNoClicked(int tag, Ref* sender) {
    if (tag != kHomeTag && tag != kBackDialogTag) return;
    if (tag == kBackDialogTag) BaseLayer::btnNoClicked(tag, sender);
    closeDialog(dialog);
}

void DecorationShareLayer::btnOkClicked(int tag, Ref*) {
    if (tag == kFavoriteTag) closeDialog(favoriteDialog);
}

void DecorationShareLayer::addOwnTextures(std::vector<engine::Texture2D*>& out) const {
    BaseLayer::addOwnTextures(out);
    dialogPictures.addTextures(out);
}
