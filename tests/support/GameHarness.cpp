#include "support/GameHarness.h"

#include "2d/Transition.h"

#include "2d/Scene.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Director.h"
#include "base/UserDefault.h"
#include "frame/GameController.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/ImageLoadJob.h"
#include "platform/PictureWriter.h"

namespace frosttest {

using namespace engine;

GameHarness::GameHarness() : GameHarness(Options{}) {}

int GameHarness::frameThroughUncover(int limit) {
    int frames = 0;
    do {
        frame();
        ++frames;
    } while (frames < limit && Director::getInstance()->isWaitingForUncoveredPictures());
    return frames;
}

GameHarness::GameHarness(const Options& options)
    : _options(options),
      _log(std::make_unique<LogCapture>()),
      _headless(std::make_unique<Headless>(options.width, options.height)),
      _app(_headless->view()) {
    engine::Director::getInstance()->setDrawingEnabled(options.draw);
    FileUtils::getInstance()->setAssetRoot(options.assetRoot);

    // The old instance goes first, so that the next getInstance works with the new path.
    UserDefault::destroyInstance();
    UserDefault::setStoreFilePath(storeFile());

    SimpleAudioEngine::end();
    SimpleAudioEngine::setDeviceOutputEnabled(false);
    // Set after end(), so the observer belongs to the engine instance this harness will use. It
    // captures this harness, so the destructor has to remove it.
    SimpleAudioEngine::getInstance()->setCallObserver([this](const std::string& call, const std::string& arg) {
        _audio.push_back({call, arg});
    });

    // The scene controller lives for the process; start it as a new process would.
    GameController* controller = GameController::getInstance();
    for (SceneId id : {SceneId::Loading, SceneId::Home, SceneId::Favorite, SceneId::SelectCup, SceneId::SelectCupLid,
                       SceneId::CollectJuice, SceneId::MiniGame, SceneId::Decoration, SceneId::DecorationShare})
        controller->registerSceneFactory(id, nullptr);
    controller->isMiniGamePushed = false;

    if (options.launch) launch();
}

GameHarness::~GameHarness() {
    // Pictures still being written go into this harness's folder: finish them first.
    PictureWriter::getInstance()->waitAll();
    ImageLoadJob::waitAll();
    // Removed before end(), so shutting the audio down adds no calls to the record.
    SimpleAudioEngine::getInstance()->setCallObserver({});
    SimpleAudioEngine::end();
    // Reset by hand so the view goes before the store is closed, and the log capture, reset last,
    // outlives both.
    _headless.reset();
    UserDefault::destroyInstance();
    UserDefault::setStoreFilePath("");
    _log.reset();
}

std::string GameHarness::fixtureRoot() { return std::string(FROSTCUP_TEST_FIXTURES) + "/game"; }

bool GameHarness::launch() { return _app.applicationDidFinishLaunching(); }

// Drops the store object but keeps its file, so the next access reads back what was really saved.
void GameHarness::restartStore() {
    UserDefault::destroyInstance();
    UserDefault::setStoreFilePath(storeFile());
}

Vec2 GameHarness::adaptedPoint(const Vec2& design, BorderType h, BorderType v) const {
    return DaxVisibleRect::getPositionAdapted(design, h, v);
}

void GameHarness::tap(const Vec2& design, BorderType h, BorderType v) { _headless->tap(adaptedPoint(design, h, v)); }
void GameHarness::press(const Vec2& design, BorderType h, BorderType v) {
    _headless->press(adaptedPoint(design, h, v));
}
void GameHarness::move(const Vec2& design, BorderType h, BorderType v) { _headless->move(adaptedPoint(design, h, v)); }
void GameHarness::release(const Vec2& design, BorderType h, BorderType v) {
    _headless->release(adaptedPoint(design, h, v));
}

Scene* GameHarness::topScene() const { return Director::getInstance()->getTopScene(); }
Scene* GameHarness::runningScene() const { return Director::getInstance()->getRunningScene(); }

namespace {
// Depth first: a child is tested, then its whole subtree, before its next sibling. The starting
// node itself is not tested, so a root passed in is never the result.
template <typename Match>
Node* search(Node* node, const Match& match) {
    if (!node) return nullptr;
    for (Node* child : node->getChildren()) {
        if (match(child)) return child;
        if (Node* found = search(child, match)) return found;
    }
    return nullptr;
}
}  // namespace

Node* GameHarness::findByName(const std::string& name, Node* root) const {
    return search(root ? root : runningScene(), [&](Node* n) { return n->getName() == name; });
}

Node* GameHarness::findByTag(int tag, Node* root) const {
    return search(root ? root : runningScene(), [&](Node* n) { return n->getTag() == tag; });
}

// Searches from the newest call back; a call that was not made gives "", the same as one with an
// empty argument.
std::string GameHarness::lastAudioArg(const std::string& call) const {
    for (auto it = _audio.rbegin(); it != _audio.rend(); ++it)
        if (it->call == call) return it->arg;
    return "";
}

Node* rootLayer(Scene* scene) {
    // During a transition the running scene is the wrapper, so the incoming scene is looked at
    // instead.
    if (auto* fade = dynamic_cast<TransitionScene*>(scene)) scene = fade->getInScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front();
}

}  // namespace frosttest
