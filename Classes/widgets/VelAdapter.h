#pragma once
// What a grid view shows: how many items, how large one item is as displayed,
// and a new menu item for each position. The grid sets the item's callback,
// anchor, position and index itself and adds it to its menu.
#include "base/Ref.h"

namespace engine {
class MenuItem;
class Node;
}  // namespace engine

class VelAdapter : public engine::Ref {
public:
    ~VelAdapter() override = default;

    virtual int getCount() = 0;
    virtual bool isEmpty() = 0;
    // Size of one item after scaling; the grid's content size is built from it.
    virtual float getItemWidth() = 0;
    virtual float getItemHeight() = 0;
    // Never null for 0 <= index < getCount(). The grid passes no recycled item
    // and its menu as parent; the item comes back unattached.
    virtual engine::MenuItem* getView(int index, engine::MenuItem* recycled, engine::Node* parent) = 0;
};
