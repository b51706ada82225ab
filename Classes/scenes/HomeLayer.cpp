/*
 * Puts the title screen together and answers its buttons and the back key. init() lays out the
 * pictures and makes the one-time news request, while addButtons() creates the buttons that
 * btnClicked() later tells apart by node name. The sound setting lives in SoundPlayer, and the
 * button's picture is only redrawn to match it. Releasing the back key opens a dialog whose answer
 * comes back through the yes and no callbacks.
 */
#include "scenes/HomeLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"
#include "ui/ControlButton.h"
#include "ui/Scale9Sprite.h"
#include "utils/YpoSystemFunction.h"
#include "widgets/QuillHelper.h"

using namespace engine;

namespace {

const char* const kSoundOnImage = "ui/home/btn_sound_on.png";
const char* const kSoundOffImage = "ui/home/btn_sound_off.png";
const char* const kExitQuestion = "Are you sure you want to exit this game?";

constexpr const char* kPlayImage = "ui/home/btn_start.png";
constexpr int kStandInPlaySize = 200;  // the play picture's own size

// Drawn when the play picture is missing, so home is never a dead end: an
// orange disc with a white rim, a dark outline and a white "play" triangle,
// in the picture's size, like home's other round buttons.
Texture2D* standInPlayPicture() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string key = "(stand-in play button)";
    // The texture cache keeps the finished picture under this key, so the pixel loop is skipped
    // for as long as the cache holds it.
    if (Texture2D* made = cache->getTextureForKey(key)) return made;
    const int n = kStandInPlaySize;
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    // With n = 200 the centre c is 100 and the disc's radius r is 96, which leaves a clear border
    // of 4 pixels.
    const float c = n / 2.0f, r = c - 4;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Measured from the middle of the pixel, which keeps the disc symmetrical: columns 0
            // and 199 both lie 99.5 from the centre.
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Fades from 1 to 0 over the last pixel of the radius to smooth the edge: d = 95.4
            // gives 0.6, and from d = 96 on the pixel is fully transparent.
            const float coverage = std::clamp(r - d, 0.0f, 1.0f);
            // Triangle pointing right: left edge at -0.3r, tip at +0.45r.
            const float u = dx / r, v = std::fabs(dy) / r;
            // The white rim is the ring above d = 82 and up to 92. The triangle's half height
            // shrinks towards the tip: at u = -0.3 it is 0.75 * 0.62 = 0.465 of r, about 45
            // pixels, and at u = 0.45 it is zero.
            const bool white = (d > r - 14 && d <= r - 4) || (u > -0.3f && u < 0.45f && v < (0.45f - u) * 0.62f);
            // The outline is tested first and takes everything beyond d = 92; white and orange
            // share what lies inside it.
            Color3B colour = d > r - 4 ? Color3B(90, 45, 100) : white ? Color3B(255, 255, 255) : Color3B(255, 140, 50);
            // Rows are packed without padding at four bytes a pixel: x = 3, y = 2 starts at (2 *
            // 200 + 3) * 4 = 1612.
            uint8_t* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
            // Premultiplied: colour scaled by coverage.
            p[0] = static_cast<uint8_t>(colour.r * coverage);
            p[1] = static_cast<uint8_t>(colour.g * coverage);
            p[2] = static_cast<uint8_t>(colour.b * coverage);
            p[3] = static_cast<uint8_t>(255 * coverage);
        }
    }
    RefPtr<Image> image(new Image());
    // The RefPtr holds its own reference, so the one that came with new is dropped here; otherwise
    // the image would leak.
    image->release();
    // On failure nothing enters the cache, so a later call draws the picture again.
    if (!image->initWithRawData(rgba.data(), rgba.size(), n, n, 8, true)) return nullptr;
    return cache->addImage(image.get(), key);
}

// Returns a reference to a function-local static, so the getter, the setter and init() all work on
// the same flag, which outlives each home scene.
bool& newsBlastPending() {
    static bool pending = true;
    return pending;
}

}  // namespace

bool HomeLayer::isNewsBlastPending() { return newsBlastPending(); }
void HomeLayer::setNewsBlastPending(bool pending) { newsBlastPending() = pending; }

Scene* HomeLayer::createScene() {
    Scene* scene = Scene::create();
    // Without a layer the scene is still returned, only empty.
    if (HomeLayer* layer = HomeLayer::create()) scene->addChild(layer);
    return scene;
}

bool HomeLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("HomeLayer");
    addPictures();

    if (newsBlastPending()) {
        YpoSystemFunction().showNewsBlast(NewsBlastModeDefault);
        newsBlastPending() = false;
    }
    return true;
}

// Home has no coin counter, so entering is only the engine's own handling.
void HomeLayer::onEnter() { Layer::onEnter(); }

void HomeLayer::addPictures() {
    struct Picture {
        const char* file;
        Vec2 at;
        int z;
    };
    const Picture pictures[] = {
        {"home/bg.jpg", {320, 480}, 0},
        {"home/cup.png", {335.5f, 422.5f}, 1},
        {"home/logo.png", {316.5f, 807.5f}, 2},
    };
    for (const Picture& p : pictures) {
        Sprite* sprite = Sprite::create(p.file);
        if (!sprite) continue;  // named by the sprite's loader; home shows without it
        DaxVisibleRect::setPositionAdapted(sprite, p.at, BorderNone, BorderNone);
        addChild(sprite, p.z);
        // The z value 2 doubles as the mark of the logo: another picture given z 2 would also
        // bounce and take the name "Logo".
        if (p.z == 2) {
            sprite->setName("Logo");
            sprite->setScale(0.85f);
            // Bounces in place: two hops of 10 points every 2 s.
            sprite->runAction(RepeatForever::create(JumpBy::create(2.0f, Vec2::ZERO, 10, 2)));
        }
    }
}

void HomeLayer::addButtons() {
    // Each row carries the address of the member that receives its button, and the name that
    // btnClicked() compares, so a renamed button must be changed in both places. The sound picture
    // is chosen from the stored setting when the table is built.
    const ButtonSpec specs[] = {
        {&moreBtn, "ui/home/btn_moregames_big.png", "MoreBtn", {124.5f, 273.5f}, BorderNone, BorderNone},
        {&playBtn, kPlayImage, "PlayBtn", {321.5f, 276}, BorderNone, BorderNone},
        {&favoriteWallBtn, "ui/home/btn_favorite.png", "FavoriteWallBtn", {514.5f, 273.5f}, BorderNone, BorderNone},
        {&soundBtn,
         SoundPlayer::isMusicOff() ? kSoundOffImage : kSoundOnImage,
         "SoundBtn",
         {590.5f, 897},
         BorderRight,
         BorderTop},
    };
    addButtonTable(specs, std::size(specs), [this](Ref* sender, int event) { btnClicked(sender, event); });
    // A width of zero or less is taken as the sign that the play picture did not load.
    if (playBtn->getPreferredSize().width <= 0) givePlayButtonAStandIn();
    // Pulses for ever between 0.8 and 1.1 of full size, one second each way. The scales are
    // absolute, so repeating does not make the size drift.
    playBtn->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, 0.8f), ScaleTo::create(1.0f, 1.1f), nullptr)));
}

void HomeLayer::givePlayButtonAStandIn() {
    Texture2D* picture = standInPlayPicture();
    // Both looks share one texture but need separate sprites, because only the pressed one is
    // tinted.
    Scale9Sprite* normal = picture ? Scale9Sprite::createWithTexture(picture) : nullptr;
    Scale9Sprite* pressed = picture ? Scale9Sprite::createWithTexture(picture) : nullptr;
    if (!normal || !pressed) return;
    if (firstReportAbout("(stand-in play button)"))
        logWithTag(LogLevel::Warning, "HomeLayer", "the play button is drawn as a stand-in");
    pressed->setColor(Color3B::GRAY);  // the tint of every pressed button
    playBtn->setBackgroundSpriteForState(normal, Control::State::NORMAL);
    playBtn->setBackgroundSpriteForState(pressed, Control::State::HIGH_LIGHTED);
    // Gives the button the missing picture's 200 by 200 size in place of the empty one that led
    // here.
    playBtn->setPreferredSize(Size(kStandInPlaySize, kStandInPlaySize));
}

namespace {

// Marks the shake so that a new tap can stop it without ending other actions on the node, such as
// the play button's pulse.
const int kWiggleTag = 0x5711;

// A quick shake, started afresh on every tap (the button's own press zoom keeps the scale).
void wiggle(Node* node) {
    // A tap in mid-shake would otherwise start from a tilted angle while the old shake still
    // turned the node.
    node->stopActionByTag(kWiggleTag);
    node->setRotation(0);
    // Swings to -10, 9, -5 and back to 0 degrees in 0.3 seconds; the last step leaves the button
    // upright.
    Action* shake = Sequence::create(RotateTo::create(0.06f, -10), RotateTo::create(0.1f, 9),
                                     RotateTo::create(0.08f, -5), RotateTo::create(0.06f, 0), nullptr);
    shake->setTag(kWiggleTag);
    node->runAction(shake);
}

}  // namespace

void HomeLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    // A null sender, or one that is not a node, has no name to choose by and is ignored.
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "MoreBtn") {
        // Where no page of more games can open (the desktop), the tap still gets an answer.
        wiggle(node);
        YpoSystemFunction().showMoreGame();
    } else if (name == "PlayBtn") {
        log("---game start---");
        SoundPlayer::playEffectByFile("sound/start.mp3", false);
        loadingLayerClosedCallBack();
    } else if (name == "FavoriteWallBtn") {
        GameController::getInstance()->enterFavoriteScene();
    } else if (name == "SoundBtn") {
        // The setting is read before it is flipped: with music on, turnOff is true, so the log
        // says OFF, true is stored and the off picture is shown.
        const bool turnOff = !SoundPlayer::isMusicOff();
        log(turnOff ? "-----Sound OFF-----" : "-----Sound ON-----");
        SoundPlayer::setMusicOff(turnOff);
        showSoundSwitch(turnOff);
    }
}

void HomeLayer::showSoundSwitch(bool musicOff) {
    if (!soundBtn) return;
    const char* image = musicOff ? kSoundOffImage : kSoundOnImage;
    // Both sprites are made before the button is touched, so a failed load cannot leave it with
    // one new look and one old.
    Scale9Sprite* normal = Scale9Sprite::create(image);
    Scale9Sprite* pressed = Scale9Sprite::create(image);
    if (!normal || !pressed) return;   // named by the loader; the button keeps its picture
    pressed->setColor(Color3B::GRAY);  // the tint of every pressed button
    soundBtn->setBackgroundSpriteForState(normal, Control::State::NORMAL);
    soundBtn->setBackgroundSpriteForState(pressed, Control::State::HIGH_LIGHTED);
}

void HomeLayer::loadingLayerClosedCallBack() {
    GameController::getInstance()->enterSelectCupScene();
    log("Enter Select Cup Scene");
}

// --- Back key and the exit dialog ------------------------------------------

void HomeLayer::onKeyPressed(KeyCode, Event*) {}

void HomeLayer::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::KEY_BACK) return;
    // Further back presses must not stack a second dialog or overwrite the pointer that
    // closeDialog() uses.
    if (isBackDialogOpen()) return;
    dialog = Dialog::open(this, this, kExitQuestion, DialogTypeYesNo, kExitDialogTag, kBackDialogZOrder);
}

void HomeLayer::closeDialog() { Dialog::close(dialog); }

void HomeLayer::btnYesClicked(int tag, Ref*) {
    // Only an answer carrying the exit dialog's tag may end the game.
    if (tag != kExitDialogTag) return;
    closeDialog();
    Director::getInstance()->end();
}

void HomeLayer::btnNoClicked(int tag, Ref*) {
    if (tag != kExitDialogTag) return;
    closeDialog();
}

// The exit dialog is opened as a yes/no dialog, so there is no OK answer to handle.
void HomeLayer::btnOkClicked(int, Ref*) {}
