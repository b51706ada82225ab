/*
 * Gives the scenes built on it a navigation bar, a coin counter and a back key that asks a
 * question. init installs the key listener and calls the virtual addButtons, which creates the bar
 * and the counter. A subclass that replaces addButtons may leave those pointers null, so the
 * methods that show, hide or update them test first. Clicks on the bar meet in baseBtnClicked,
 * which picks a virtual handler by the sender's name. The balance itself is kept by
 * GameController; the label is a copy that has to be refreshed after each change.
 */
#include "BaseLayer.h"

#include <algorithm>
#include <cstdio>

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "platform/FileUtils.h"
#include "ui/ControlButton.h"
#include "ui/Label.h"
#include "widgets/LabelInk.h"
#include "widgets/QuillHelper.h"

using namespace engine;

namespace {

const char* const kFont = "fonts/BRLNSDB.TTF";
const char* const kBackQuestion = "Do you want to start over with a new Slushy?";

std::string formatCoins(int coins) {
    // Large enough for the longest 32-bit value, -2147483648: 11 characters and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", coins);
    return text;
}

}  // namespace

Scene* BaseLayer::createScene() {
    Scene* scene = Scene::create();
    if (BaseLayer* layer = BaseLayer::create()) scene->addChild(layer);
    return scene;
}

bool BaseLayer::init() {
    if (!Layer::init()) return false;

    // The back key (code 6) arrives as a key release.
    auto* keys = EventListenerKeyboard::create();
    // Both callbacks go to virtual methods, so a scene changes its key handling by overriding
    // those instead of adding a second listener.
    keys->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
    keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // A virtual call made during init: an override cannot count on anything its own init sets up
    // after calling this one.
    addButtons();
    return true;
}

void BaseLayer::addButtonTable(const ButtonSpec* specs, size_t count,
                               const std::function<void(Ref* sender, int event)>& onClick) {
    for (size_t i = 0; i < count; ++i) {
        // The slot is the address of the pointer member that receives the button, so a table row
        // both describes a button and says where to keep it.
        const ButtonSpec& spec = specs[i];
        ControlButton* button = QuillHelper::getClickButton(spec.image, spec.image, spec.name, this, onClick);
        DaxVisibleRect::setPositionAdapted(button, spec.at, spec.horizontal, spec.vertical);
        addChild(button, 10);
        *spec.slot = button;
    }
}

void BaseLayer::addButtons() {
    // The names are also the keys baseBtnClicked compares. Renaming one here without changing its
    // branch there leaves that button without effect.
    const ButtonSpec specs[] = {
        {&homeBtn, "ui/icon/btn_home.png", "HomeBtn", {588, 856}, BorderRight, BorderTop},
        {&emailBtn, "ui/icon/btn_email.png", "EmailBtn", {588, 763.5f}, BorderRight, BorderTop},
        {&favoriteBtn, "ui/icon/btn_favorite.png", "FavoriteBtn", {588, 669.5f}, BorderRight, BorderTop},
        {&previousBtn, "ui/icon/btn_back.png", "PreviousBtn", {53.5f, 143}, BorderLeft, BorderNone},
        {&nextBtn, "ui/icon/btn_next.png", "NextBtn", {585, 156.5f}, BorderRight, BorderNone},
    };
    addButtonTable(specs, std::size(specs), [this](Ref* sender, int event) { baseBtnClicked(sender, event); });
    // The bar starts hidden; each scene shows the buttons it offers.
    for (const ButtonSpec& spec : specs) (*spec.slot)->setVisible(false);

    coinBg = Sprite::create("ui/icon/shuzi.png");
    // Without its board (the loader names the missing picture) the number
    // still shows where the board would be.
    if (!coinBg) coinBg = Sprite::create();
    DaxVisibleRect::setPositionAdapted(coinBg, 564, 929, BorderRight, BorderTop);
    addChild(coinBg, 9);

    coinLabel = Label::createWithTTF(formatCoins(GameController::getInstance()->getCoinsCount()), kFont, 40, Size::ZERO,
                                     TextHAlignment::LEFT, TextVAlignment::TOP);
    if (coinLabel) {
        coinLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(coinLabel, 10);
        // Needs coinBg placed already, since the number's centre is worked out from the board's
        // position and size.
        placeCoinLabel();
    }  // without the font (named by the label's loader) the balance is not shown
}

void BaseLayer::onEnter() {
    Layer::onEnter();
    // A scene uncovered by a pop shows the balance earned meanwhile.
    updateCoinNum();
}

// --- Navigation bar ----------------------------------------------------------

namespace {
// Accepts null, so the show and hidden methods do nothing in a scene whose addButtons did not
// create the bar.
void setShown(ControlButton* button, bool shown) {
    if (button) button->setVisible(shown);
}
}  // namespace

void BaseLayer::showHomeBtn() { setShown(homeBtn, true); }
void BaseLayer::hiddenHomeBtn() { setShown(homeBtn, false); }
void BaseLayer::showEmailBtn() { setShown(emailBtn, true); }
void BaseLayer::hiddenEmailBtn() { setShown(emailBtn, false); }
void BaseLayer::showFavoriteBtn() { setShown(favoriteBtn, true); }
void BaseLayer::hiddenFavoriteBtn() { setShown(favoriteBtn, false); }
void BaseLayer::showPreviousBtn() { setShown(previousBtn, true); }
void BaseLayer::hiddenPreviousBtn() { setShown(previousBtn, false); }
void BaseLayer::showNextBtn() { setShown(nextBtn, true); }
void BaseLayer::hiddenNextBtn() { setShown(nextBtn, false); }

void BaseLayer::baseBtnClicked(Ref* sender, int) {
    // Only a Node has a name to go by; another kind of sender, or a name not listed below, is
    // ignored.
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "HomeBtn") homeClicked(sender);
    else if (name == "EmailBtn") emailClicked(sender);
    else if (name == "FavoriteBtn") favoriteClicked(sender);
    else if (name == "PreviousBtn") previousClicked(sender);
    else if (name == "NextBtn") nextClicked(sender);
}

// These three only log, so showing one of their buttons leads nowhere until the scene overrides
// its handler.
void BaseLayer::homeClicked(Ref*) { log("BaseLayer:homeClicked"); }
void BaseLayer::emailClicked(Ref*) { log("BaseLayer:emailClicked"); }
void BaseLayer::favoriteClicked(Ref*) { log("BaseLayer:favoriteClicked"); }

void BaseLayer::previousClicked(Ref*) {
    SoundPlayer::playEffectByFile("sound/previous.mp3", false);
    log("BaseLayer::previousClicked");
}

// Plays the sound and logs but changes no scene. An override calls this first and then does its
// own storing and navigation, as the cup and lid scenes do.
void BaseLayer::nextClicked(Ref*) {
    SoundPlayer::playEffectByFile("sound/next.mp3", false);
    log("BaseLayer::nextClicked");
}

void BaseLayer::btnYesClicked(int, Ref*) { log("---BaseLayer: Yes Clicked---"); }
void BaseLayer::btnNoClicked(int, Ref*) { log("---BaseLayer: No Clicked---"); }
void BaseLayer::btnOkClicked(int, Ref*) { log("---BaseLayer: Ok Clicked---"); }

void BaseLayer::goHome() { GameController::getInstance()->enterHomeScene(); }

// --- Coin counter --------------------------------------------------------------

void BaseLayer::setCoinCount(int coins) {
    if (!coinLabel) return;
    // The width of the text changes with its digits, so each new number has to be centred again.
    coinLabel->setString(formatCoins(coins));
    placeCoinLabel();
}

Vec2 BaseLayer::coinNumberCentre() const {
    if (!coinBg) return Vec2::ZERO;
    // The board's dark inner part, left of the coin (x 12..100, y 6..52 of 150 x 56).
    const Size board = coinBg->getContentSize();
    // An empty sprite has no size to scale by, so a fixed offset from its position is used.
    if (board.width <= 0) return coinBg->getPosition() + Vec2(-17, 4);
    // The offset from the board's centre grows with the board. Across, the middle of the dark part
    // is (12 + 100) / 2 = 56, which on a board 150 wide gives 56 - 75 = -19. Down, it is (6 + 52)
    // / 2 = 29 from the top, one below the middle at 28, hence -1 in 56.
    return coinBg->getPosition() + Vec2(board.width * (56.0f / 150 - 0.5f), board.height * -1 / 56);
}

void BaseLayer::placeCoinLabel() {
    if (!coinLabel || !coinBg) return;
    const float width = coinBg->getContentSize().width;
    // On a board 150 wide the last value is 80, a little less than the 88 of the dark part;
    // without a board picture it is 0.
    centreLabelInk(coinLabel, coinNumberCentre(), width > 0 ? width * 80 / 150 : 0);
}

int BaseLayer::changeCoins(int delta) {
    GameController* controller = GameController::getInstance();
    // The sum is not limited here: 5 coins and a delta of -10 return -5, so whether the player can
    // pay is for the caller to test.
    const int coins = controller->getCoinsCount() + delta;
    controller->setCoinsCount(coins);
    setCoinCount(coins);
    return coins;
}

void BaseLayer::updateCoinNum() { setCoinCount(GameController::getInstance()->getCoinsCount()); }

// Prefers the board, then the label's own position, and gives ZERO in a scene that has neither.
Vec2 BaseLayer::getCoinPosition() const {
    if (coinBg) return coinNumberCentre();
    if (coinLabel) return coinLabel->getPosition();
    return Vec2::ZERO;
}

// --- Back key --------------------------------------------------------------------

void BaseLayer::onKeyPressed(KeyCode, Event*) {}

bool BaseLayer::isBackDialogOpen() {
    if (!dialog) return false;
    // Compared by address only: a dialog removed behind our back may be gone.
    const auto& kids = getChildren();
    if (std::find(kids.begin(), kids.end(), static_cast<Node*>(dialog)) != kids.end()) return true;
    // No longer a child, so the pointer is dropped and the next back key can open a new dialog.
    dialog = nullptr;
    return false;
}

void BaseLayer::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::KEY_BACK) return;
    log("---BaseLayer: Back Clicked---");
    // Pressing back again while the question is open does nothing, so dialogs do not pile up.
    if (isBackDialogOpen()) return;
    // isBackDialogOpen looks for this dialog among the layer's own children. The answers come to
    // btnYesClicked and btnNoClicked, where kBackDialogTag tells this question from a scene's
    // other dialogs.
    dialog = Dialog::open(this, this, kBackQuestion, DialogTypeYesNo, kBackDialogTag, kBackDialogZOrder);
}
