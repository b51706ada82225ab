/*
 * Builds the menu item for each thumbnail the grid asks for: the picture fitted into a fixed cell,
 * a frame behind it and a hidden delete button on top. The button stores its index when it is
 * built and passes it to deleteCallback.
 */
#include "scenes/FavoriteAdapter.h"

#include <algorithm>
#include <string>

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "frame/DaxVisibleRect.h"
#include "frame/FavoriteManager.h"
#include "ui/Button.h"
#include "ui/MenuItemImage.h"

using namespace engine;

FavoriteAdapter* FavoriteAdapter::create(const std::vector<std::string>& thumbnailPaths) {
    return createAutoreleased<FavoriteAdapter>([&](FavoriteAdapter* adapter) {
        adapter->thumbPaths = thumbnailPaths;
        return true;
    });
}

// On a 640 x 960 screen with a scale of 0.3 a cell is 192 x 288.
float FavoriteAdapter::getItemWidth() {
    return DaxVisibleRect::getRealDesignSize().width * FavoriteManager::getInstance()->getThumbScale();
}

float FavoriteAdapter::getItemHeight() {
    return DaxVisibleRect::getRealDesignSize().height * FavoriteManager::getInstance()->getThumbScale();
}

MenuItem* FavoriteAdapter::getView(int index, MenuItem* recycled, Node*) {
    // A recycled cell is returned as it is, with the picture, name and index it was built with.
    if (recycled) return recycled;
    const Size cell(getItemWidth(), getItemHeight());
    const std::string& path = thumbPaths.at(size_t(index));
    MenuItemImage* item = MenuItemImage::create(path, "");
    if (!item) {
        // The wall drops unreadable thumbnails before it asks; keep the cell tappable anyway.
        logWithTag(LogLevel::Warning, "favorites", "no thumbnail %s, the cell shows only its frame", path.c_str());
        item = MenuItemImage::create();
    }
    // A thumbnail saved on a screen of another shape is fitted into the cell.
    Size shown = cell;
    if (Node* picture = item->getNormalImage()) {
        const Size size = picture->getContentSize();
        if (size.width > 0 && size.height > 0) {
            // The smaller ratio keeps the whole picture inside the cell. A 192 x 384 thumbnail in
            // a 192 x 288 cell gets min(1, 0.75), is shown at 144 x 288 and sits 24 points from
            // the left.
            const float scale = std::min(cell.width / size.width, cell.height / size.height);
            shown = Size(size.width * scale, size.height * scale);
            picture->setScale(scale);
            picture->setPosition((cell.width - shown.width) / 2, (cell.height - shown.height) / 2);
        }
    }
    item->setContentSize(cell);
    item->setName("Favorite" + std::to_string(index));  // scripts and tests find a cell by its place

    LayerColor* frame = LayerColor::create(Color4B(255, 255, 255, 255), shown.width + 2 * kFrameBorder,
                                           shown.height + 2 * kFrameBorder);
    // A layer ignores its anchor point by default, and the centring below needs it.
    frame->setIgnoreAnchorPointForPosition(false);
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
    frame->setPosition(cell.width / 2, cell.height / 2);
    item->addChild(frame, -1);

    ui::Button* mark = ui::Button::create("favorite/btn_close.png");
    if (mark) {
        mark->setAnchorPoint(Vec2(0.6f, 0.6f));
        // The corner of the shown picture, not of the cell: in the example above x is (192 + 144)
        // / 2 = 168.
        mark->setPosition(Vec2((cell.width + shown.width) / 2, (cell.height + shown.height) / 2));
        mark->setVisible(false);
        mark->setTag(kDeleteMarkTag);
        mark->setName("DeleteMark" + std::to_string(index));
        // The index itself is stored in the pointer, so there is nothing to free.
        mark->setUserData(reinterpret_cast<void*>(intptr_t(index)));
        mark->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
            if (type != ui::Widget::TouchEventType::ENDED) return;
            const int tapped = int(reinterpret_cast<intptr_t>(static_cast<Node*>(sender)->getUserData()));
            if (deleteCallback) deleteCallback(tapped);
        });
        item->addChild(mark, 1);
    }
    return item;
}
