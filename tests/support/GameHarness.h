#pragma once
// Boots the whole game headless for a test, as a device would: a temporary
// writable directory and store file, an asset root (the content pack or a
// fixture folder), audio without a device and with every call recorded, an
// off-screen view of a chosen size, then AppDelegate's start-up. Time runs
// in 1/60 s frames; taps are given in design points of the 640 x 960 canvas
// and placed like BorderNone positions, so a test works on any screen size.
#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"
#include "frame/AppDelegate.h"
#include "frame/DaxVisibleRect.h"
#include "support/Headless.h"
#include "support/LogCapture.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace frosttest {

struct AudioCall {
    std::string call;
    std::string arg;
    bool operator==(const AudioCall& o) const { return call == o.call && arg == o.arg; }
};

// The root layer of a scene (its first child); during a fade, the incoming
// scene's. Null when there is none.
engine::Node* rootLayer(engine::Scene* scene);

class GameHarness {
public:
    struct Options {
        int width = 640;
        int height = 960;
        std::string assetRoot = FROSTCUP_SOURCE_ASSETS;
        // Run AppDelegate::applicationDidFinishLaunching in the constructor.
        bool launch = true;
        // Draw every frame. Long timeline tests turn it off: time, actions and
        // touches run the same, and a capture still draws the moment it reads.
        bool draw = true;
    };

    GameHarness();
    explicit GameHarness(const Options& options);
    // Options for long timelines: frames are not drawn (captures still draw).
    static Options undrawn() {
        Options o;
        o.draw = false;
        return o;
    }
    ~GameHarness();

    // The folder of the game's own test fixtures (tests/fixtures/game).
    static std::string fixtureRoot();

    bool launch();
    AppDelegate& app() { return _app; }
    Headless& headless() { return *_headless; }
    const TempDir& dir() const { return _headless->dir(); }
    std::string storeFile() const { return dir().file("UserDefault.sqlite"); }

    // Closes the store and opens it again from its file, as a restart would.
    void restartStore();

    void frame() { _headless->frame(); }
    void advance(float seconds) { _headless->advance(seconds); }
    // A frame, and more while a pop waits for the uncovered scene's
    // pictures (Director::isWaitingForUncoveredPictures), at most `limit`
    // in all; the frames it took.
    int frameThroughUncover(int limit = 30);

    // Input at design points, placed like adapted positions (the returned
    // point is in the view's design resolution, as nodes are placed).
    engine::Vec2 adaptedPoint(const engine::Vec2& design, BorderType h = BorderNone, BorderType v = BorderNone) const;
    void tap(const engine::Vec2& design, BorderType h = BorderNone, BorderType v = BorderNone);
    void press(const engine::Vec2& design, BorderType h = BorderNone, BorderType v = BorderNone);
    void move(const engine::Vec2& design, BorderType h = BorderNone, BorderType v = BorderNone);
    void release(const engine::Vec2& design, BorderType h = BorderNone, BorderType v = BorderNone);
    void key(int code) { _headless->key(code); }

    // The scene on top of the director's stack once pending changes apply
    // (for a fade, the scene coming in).
    engine::Scene* topScene() const;
    engine::Scene* runningScene() const;
    // Depth-first search below the running scene (or `root`).
    engine::Node* findByName(const std::string& name, engine::Node* root = nullptr) const;
    engine::Node* findByTag(int tag, engine::Node* root = nullptr) const;

    LogCapture& log() { return *_log; }
    const std::vector<AudioCall>& audioCalls() const { return _audio; }
    void clearAudioCalls() { _audio.clear(); }
    // The argument of the last recorded `call` ("" when never made).
    std::string lastAudioArg(const std::string& call) const;

private:
    Options _options;
    std::unique_ptr<LogCapture> _log;
    std::unique_ptr<Headless> _headless;
    std::vector<AudioCall> _audio;
    AppDelegate _app;
};

}  // namespace frosttest
