#pragma once
// A cheerful stand-in scene: a sky-blue background with a slushy cup drawn
// from coloured blocks and the game's name. Shown for any scene that has not
// been written yet (the scene controller passes which one it stands for).
// Until the juice scene leads there, it also offers the coin mini-game
// through a big button ("MiniGameBtn") once that scene is registered.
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
    std::string standsFor;
};
