/*
 * Turns three parallel sprite lists into menu items for a grid that asks for them by index. The
 * adapter retains the sprites in its lists from init or setData until they are replaced or it is
 * destroyed, so they outlive the items that show them. getView takes the sprites for one index out
 * of any earlier item, wraps them in a new one and applies the current scale, which the item size
 * methods use as well.
 */
#include "widgets/OraSimpleAdapter.h"

#include "2d/Sprite.h"
#include "base/Log.h"
#include "ui/MenuItemSprite.h"

using namespace engine;

OraSimpleAdapter* OraSimpleAdapter::create(const Sprites& normal, const Sprites& selected, const Sprites& disabled) {
    return createAutoreleased<OraSimpleAdapter>(
        [&](OraSimpleAdapter* adapter) { return adapter->init(normal, selected, disabled); });
}

bool OraSimpleAdapter::init(const Sprites& normal, const Sprites& selected, const Sprites& disabled) {
    retainAll(normalSprites, normal);
    retainAll(selectedSprites, selected);
    retainAll(disabledSprites, disabled);
    return true;
}

OraSimpleAdapter::~OraSimpleAdapter() {
    releaseAll(normalSprites);
    releaseAll(selectedSprites);
    releaseAll(disabledSprites);
}

// Retains the new sprites before releasing the old ones: a sprite in both lists, held by nothing
// else, would otherwise be freed in between. Null entries are kept so that indices still match
// across the lists.
void OraSimpleAdapter::retainAll(Sprites& into, const Sprites& from) {
    for (Sprite* s : from)
        if (s) s->retain();
    releaseAll(into);
    into = from;
}

void OraSimpleAdapter::releaseAll(Sprites& sprites) {
    for (Sprite* s : sprites)
        if (s) s->release();
    sprites.clear();
}

void OraSimpleAdapter::setData(const Sprites& normal) { retainAll(normalSprites, normal); }

int OraSimpleAdapter::getCount() { return static_cast<int>(normalSprites.size()); }

bool OraSimpleAdapter::isEmpty() { return normalSprites.empty(); }

float OraSimpleAdapter::getItemWidth() {
    if (normalSprites.empty() || !normalSprites[0]) return 0;
    // Scaled like the items themselves: a first sprite 100 wide at scale 0.5 gives 50.
    return normalSprites[0]->getContentSize().width * scale;
}

float OraSimpleAdapter::getItemHeight() {
    if (normalSprites.empty() || !normalSprites[0]) return 0;
    return normalSprites[0]->getContentSize().height * scale;
}

// Taking the sprite from its parent does not free it, since the list still holds a reference.
// Passing false leaves its actions in place.
Sprite* OraSimpleAdapter::at(const Sprites& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    Sprite* sprite = list[static_cast<size_t>(index)];
    // A sprite shown by an item of an earlier layout moves to the new item.
    if (sprite && sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    return sprite;
}

MenuItem* OraSimpleAdapter::getView(int index, MenuItem*, Node*) {
    Sprite* normal = at(normalSprites, index);
    if (!normal) {
        // The grid asks only below getCount(); a missing sprite still gets an
        // (empty) item so the layout keeps its positions.
        logWithTag(LogLevel::Warning, "OraSimpleAdapter", "no sprite for item %d", index);
        return MenuItemSprite::create(Sprite::create(), nullptr, nullptr);
    }
    // Empty or short pressed and disabled lists give null here, and the item is made without those
    // pictures.
    MenuItemSprite* item = MenuItemSprite::create(normal, at(selectedSprites, index), at(disabledSprites, index));
    if (!item) return nullptr;
    // The item carries the tag of its normal sprite, so a tag set on the sprite can be read from
    // the item.
    item->setTag(normal->getTag());
    item->setScale(scale);
    return item;
}
