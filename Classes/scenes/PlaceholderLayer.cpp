/*
 * Builds a simple scene from plain coloured blocks, a title and up to two buttons, standing in for
 * the scene whose name it is given. The name is stored before init runs, because init decides from
 * it which buttons to add: the mini-game button and the way back both compare it with the
 * controller's scene names. Leaving goes through goBack, shared by the on-screen button and the
 * back key, which uses the same name to tell a pop from a trip home.
 */
#include "scenes/PlaceholderLayer.h"

#include "base/Director.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "ui/ControlButton.h"
#include "ui/Label.h"
#include "widgets/QuillHelper.h"

using engine::Color4B;
using engine::LayerColor;
using engine::Size;
using engine::Vec2;

namespace {

// A coloured block of `w` x `h` design points centred on design point `c`.
LayerColor* block(const Color4B& color, float w, float h, const Vec2& c) {
    // The block is placed by its lower-left corner, so half its size is taken off the centre: 220
    // x 90 centred on (320, 300) is placed at (210, 255).
    LayerColor* b = LayerColor::create(color, w, h);
    if (b) DaxVisibleRect::setPositionAdapted(b, c.x - w * 0.5f, c.y - h * 0.5f, BorderNone, BorderNone);
    return b;
}

}  // namespace

engine::Scene* PlaceholderLayer::createScene(const std::string& standsFor) {
    engine::Scene* scene = engine::Scene::create();
    PlaceholderLayer* layer = create(standsFor);
    // If the layer could not be made, the caller still gets a scene, only an empty one.
    if (scene && layer) scene->addChild(layer);
    return scene;
}

PlaceholderLayer* PlaceholderLayer::create(const std::string& standsFor) {
    return engine::createAutoreleased<PlaceholderLayer>([&](PlaceholderLayer* layer) {
        // Has to come before init: addMiniGameButton and addWayBack read the name there, and would
        // otherwise judge by one not yet stored.
        layer->standsFor = standsFor;
        return layer->init();
    });
}

bool PlaceholderLayer::init() {
    if (!Layer::init()) return false;
    setName("PlaceholderLayer");
    Size visible = engine::Director::getInstance()->getVisibleSize();
    // Covers the visible area from its lower-left corner; z -1 keeps it behind the cup and the
    // title, which are added without a z of their own.
    LayerColor* sky = LayerColor::create(Color4B(120, 200, 255, 255), visible.width, visible.height);
    if (sky) {
        sky->setName("Background");
        sky->setPosition(DaxVisibleRect::getPointOfSceneLeftBottom());
        addChild(sky, -1);
    }
    addCup();
    addTitle();
    addMiniGameButton();
    addWayBack();
    return true;
}

bool PlaceholderLayer::standsForPushedScene() const {
    return standsFor == GameController::sceneName(SceneId::Favorite) ||
           standsFor == GameController::sceneName(SceneId::DecorationShare);
}

void PlaceholderLayer::goBack() {
    GameController* controller = GameController::getInstance();
    if (standsForPushedScene()) controller->returnHomeScene();  // pops back to what it covers
    else controller->enterHomeScene();
}

void PlaceholderLayer::addWayBack() {
    // The first scene is the way in, not a dead end.
    if (standsFor == "first" || standsFor == GameController::sceneName(SceneId::Loading)) return;
    engine::ControlButton* button = QuillHelper::getButton("ui/icon/btn_back.png", "ui/icon/btn_back.png");
    button->setName("BackBtn");
    DaxVisibleRect::setPositionAdapted(button, 62, 906, BorderLeft, BorderTop);
    button->addTargetWithActionForControlEvents(
        this, [this](engine::Ref*, engine::Control::EventType) { goBack(); },
        engine::Control::EventType::TOUCH_UP_INSIDE);
    addChild(button, 5);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event*) {
        if (code == engine::KeyCode::KEY_BACK) goBack();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void PlaceholderLayer::addCup() {
    engine::Node* cup = engine::Node::create();
    cup->setName("Cup");
    addChild(cup);
    // Three slush bands in a clear cup, a lid and a striped straw.
    const Color4B bands[] = {{255, 90, 140, 255}, {255, 200, 60, 255}, {120, 220, 120, 255}};
    // Each band is 90 high and the centres are 90 apart, so they stack without gaps: centres 300,
    // 390 and 480 fill y 255 to 525.
    for (int i = 0; i < 3; ++i) cup->addChild(block(bands[i], 220, 90, Vec2(320, 300 + i * 90.0f)));
    // Alpha 110 lets the bands show through. Centred on the middle band, the glass spans y 245 to
    // 535 and so stands out 10 points beyond the bands on all sides.
    cup->addChild(block(Color4B(255, 255, 255, 110), 240, 290, Vec2(320, 390)));
    // The lid covers y 530 to 560 and the straw 555 to 725, so each overlaps the piece below it by
    // 5 points and no gap shows.
    cup->addChild(block(Color4B(240, 250, 255, 255), 260, 30, Vec2(320, 545)));
    cup->addChild(block(Color4B(255, 80, 80, 255), 22, 170, Vec2(360, 640)));
}

void PlaceholderLayer::addTitle() {
    engine::Label* title = engine::Label::createWithTTF("Frostcup", "fonts/BRLNSDB.TTF", 96);
    // Returns once the label is in place, so label and banner never appear together; both carry
    // the same name and centre.
    if (title) {
        title->setName("Title");
        title->setTextColor(Color4B(255, 255, 255, 255));
        title->enableOutline(Color4B(40, 90, 200, 255), 4);
        DaxVisibleRect::setPositionAdapted(title, 320, 800, BorderNone, BorderNone);
        addChild(title);
        return;
    }
    // No font: a white banner where the name goes.
    LayerColor* banner = block(Color4B(255, 255, 255, 230), 420, 110, Vec2(320, 800));
    banner->setName("Title");
    addChild(banner);
}

void PlaceholderLayer::addMiniGameButton() {
    // Not on the mini-game's own stand-in, not on a pushed one (the road goes
    // on from the scene beneath it), and only when the game exists.
    GameController* controller = GameController::getInstance();
    if (standsFor == GameController::sceneName(SceneId::MiniGame) || standsForPushedScene() ||
        !controller->hasSceneFactory(SceneId::MiniGame))
        return;
    engine::ControlButton* button = QuillHelper::getButton("minigame/Handy Tool.png", "minigame/Handy Tool_h.png");
    button->setName("MiniGameBtn");
    DaxVisibleRect::setPositionAdapted(button, 320, 130, BorderNone, BorderNone);
    button->addTargetWithActionForControlEvents(
        this, [](engine::Ref*, engine::Control::EventType) { GameController::getInstance()->enterMiNiGameScene(); },
        engine::Control::EventType::TOUCH_UP_INSIDE);
    addChild(button, 5);
    // The button is already in place, so without the font only the caption is lost.
    if (engine::Label* caption = engine::Label::createWithTTF("Coin game!", "fonts/BRLNSDB.TTF", 44)) {
        caption->setTextColor(Color4B(255, 255, 255, 255));
        caption->enableOutline(Color4B(40, 90, 200, 255), 3);
        DaxVisibleRect::setPositionAdapted(caption, 320, 225, BorderNone, BorderNone);
        caption->setName("MiniGameCaption");
        addChild(caption, 5);
    }
}
