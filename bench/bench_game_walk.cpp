// Draw calls and memory per scene of the game through one whole drink: boots
// it headless on the content pack and walks loading, home, the exit dialog,
// the cup and lid choices, the juice machines (paging through them, pouring
// in two turns until the cup is full, the finishing show), the nail
// mini-game (intro, play, pause, success), the decoration scene (about 40
// items of every kind, a straw, a scene, Next), the share scene (drinking,
// eating, saving to the favourites), home, the favourites wall with one drink
// enlarged, and back home. Printed per stage: the most and the median draw
// calls of its frames (the renderer counts them; a fade between scenes draws
// both), the process's peak resident memory above the GL baseline (the same
// process after the GL context is up and has drawn, so Mesa and LLVM are
// loaded, before the game starts), the resident memory at the stage's end and
// the pixel memory the texture cache holds then.
// Options: --size=WxH, --no-atlas (small pictures get textures of their own),
// --breakdown (where the memory above the baseline lies at each stage's end:
// resident memory by kind of mapping, glibc's heap, the atlas pages),
// --stop-after=STAGE (ends the process at once when that stage ends, so a heap
// profiler's "leaked" list is what the stage holds; e.g. under heaptrack),
// --trace (a line on stderr for each frame whose resident memory moved by
// half a MiB or whose own peak rose a MiB above its end; the process peak
// is reset after every frame then, so the table's peaks are the last
// frame's).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ProcessMemory.h"
#include "engine.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "scenes/BigPictureLayer.h"
#include "scenes/CollectJuiceLayer.h"
#include "scenes/DecorationLayer.h"
#include "scenes/DecorationShareLayer.h"
#include "scenes/FavoriteLayer.h"
#include "scenes/GameLayer.h"
#include "scenes/GameSuccessfulLayer.h"
#include "scenes/HomeLayer.h"
#include "support/GameHarness.h"
#include "support/StandInHost.h"
#include "widgets/Dialog.h"
#include "widgets/VelGridView.h"

using namespace engine;
using frosttest::rootLayer;

namespace {

struct Stage {
    std::string name;
    unsigned maxCalls = 0;
    unsigned maxQuads = 0;
    int frames = 0;
    std::vector<unsigned> calls;   // per frame
    long peakKiB = 0;              // process peak resident memory at the stage's end
    long endKiB = 0;               // resident memory at the stage's end
    size_t textureBytes = 0;       // pixels the texture cache holds at the stage's end
    size_t atlasPages = 0;         // atlas pages holding pixels at the stage's end
    size_t glTextureBytes = 0;     // every GL texture's pixels (pages, render targets)
    size_t depthStencilBytes = 0;  // render targets' depth / stencil buffers
    size_t writerBytes = 0;        // pictures the picture writer holds
    benchmem::Snapshot memory;     // with --breakdown
};

bool g_breakdown = false;
bool g_trace = false;
std::string g_stopAfter;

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
        if (!_stages.empty()) close(_stages.back());
        if (!_stages.empty() && _stages.back().name == g_stopAfter) {
            std::fprintf(stderr, "walk: stopped after %s\n", g_stopAfter.c_str());
            std::fflush(nullptr);
            std::_Exit(0);
        }
        Stage fresh;
        fresh.name = name;
        _stages.push_back(fresh);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    // A tap at design points, placed like an adapted position.
    void tap(float x, float y) { tapWorld(_game.adaptedPoint(Vec2(x, y))); }
    void tapWorld(const Vec2& at) {
        _game.headless().press(at);
        frame();
        _game.headless().release(at);
        frame();
    }
    // A tap on the centre of a node (nothing when it is missing).
    void tapNode(Node* n, const char* what) {
        if (!n) {
            std::fprintf(stderr, "walk: no %s to tap\n", what);
            frame();
            return;
        }
        const Size s = n->getContentSize();
        tapWorld(n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    }
    // The first node of that name that is shown (it and all its parents visible).
    void tapNode(const std::string& name) { tapNode(shown(name, _game.runningScene()), name.c_str()); }
    // A finger drag from `from` by `by` (design points) over `steps` frames.
    void drag(const Vec2& from, const Vec2& by, int steps) {
        const Vec2 start = _game.adaptedPoint(from);
        _game.headless().press(start);
        frame();
        for (int i = 1; i <= steps; ++i) {
            _game.headless().move(start + by * (static_cast<float>(i) / steps));
            frame();
        }
        _game.headless().release(start + by);
        frame();
    }
    // Holds a finger at a world point for `s` seconds.
    void hold(const Vec2& at, float s) {
        _game.headless().press(at);
        seconds(s);
        _game.headless().release(at);
        frame();
    }
    void rub(const Vec2& at, int strokes) {
        _game.headless().press(at);
        frame();
        for (int i = 1; i <= strokes; ++i) {
            _game.headless().move(
                at + Vec2(static_cast<float>(-100 + 10 * (i % 20)), static_cast<float>((i % 2) * 40 - 20)));
            frame();
        }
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
            tapWorld(nail->getParent()->convertToWorldSpace(nail->getPosition()));
        }
    }
    template <class T>
    T* top() const {
        return dynamic_cast<T*>(rootLayer(_game.topScene()));
    }
    void finish() { close(_stages.back()); }
    const std::vector<Stage>& stages() const { return _stages; }

    Node* successOverlay() const {
        GameLayer* layer = findLayer();
        if (!layer) return nullptr;
        for (Node* c : layer->getChildren())
            if (dynamic_cast<GameSuccessfulLayer*>(c)) return c;
        return nullptr;
    }

private:
    static Node* shown(const std::string& name, Node* root) {
        if (!root || !root->isVisible()) return nullptr;
        if (root->getName() == name) return root;
        for (Node* c : root->getChildren())
            if (Node* n = shown(name, c)) return n;
        return nullptr;
    }
    static void close(Stage& s) {
        s.peakKiB = statusKiB("VmHWM");
        s.endKiB = statusKiB("VmRSS");
        s.textureBytes = Director::getInstance()->getTextureCache()->getCachedBytes();
        // Pages whose pictures gave up their pixels (under a pushed scene) hold no storage.
        const TextureAtlas& atlas = Director::getInstance()->getTextureCache()->getAtlas();
        s.atlasPages = 0;
        for (const Texture2D* page : atlas.getPages()) s.atlasPages += !atlas.isGivenUp(page);
        s.glTextureBytes = Texture2D::liveTextureBytes();
        s.depthStencilBytes = RenderTexture::liveDepthStencilBytes();
        s.writerBytes = PictureWriter::getInstance()->heldBytes();
        if (g_breakdown) s.memory = benchmem::snapshot();
    }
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
        if (g_trace) {
            // The frame's own peak: the process peak is reset after each frame.
            const long rss = statusKiB("VmRSS"), high = statusKiB("VmHWM");
            if (rss > _lastRss + 512 || rss < _lastRss - 512 || high > rss + 1024)
                std::fprintf(stderr,
                             "trace %-18s frame %4d: %.1f MiB resident (%+.1f), %.1f at most in the frame, GL "
                             "textures %.1f MiB\n",
                             s.name.c_str(), s.frames, rss / 1024.0, (rss - _lastRss) / 1024.0, high / 1024.0,
                             Texture2D::liveTextureBytes() / 1048576.0);
            _lastRss = rss;
            if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
                std::fputs("5", f);
                std::fclose(f);
            }
        }
    }
    long _lastRss = 0;
    frosttest::GameHarness& _game;
    std::vector<Stage> _stages;
    int _frame = 0;
};

// Juice: pages through the machines with the finger, pours in two turns
// until the cup is full, then the finishing show and on to the mini-game.
void juice(Walk& walk) {
    walk.stage("juice");
    walk.seconds(8.5f);  // the intro slide and the tip
    const float step = 364;
    for (int i = 0; i < 5; ++i) {  // five machines on
        walk.drag(Vec2(420, 700), Vec2(-step * 0.6f, 0), 12);
        walk.seconds(0.8f);
    }
    for (int i = 0; i < 3; ++i) {  // and three back
        walk.drag(Vec2(220, 700), Vec2(step * 0.6f, 0), 12);
        walk.seconds(0.8f);
    }
    walk.tap(320, 700);  // the centred machine pours
    walk.seconds(1.5f);
    walk.tap(320, 700);  // and stops
    walk.seconds(0.5f);
    walk.drag(Vec2(420, 700), Vec2(-step * 0.6f, 0), 12);  // the next flavour
    walk.seconds(0.8f);
    walk.tap(320, 700);
    walk.seconds(2.0f);  // full
    auto* layer = walk.top<CollectJuiceLayer>();
    walk.tapNode(layer ? layer->getNextBtn() : nullptr, "juice Next");  // the finishing show
    walk.seconds(5.5f);
    GameController::getInstance()->setCoinsCount(25);
    walk.tapNode(layer ? layer->getNextBtn() : nullptr, "juice Next");
}

void miniGame(Walk& walk) {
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
    for (int i = 0; i < 60 && !walk.successOverlay(); ++i) walk.hitNails(0.5f);  // to the end of the clock
    walk.stage("mini-game success");
    walk.seconds(4.0f);
    Node* won = walk.successOverlay();
    walk.tapNode(won ? won->getChildByName("NextBtn") : nullptr, "mini-game success Next");
}

// Decoration: about 40 toppings and stickers spread over the drink, a straw
// and a scene, then Next (the two captures) into the share scene.
void decoration(Walk& walk) {
    walk.stage("decoration");
    walk.seconds(2.5f);  // the fade and the category bar's slide
    DecorationLayer* layer = walk.top<DecorationLayer>();
    if (!layer) {
        std::fprintf(stderr, "walk: no decoration scene\n");
        return;
    }
    const int placed = 40;
    for (int category : {0, 1, 2, 3, 4}) {
        VelGridView* bar = layer->getCategoryGrid();
        MenuItem* tab = bar && category < static_cast<int>(bar->getMenuItemsVector().size())
                            ? bar->getMenuItemsVector()[category]
                            : nullptr;
        walk.tapNode(tab, "decoration category");
        if (layer->getCurrentCategory() != category) layer->categoryClicked(0, tab, category);
        walk.seconds(0.3f);
        const int count = category <= 2 ? (category == 2 ? placed - 2 * 14 : 14) : 2;
        for (int i = 0; i < count; ++i) {
            VelGridView* list = layer->getDetailGrid();
            const int index = (i * 7 + category) % 14;
            MenuItem* item = list && index < static_cast<int>(list->getMenuItemsVector().size())
                                 ? list->getMenuItemsVector()[index]
                                 : nullptr;
            layer->categoryDetailClicked(category, item, index);
            if (category <= 2) {
                Layer* into = category == 2 ? layer->getStickerLayer() : layer->getFoodLayer();
                if (!into->getChildren().empty()) {
                    Node* n = into->getChildren().back();
                    const int k = category * 14 + i;
                    n->setPosition(n->getPosition() + Vec2(static_cast<float>((k * 37) % 300 - 150),
                                                           static_cast<float>((k * 53) % 400 - 200)));
                    n->setRotation(static_cast<float>(k * 23 % 360));
                }
            }
            walk.frames(6);
        }
    }
    walk.seconds(1.2f);
    walk.tapNode(layer->getNextBtn(), "decoration Next");
}

// Share: drinking through the straw, eating by rubbing, saving to the
// favourites, then home (asked first).
void share(Walk& walk) {
    walk.stage("share");
    walk.seconds(0.5f);
    DecorationShareLayer* layer = walk.top<DecorationShareLayer>();
    if (!layer) {
        std::fprintf(stderr, "walk: no share scene\n");
        return;
    }
    // Eating first: once drunk, the drink-again button covers the cup.
    const Vec2 centre = Director::getInstance()->getWinSize() / 2;
    walk.rub(centre + Vec2(-60, -40), 40);
    walk.rub(centre + Vec2(60, 60), 40);
    walk.seconds(3.0f);
    if (Sprite* straw = layer->getStrawSprite()) {
        const Rect mouth = DecorationShareLayer::strawMouth();
        walk.hold(straw->convertToWorldSpace(Vec2(mouth.getMidX(), mouth.getMidY())), 6.0f);
    }
    walk.seconds(0.5f);
    if (walk.top<DecorationShareLayer>() != layer) {
        std::fprintf(stderr, "walk: the share scene went away\n");
        return;
    }
    walk.stage("save favourite");
    walk.tapNode(layer->getFavoriteBtn(), "favourite button");
    walk.seconds(0.3f);
    walk.tapNode(layer->getFavoriteDialog() ? layer->getFavoriteDialog()->getOkButton() : nullptr, "favourite OK");
    walk.seconds(0.3f);
    walk.tapNode(layer->getHomeBtn(), "home button");
    walk.seconds(0.3f);
    walk.tapNode(layer->getDialog() ? layer->getDialog()->getYesButton() : nullptr, "home Yes");
}

void favourites(Walk& walk) {
    walk.stage("home again");
    walk.seconds(1.0f);
    HomeLayer* home = walk.top<HomeLayer>();
    walk.tapNode(home ? home->getFavoriteWallBtn() : nullptr, "favourites button");
    walk.stage("favourites wall");
    walk.seconds(1.0f);
    FavoriteLayer* wall = walk.top<FavoriteLayer>();
    VelGridView* grid = wall ? wall->getGridView() : nullptr;
    walk.tapNode(grid && !grid->getMenuItemsVector().empty() ? grid->getMenuItemsVector()[0] : nullptr,
                 "favourite drink");
    walk.seconds(1.0f);
    BigPictureLayer* big = nullptr;
    if (wall)
        for (Node* c : wall->getChildren())
            if (auto* b = dynamic_cast<BigPictureLayer*>(c)) big = b;
    walk.tapNode(big ? big->getChildByName("CloseBtn") : nullptr, "big picture close");
    walk.seconds(0.5f);
    walk.key(static_cast<int>(KeyCode::KEY_BACK));
    walk.stage("home again");
    walk.seconds(1.0f);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 640, height = 960;
    bool atlas = true;
    for (int i = 1; i < argc; ++i) {
        if (std::sscanf(argv[i], "--size=%dx%d", &width, &height) == 2) continue;
        if (std::string(argv[i]) == "--no-atlas") atlas = false;
        if (std::string(argv[i]) == "--breakdown") g_breakdown = true;
        if (std::string(argv[i]) == "--trace") g_trace = true;
        if (std::strncmp(argv[i], "--stop-after=", 13) == 0) g_stopAfter = argv[i] + 13;
    }
    frosttest::GameHarness::Options o;
    o.width = width;
    o.height = height;
    o.launch = false;
    frosttest::GameHarness game(o);
    // The favourites go to the run's own temporary storage, as on a device
    // with its own storage (without a host they would land in "/").
    frosttest::StandInHost host(game.dir().file(""));
    Director::getInstance()->getTextureCache()->setAtlasEnabled(atlas);
    // The GL baseline: a frame drawn, so the driver and its shader compiler are in.
    long baselineKiB = 0;
    benchmem::Snapshot baseline;
    {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(10, 20, 30, 255)));
        Director::getInstance()->runWithScene(scene);
        game.frame();
        game.frame();
        AutoreleasePool::current()->clear();
        baselineKiB = statusKiB("VmRSS");
        baseline = benchmem::snapshot();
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
    juice(walk);
    miniGame(walk);
    decoration(walk);
    share(walk);
    favourites(walk);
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
            it->second.endKiB = std::max(it->second.endKiB, s.endKiB);
            it->second.textureBytes = std::max(it->second.textureBytes, s.textureBytes);
            it->second.calls.insert(it->second.calls.end(), s.calls.begin(), s.calls.end());
        }
    }
    std::printf(
        "stages at %dx%d%s: most draw calls in a frame; memory above the GL baseline (%.1f MiB): the peak so far "
        "and at the stage's end; the texture cache's pixels at its end\n",
        width, height, atlas ? "" : ", no atlas", baselineKiB / 1024.0);
    std::printf("%-20s %10s %8s %10s %8s %10s %8s %8s\n", "stage", "most calls", "median", "quads", "frames",
                "peak MiB", "end MiB", "tex MiB");
    unsigned worst = 0;
    long peak = 0;
    for (const auto& name : order) {
        const Stage& s = merged[name];
        std::vector<unsigned> calls = s.calls;
        std::sort(calls.begin(), calls.end());
        const unsigned median = calls.empty() ? 0 : calls[calls.size() / 2];
        std::printf("%-20s %10u %8u %10u %8d %10.1f %8.1f %8.1f\n", name.c_str(), s.maxCalls, median, s.maxQuads,
                    s.frames, (s.peakKiB - baselineKiB) / 1024.0, (s.endKiB - baselineKiB) / 1024.0,
                    s.textureBytes / 1048576.0);
        worst = std::max(worst, s.maxCalls);
        peak = std::max(peak, s.peakKiB);
    }
    if (g_breakdown) {
        std::printf("at each stage's end, above the baseline (each time it ended):\n");
        for (const Stage& s : walk.stages()) {
            benchmem::print(s.name.c_str(), s.memory, baseline);
            std::printf(
                "  %-18s GL textures %.1f MiB, of which %zu atlas pages %.1f; the cache's pictures %.1f; depth / "
                "stencil %.1f; picture writer %.1f MiB\n",
                "", s.glTextureBytes / 1048576.0, s.atlasPages,
                s.atlasPages * TextureAtlas::kPageSize * TextureAtlas::kPageSize * 4 / 1048576.0,
                s.textureBytes / 1048576.0, s.depthStencilBytes / 1048576.0, s.writerBytes / 1048576.0);
        }
    }
    std::printf("most: %u draw calls; the game's own memory at its peak: %.1f MiB (peak %.1f - baseline %.1f MiB)\n",
                worst, (peak - baselineKiB) / 1024.0, peak / 1024.0, baselineKiB / 1024.0);
    return 0;
}
