#pragma once
// A sprite menu item made from picture files.
#include <string>

#include "ui/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // An item without pictures yet (set them with setNormalImageFile & co.).
    static MenuItemImage* create();
    // Null, with a log line naming the file, when a picture cannot be loaded.
    // Empty names for the selected or disabled picture mean "none".
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const MenuCallback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const MenuCallback& callback = nullptr);
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const MenuCallback& callback);

    // Replace one look by a picture file; false (and a log line) when it cannot be loaded.
    bool setNormalImageFile(const std::string& file);
    bool setSelectedImageFile(const std::string& file);
    bool setDisabledImageFile(const std::string& file);
};

}  // namespace engine
