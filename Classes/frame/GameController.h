#pragma once
// The one place that changes scenes, and the holder of the player's choices
// while a drink is built. Replacing the running scene always fades through
// black for 0.3 s, and the scene coming in is built in the black, once the
// one it replaces has gone; pushing and popping have no transition. The coin
// balance lives only in the persisted store ("coincount").
//
// Scene layers register how their scene is made (registerSceneFactory), so
// the controller does not depend on every scene; a scene with no factory yet
// is shown as the placeholder scene, with a log line.
#include <functional>
#include <map>
#include <string>

namespace engine {
class Scene;
}

enum class SceneId {
    Loading,
    Home,
    Favorite,
    SelectCup,
    SelectCupLid,
    CollectJuice,
    MiniGame,
    Decoration,
    DecorationShare,
};

class GameController {
public:
    using SceneFactory = std::function<engine::Scene*()>;
    static constexpr float kFadeDuration = 0.3f;

    static GameController* getInstance();

    // --- The drink being built (memory only) ------------------------------
    void setCupSelectedIndex(int index) { cupSelectedIndex = index; }
    int getCupSelectedIndex() const { return cupSelectedIndex; }
    void setCupLidSelectedIndex(int index) { cupLidSelectedIndex = index; }
    int getCupLidSelectedIndex() const { return cupLidSelectedIndex; }
    void setDecStrawFilePath(const std::string& path) { decStrawFilePath = path; }
    std::string getDecStrawFilePath() const { return decStrawFilePath; }
    void setDecBgFilePath(const std::string& path) { decBgFilePath = path; }
    std::string getDecBgFilePath() const { return decBgFilePath; }

    // --- Coins (persisted, flushed at once) -------------------------------
    int getCoinsCount() const;
    void setCoinsCount(int coins);

    // --- Scene changes -----------------------------------------------------
    // Replace with a fade. Going home from a pushed mini-game also drops the
    // scene that pushed it and clears isMiniGamePushed, so only home remains.
    void enterHomeScene();
    void enterFavoriteScene();                   // push
    void returnHomeScene();                      // pop
    void enterSelectCupScene();                  // replace, fade
    void enterSelectCupLidScene();               // replace, fade
    void enterCollectJuiceScene();               // replace, fade
    void enterMiNiGameScene();                   // replace, fade
    void pushToGameScene();                      // push
    void popToPreviousScene();                   // pop
    void enterDecorationScene();                 // replace, fade
    void enterDecorationShareScene();            // push
    void returnDecorationSceneFromShareScene();  // pop

    // --- Scene registry ----------------------------------------------------
    void registerSceneFactory(SceneId id, SceneFactory factory);
    bool hasSceneFactory(SceneId id) const;
    // A fresh scene for `id`: the registered factory's, else the placeholder.
    engine::Scene* createScene(SceneId id) const;
    static const char* sceneName(SceneId id);

    // Set by the scenes that push the mini-game to earn coins; the mini-game's
    // next pops back while it is set.
    bool isMiniGamePushed = false;

private:
    GameController() = default;
    void replaceWithFade(SceneId id);
    void push(SceneId id);
    void pop();

    int cupSelectedIndex = 0;
    int cupLidSelectedIndex = 0;
    std::string decStrawFilePath;
    std::string decBgFilePath;
    std::map<SceneId, SceneFactory> factories;
};
