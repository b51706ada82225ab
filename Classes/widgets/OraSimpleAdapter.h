#pragma once
// The adapter of the game's icon lists: three parallel lists of sprites
// (normal, pressed, disabled) become image menu items. The pressed and
// disabled lists are empty or as long as the normal one. Every item is
// taken to be as large as the first normal sprite.
#include <vector>

#include "widgets/VelAdapter.h"

namespace engine {
class Sprite;
}

class OraSimpleAdapter : public VelAdapter {
public:
    using Sprites = std::vector<engine::Sprite*>;

    static OraSimpleAdapter* create(const Sprites& normal, const Sprites& selected, const Sprites& disabled);
    ~OraSimpleAdapter() override;

    int getCount() override;
    bool isEmpty() override;
    float getItemWidth() override;
    float getItemHeight() override;
    engine::MenuItem* getView(int index, engine::MenuItem* recycled, engine::Node* parent) override;

    // Replaces the normal sprites only; the owner refreshes the grid after.
    void setData(const Sprites& normal);
    // Scale of the items made from the next layout on.
    void setScaleValue(float value) { scale = value; }
    float getScaleValue() const { return scale; }

protected:
    ENGINE_CREATE_ACCESS;
    OraSimpleAdapter() = default;
    bool init(const Sprites& normal, const Sprites& selected, const Sprites& disabled);

private:
    static void retainAll(Sprites& into, const Sprites& from);
    static void releaseAll(Sprites& sprites);
    // A sprite of `list` for `index`, or null when the list is empty or short.
    static engine::Sprite* at(const Sprites& list, int index);

    Sprites normalSprites;
    Sprites selectedSprites;
    Sprites disabledSprites;
    float scale = 1.0f;
};
