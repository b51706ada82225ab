#pragma once
// The chosen cup and lid as the scenes after the choosing show them: the two
// pictures (behind and front) of each as sprites of their own, so the slush,
// a straw or toppings can be put between them at the z-orders a scene needs.
namespace engine {
class Sprite;
}

class ChosenDrink {
public:
    struct Layers {
        engine::Sprite* behind = nullptr;  // new, autoreleased; null when missing
        engine::Sprite* front = nullptr;
    };

    ChosenDrink() = delete;
    // The layers of the cup (or lid) the scene controller holds as chosen; a
    // chosen index outside the catalogue gives none, with a log line.
    static Layers cup();
    static Layers lid();
};
