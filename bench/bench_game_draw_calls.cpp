// Draw calls per frame along the whole road of a drink, on the content pack,
// headless, every frame drawn: loading, home and its exit dialog, the cup and
// lid choices, the juice scene (the pager of 19 machines, pouring), the
// mini-game, decoration with 40 items, the share scene while drinking and
// eating, Previous back to the decoration and Next again, a dozen saves to the favourites wall, the wall with them, its
// big picture and its delete question, and the back key's dialog over every scene on the way. Each frame counts towards
// the scene it drew: the root layer's name, "fade A > B" while a fade runs (it draws the scene leaving, then the one
// coming) and "+ dialog" while a dialog is open. Printed per scene: the most and the median draw calls of its frames
// and the most atlas pages alive in them, and with --lists the draw list of its worst frame (which textures alternate).
// --pace=S adds the decoration's items one every S seconds (0.3 by default, a child's pace; 0.1 a quick one, so up to
// ten new items show their boxes at once). Options: --size=WxH, --lists, --no-atlas, --pace=S.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "2d/Transition.h"
#include "engine.h"
#include "frame/GameController.h"
#include "scenes/DecorationLayer.h"
#include "scenes/GameLayer.h"
#include "support/GameHarness.h"
#include "widgets/Dialog.h"

using namespace engine;

namespace {

struct Stage {
    std::vector<unsigned> calls;  // per frame
    unsigned maxQuads = 0;
    size_t maxPages = 0;
    std::string worstList;
};

std::string layerName(Scene* scene) {
    if (!scene || scene->getChildren().empty()) return "(none)";
    const std::string& n = scene->getChildren().front()->getName();
    return n.empty() ? "(unnamed)" : n;
}

bool hasOpenDialog(Node* node) {
    if (!node->isVisible()) return false;
    if (dynamic_cast<Dialog*>(node)) return true;
    for (Node* c : node->getChildren())
        if (hasOpenDialog(c)) return true;
    return false;
}

// The visible node of that name drawn last (in front), as a player sees it.
void findVisible(Node* node, const std::string& name, Node*& found) {
    if (!node->isVisible()) return;
    if (node->getName() == name) found = node;
    for (Node* c : node->getChildren()) findVisible(c, name, found);
}

class Road {
public:
    explicit Road(frosttest::GameHarness& game) : _game(game) {}

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    // Taps, drags and holds at design points of the 640 x 960 canvas.
    void tap(float x, float y) {
        press(x, y);
        release(x, y);
    }
    void press(float x, float y) {
        _game.headless().press(_game.adaptedPoint(Vec2(x, y)));
        frame();
    }
    void release(float x, float y) {
        _game.headless().release(_game.adaptedPoint(Vec2(x, y)));
        frame();
    }
    void drag(float x0, float y0, float x1, float y1, float s) {
        press(x0, y0);
        const int n = std::max(1, static_cast<int>(s * 60));
        for (int i = 1; i <= n; ++i) {
            const float t = static_cast<float>(i) / n;
            _game.headless().move(_game.adaptedPoint(Vec2(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)));
            frame();
        }
        release(x1, y1);
    }
    void hold(float x, float y, float s) {
        press(x, y);
        seconds(s);
        release(x, y);
    }
    // A tap on the centre of the visible node of that name.
    void tapNode(const std::string& name) {
        Node* n = nullptr;
        if (Scene* running = _game.runningScene()) findVisible(running, name, n);
        if (!n || !n->getParent()) {
            std::fprintf(stderr, "road: no node %s\n", name.c_str());
            frame();
            return;
        }
        // The middle of what the node shows: its position is only its anchor,
        // which sits on the corner of some nodes.
        const Size size = n->getContentSize();
        tapAt(n->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    }
    // A tap on the first of name0, name1, ... whose middle is on the frame
    // (a scrolled list has some of its cells off it).
    void tapFirstOnScreen(const std::string& prefix, int count) {
        const Size shown = Director::getInstance()->getWinSize();
        for (int i = 0; i < count; ++i) {
            Node* n = nullptr;
            if (Scene* running = _game.runningScene()) findVisible(running, prefix + std::to_string(i), n);
            if (!n) continue;
            const Size size = n->getContentSize();
            const Vec2 at = n->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
            if (at.x < 0 || at.y < 0 || at.x > shown.width || at.y > shown.height) continue;
            tapAt(at);
            return;
        }
        std::fprintf(stderr, "road: no %s on the frame\n", prefix.c_str());
        frame();
    }
    // A finger down and up at a world point, a frame each.
    void tapAt(const Vec2& at) {
        _game.headless().press(at);
        frame();
        _game.headless().release(at);
        frame();
    }
    void key(int code) {
        _game.key(code);
        frame();
    }
    // The back key's dialog: shown for a while, then No.
    void backDialog() {
        key(static_cast<int>(KeyCode::KEY_BACK));
        seconds(0.6f);
        tapNode("BtnNo");
        seconds(0.3f);
    }
    // Taps every raised nail of the mini-game for `s` seconds.
    void hitNails(float s) {
        const int end = _frame + static_cast<int>(s * 60);
        while (_frame < end) {
            auto* layer = dynamic_cast<GameLayer*>(frosttest::rootLayer(_game.runningScene()));
            Node* nail = nullptr;
            for (int i = 0; layer && i < GameLayer::kHoleCount && !nail; ++i)
                if (Node* n = layer->getRaisedNail(i); n && n->isVisible() && n->getName() == "RaisedNail") nail = n;
            if (!nail) {
                frame();
                continue;
            }
            tapAt(nail->getParent()->convertToWorldSpace(nail->getPosition()));
        }
    }
    // A label for the frames that follow (the scene's name is added).
    void label(const std::string& l) { _label = l; }

    const std::map<std::string, Stage>& stages() const { return _stages; }
    const std::vector<std::string>& order() const { return _order; }

private:
    std::string stageName() const {
        Scene* running = Director::getInstance()->getRunningScene();
        if (auto* fade = dynamic_cast<TransitionScene*>(running))
            return "fade " + layerName(fade->getOutScene()) + " > " + layerName(fade->getInScene());
        std::string name = layerName(running);
        if (!_label.empty()) name += " " + _label;
        if (running && hasOpenDialog(running)) name += " + dialog";
        return name;
    }
    void frame() {
        _game.frame();
        ++_frame;
        Renderer* r = Director::getInstance()->getRenderer();
        const std::string name = stageName();
        auto [it, fresh] = _stages.try_emplace(name);
        if (fresh) _order.push_back(name);
        Stage& s = it->second;
        const unsigned calls = r->getDrawCalls();
        if (s.calls.empty() || calls > *std::max_element(s.calls.begin(), s.calls.end()))
            s.worstList = r->describeDrawList();
        s.calls.push_back(calls);
        s.maxQuads = std::max(s.maxQuads, r->getDrawnQuads());
        s.maxPages = std::max(s.maxPages, Director::getInstance()->getTextureCache()->getAtlas().getPageCount());
    }

    frosttest::GameHarness& _game;
    std::map<std::string, Stage> _stages;
    std::vector<std::string> _order;
    std::string _label;
    int _frame = 0;
};

// Forty items added one every `pace` seconds, each at its own place and turn
// (a new item shows its box and buttons for a second).
void decorateWith40Items(frosttest::GameHarness& game, Road& road, float pace) {
    auto* layer = dynamic_cast<DecorationLayer*>(frosttest::rootLayer(game.runningScene()));
    if (!layer) {
        std::fprintf(stderr, "road: no decoration scene\n");
        return;
    }
    for (int i = 0; i < 40; ++i) {
        const int category = i % 3;  // sprinkles, fruit, stickers
        layer->categoryDetailClicked(category, nullptr, i % 19);
        Layer* into = category == 2 ? layer->getStickerLayer() : layer->getFoodLayer();
        if (into->getChildren().empty()) continue;
        Node* item = into->getChildren().back();
        item->setPosition(item->getPosition() +
                          Vec2(static_cast<float>((i * 37) % 300 - 150), static_cast<float>((i * 53) % 400 - 200)));
        item->setRotation(static_cast<float>(i * 23 % 360));
        road.seconds(pace);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int width = 640, height = 960;
    bool lists = false, atlas = true;
    float pace = 0.3f;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (std::sscanf(argv[i], "--size=%dx%d", &width, &height) == 2) continue;
        if (std::sscanf(argv[i], "--pace=%f", &pace) == 1) continue;
        if (a == "--lists") lists = true;
        else if (a == "--no-atlas") atlas = false;
    }
    frosttest::GameHarness::Options o;
    o.width = width;
    o.height = height;
    o.launch = false;
    frosttest::GameHarness game(o);
    Director::getInstance()->getTextureCache()->setAtlasEnabled(atlas);
    Director::getInstance()->getRenderer()->setDrawListRecording(true);
    game.launch();
    srand48(7);

    Road road(game);
    road.seconds(5.0f);  // loading, home
    road.backDialog();
    road.tapNode("FavoriteWallBtn");  // the empty wall
    road.seconds(0.8f);
    road.key(static_cast<int>(KeyCode::KEY_BACK));
    road.seconds(0.8f);
    road.tapNode("PlayBtn");
    road.seconds(1.0f);
    road.tapNode("cupItem3");
    road.seconds(1.0f);
    road.backDialog();
    road.tapNode("NextBtn");
    road.seconds(1.0f);
    road.tapNode("lidItem2");
    road.seconds(1.0f);
    road.backDialog();
    road.tapNode("NextBtn");
    road.seconds(8.5f);  // the machines slide back to the first one
    road.backDialog();
    road.drag(500, 700, 200, 700, 0.4f);  // the pager moves on
    road.seconds(1.0f);
    road.label("pouring");
    road.tap(320, 700);  // the centred machine pours
    road.seconds(1.2f);
    road.tap(320, 700);  // stop, on to another flavour
    road.label("");
    road.drag(200, 700, 500, 700, 0.4f);
    road.seconds(1.0f);
    road.label("pouring");
    road.tap(320, 700);
    road.seconds(2.5f);
    road.label("");
    road.tapNode("NextBtn");  // the finishing show
    road.seconds(5.5f);
    GameController::getInstance()->setCoinsCount(25);
    road.tapNode("NextBtn");
    road.seconds(5.5f);       // the mini-game's intro
    road.tapNode("Hammer2");  // a paid tool
    road.hitNails(6.0f);
    road.backDialog();
    road.tapNode("PauseBtn");
    road.seconds(0.5f);
    road.tapNode("ResumeBtn");
    road.hitNails(40.0f);  // until the game ends
    road.seconds(2.0f);
    road.tapNode("NextBtn");
    road.seconds(2.5f);
    road.backDialog();
    road.label("adding items");
    decorateWith40Items(game, road, std::max(pace, 1.0f / 60));
    road.label("40 items");
    road.seconds(1.2f);
    road.drag(363, 400, 300, 330, 0.4f);  // the newest item moved: its box and buttons show
    road.seconds(1.5f);                   // the idle look
    road.tapNode("NextBtn");
    road.label("");
    road.seconds(0.8f);
    road.backDialog();
    road.label("drinking");
    road.hold(356, 716, 1.5f);
    road.label("eating");
    road.drag(250, 330, 480, 330, 0.4f);
    road.drag(480, 300, 250, 300, 0.4f);
    road.drag(250, 270, 480, 270, 0.4f);
    road.seconds(2.6f);
    road.label("");
    // Back to decorating (its pictures come back from under the share
    // scene) and on again.
    road.tapNode("PreviousBtn");
    road.label("back from share");
    road.seconds(1.0f);
    road.label("");
    road.tapNode("NextBtn");
    road.seconds(0.8f);
    for (int i = 0; i < 12; ++i) {
        road.tapNode("FavoriteBtn");
        road.seconds(0.3f);
        road.tapNode("BtnOk");
        road.seconds(0.2f);
    }
    road.tapNode("HomeBtn");
    road.seconds(0.4f);
    road.tapNode("BtnYes");
    road.seconds(1.0f);
    road.tapNode("FavoriteWallBtn");
    road.label("12 pictures");
    road.seconds(1.0f);
    road.drag(320, 700, 320, 250, 0.5f);  // scrolled down and back
    road.seconds(1.0f);
    road.drag(320, 250, 320, 700, 0.5f);
    road.seconds(1.0f);
    road.tapFirstOnScreen("Favorite", 12);
    road.seconds(0.5f);
    road.tapNode("CloseBtn");
    road.seconds(0.4f);
    road.tapNode("EditBtn");
    road.seconds(0.4f);
    road.tapNode("DeleteMark1");
    road.seconds(0.6f);
    road.tapNode("BtnNo");
    road.seconds(0.4f);
    road.label("");
    road.key(static_cast<int>(KeyCode::KEY_BACK));
    road.seconds(1.0f);

    std::printf("draw calls per frame along the road at %dx%d%s, decoration items every %.2f s\n", width, height,
                atlas ? "" : ", no atlas", static_cast<double>(pace));
    std::printf("%-52s %6s %7s %6s %7s %6s\n", "scene", "most", "median", "quads", "frames", "pages");
    unsigned worst = 0;
    size_t mostPages = 0;
    std::string worstName;
    for (const std::string& name : road.order()) {
        const Stage& s = road.stages().at(name);
        std::vector<unsigned> calls = s.calls;
        std::sort(calls.begin(), calls.end());
        const unsigned most = calls.back(), median = calls[calls.size() / 2];
        std::printf("%-52s %6u %7u %6u %7zu %6zu\n", name.c_str(), most, median, s.maxQuads, calls.size(), s.maxPages);
        mostPages = std::max(mostPages, s.maxPages);
        if (most > worst) {
            worst = most;
            worstName = name;
        }
    }
    std::printf("most: %u draw calls (%s); atlas pages: at most %zu at once (%.0f MiB), %zu at the end\n", worst,
                worstName.c_str(), mostPages,
                static_cast<double>(mostPages) * TextureAtlas::kPageSize * TextureAtlas::kPageSize * 4 / (1 << 20),
                Director::getInstance()->getTextureCache()->getAtlas().getPageCount());
    if (lists)
        for (const std::string& name : road.order())
            std::printf("\nworst frame of %s:\n%s", name.c_str(), road.stages().at(name).worstList.c_str());
    return 0;
}
