#pragma once
// A cheerful stand-in scene: a sky-blue background with a slushy cup drawn
// from coloured blocks and the game's name. Shown for any scene that has not
// been written yet (the scene controller passes which one it stands for).
// Until the juice scene leads there, a stand-in on the road of the drink also
// offers the coin mini-game through a big button ("MiniGameBtn") once that
// scene is registered. Every stand-in but the first scene has a way back
// ("BackBtn" and the back key): a pushed one pops, the others go home.
#include <string>

#include "2d/Scene.h"

class PlaceholderLayer : public engine::Layer {
public:
    static engine::Scene* createScene(const std::string& standsFor = "first");
    static PlaceholderLayer* create(const std::string& standsFor = "first");
    bool init() override;

    const std::string& getStandsFor() const { return standsFor; }

private:
    void addCup();
    void addTitle();
    void addMiniGameButton();
    void addWayBack();
    // Stands for a scene that is pushed over another (favourites, share).
    bool standsForPushedScene() const;
    void goBack();
    std::string standsFor;
};
