// Draw calls and memory per scene of the game: boots it headless on the
// content pack and walks loading, home, the exit dialog, the cup and lid
// choices, the juice machines, the nail mini-game (intro, play, pause,
// success) and on to the decoration stand-in. Printed per stage: the most
// and the median draw calls of its frames (the renderer counts them; a fade
// between scenes draws both) and the process's peak resident memory above
// the GL baseline: the same process after the GL context is up and has
// drawn, so Mesa and LLVM are loaded, before the game starts.
// Options: --size=WxH, --no-atlas (small pictures get textures of their own).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "frame/GameController.h"
#include "scenes/GameLayer.h"
#include "support/GameHarness.h"

using namespace engine;

namespace {

struct Stage {
    std::string name;
    unsigned maxCalls = 0;
    unsigned maxQuads = 0;
    int frames = 0;
    std::vector<unsigned> calls;  // per frame
    long peakKiB = 0;             // process peak resident memory at the stage's end
};

// A field of /proc/self/status in KiB (VmRSS, VmHWM).
long statusKiB(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long value = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') value = std::atol(line + n + 1);
    std::fclose(f);
    return value;
}

class Walk {
public:
    explicit Walk(frosttest::GameHarness& game) : _game(game) {}

    void stage(const std::string& name) {
        if (!_stages.empty()) _stages.back().peakKiB = statusKiB("VmHWM");
        Stage fresh;
        fresh.name = name;
        _stages.push_back(fresh);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    void tap(float x, float y) {
        const Vec2 at = _game.adaptedPoint(Vec2(x, y));
        _game.headless().press(at);
        frame();
        _game.headless().release(at);
        frame();
    }
    // A tap on the centre of the node of that name (nothing when missing).
    void tapNode(const std::string& name) {
        Node* n = _game.findByName(name);
        if (!n || !n->getParent()) {
            std::fprintf(stderr, "walk: no node %s\n", name.c_str());
            frame();
            return;
        }
        const Vec2 at = n->getParent()->convertToWorldSpace(n->getPosition());
        _game.headless().press(at);
        frame();
        _game.headless().release(at);
        frame();
    }
    void key(int code) {
        _game.key(code);
        frame();
    }
    // Taps every raised nail of the mini-game for `s` seconds.
    void hitNails(float s) {
        const int end = _frame + static_cast<int>(s * 60);
        while (_frame < end) {
            auto* layer = dynamic_cast<GameLayer*>(_game.findByName("GameLayer"));
            Node* nail = nullptr;
            if (!layer) layer = findLayer();
            for (int i = 0; layer && i < GameLayer::kHoleCount && !nail; ++i)
                if (Node* n = layer->getRaisedNail(i); n && n->isVisible() && n->getName() == "RaisedNail") nail = n;
            if (!nail) {
                frame();
                continue;
            }
            const Vec2 at = nail->getParent()->convertToWorldSpace(nail->getPosition());
            _game.headless().press(at);
            frame();
            _game.headless().release(at);
            frame();
        }
    }
    void finish() { _stages.back().peakKiB = statusKiB("VmHWM"); }
    const std::vector<Stage>& stages() const { return _stages; }

private:
    GameLayer* findLayer() const {
        Scene* s = _game.runningScene();
        if (!s) return nullptr;
        for (Node* c : s->getChildren())
            if (auto* g = dynamic_cast<GameLayer*>(c)) return g;
        return nullptr;
    }
    void frame() {
        _game.frame();
        ++_frame;
        Renderer* r = Director::getInstance()->getRenderer();
        Stage& s = _stages.back();
        s.maxCalls = std::max(s.maxCalls, r->getDrawCalls());
        s.maxQuads = std::max(s.maxQuads, r->getDrawnQuads());
        s.calls.push_back(r->getDrawCalls());
        ++s.frames;
    }
    frosttest::GameHarness& _game;
    std::vector<Stage> _stages;
    int _frame = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int width = 640, height = 960;
    bool atlas = true;
    for (int i = 1; i < argc; ++i) {
        if (std::sscanf(argv[i], "--size=%dx%d", &width, &height) == 2) continue;
        if (std::string(argv[i]) == "--no-atlas") atlas = false;
    }
    frosttest::GameHarness::Options o;
    o.width = width;
    o.height = height;
    o.launch = false;
    frosttest::GameHarness game(o);
    Director::getInstance()->getTextureCache()->setAtlasEnabled(atlas);
    // The GL baseline: a frame drawn, so the driver and its shader compiler are in.
    long baselineKiB = 0;
    {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(10, 20, 30, 255)));
        Director::getInstance()->runWithScene(scene);
        game.frame();
        game.frame();
        AutoreleasePool::current()->clear();
        baselineKiB = statusKiB("VmRSS");
        // Peak resident memory counts from here (writing 5 resets it).
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
    }
    game.launch();
    srand48(7);
    Walk walk(game);
    walk.stage("loading");
    walk.seconds(4.0f);
    walk.stage("home");
    walk.seconds(1.5f);
    walk.stage("exit dialog");
    walk.key(static_cast<int>(KeyCode::KEY_BACK));
    walk.seconds(1.0f);
    walk.tap(230, 380);  // No
    walk.stage("home");
    walk.seconds(1.0f);
    walk.tapNode("PlayBtn");
    walk.stage("select cup");
    walk.seconds(0.6f);
    walk.tap(585, 156.5f);  // next
    walk.stage("select lid");
    walk.seconds(0.6f);
    walk.tap(585, 156.5f);
    walk.stage("juice");
    walk.seconds(8.5f);
    walk.tap(320, 700);  // the centred machine pours
    walk.seconds(3.2f);
    walk.tapNode("NextBtn");  // the finishing show
    walk.seconds(5.5f);
    GameController::getInstance()->setCoinsCount(25);
    walk.tapNode("NextBtn");
    walk.stage("mini-game intro");
    walk.seconds(5.5f);
    walk.tapNode("Hammer2");  // a paid tool
    walk.stage("mini-game playing");
    walk.hitNails(8.0f);
    walk.stage("mini-game paused");
    walk.tapNode("PauseBtn");
    walk.seconds(0.5f);
    walk.tapNode("ResumeBtn");
    walk.stage("mini-game playing");
    walk.hitNails(10.0f);
    walk.stage("mini-game success");
    walk.seconds(4.0f);
    walk.tapNode("NextBtn");
    walk.stage("decoration stand-in");
    walk.seconds(2.0f);
    walk.finish();

    std::map<std::string, Stage> merged;
    std::vector<std::string> order;
    for (const Stage& s : walk.stages()) {
        auto [it, fresh] = merged.try_emplace(s.name, s);
        if (fresh) order.push_back(s.name);
        else {
            it->second.maxCalls = std::max(it->second.maxCalls, s.maxCalls);
            it->second.maxQuads = std::max(it->second.maxQuads, s.maxQuads);
            it->second.frames += s.frames;
            it->second.peakKiB = std::max(it->second.peakKiB, s.peakKiB);
            it->second.calls.insert(it->second.calls.end(), s.calls.begin(), s.calls.end());
        }
    }
    std::printf("stages at %dx%d%s: most draw calls in a frame, peak memory above the GL baseline (%.1f MiB)\n", width,
                height, atlas ? "" : ", no atlas", baselineKiB / 1024.0);
    std::printf("%-20s %10s %8s %10s %8s %10s\n", "stage", "most calls", "median", "quads", "frames", "MiB");
    unsigned worst = 0;
    long peak = 0;
    for (const auto& name : order) {
        const Stage& s = merged[name];
        std::vector<unsigned> calls = s.calls;
        std::sort(calls.begin(), calls.end());
        const unsigned median = calls.empty() ? 0 : calls[calls.size() / 2];
        std::printf("%-20s %10u %8u %10u %8d %10.1f\n", name.c_str(), s.maxCalls, median, s.maxQuads, s.frames,
                    (s.peakKiB - baselineKiB) / 1024.0);
        worst = std::max(worst, s.maxCalls);
        peak = std::max(peak, s.peakKiB);
    }
    std::printf("most: %u draw calls; the game's own memory at its peak: %.1f MiB (peak %.1f - baseline %.1f MiB)\n",
                worst, (peak - baselineKiB) / 1024.0, peak / 1024.0, baselineKiB / 1024.0);
    return 0;
}
