/*
 * Loads picture files into sprites and hands them to the sprite item as its looks. The file names
 * go through loadLook, which tells a look that is not wanted (success with a null sprite) from one
 * that failed to load. Creation stops at the first failure, and the setters touch the current look
 * only after loading has succeeded.
 */
#include "ui/MenuItemImage.h"

#include "2d/Sprite.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
// An empty name means no picture; a name that does not load is an error.
bool loadLook(const std::string& file, Sprite*& out) {
    out = nullptr;
    if (file.empty()) return true;
    out = Sprite::create(file);
    if (!out && firstReportAbout(FileUtils::getInstance()->fullPathForFilename(file)))
        logWithTag(LogLevel::Warning, "menu", "MenuItemImage: cannot load %s", file.c_str());
    return out != nullptr;
}
}  // namespace

MenuItemImage* MenuItemImage::create() {
    // Goes straight to the sprite initialiser, because initWithNormalImage refuses an empty normal
    // name.
    return createAutoreleased<MenuItemImage>(
        [&](MenuItemImage* item) { return item->initWithNormalSprite(nullptr, nullptr, nullptr, nullptr); });
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const MenuCallback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const MenuCallback& callback) {
    return createAutoreleased<MenuItemImage>([&](MenuItemImage* item) {
        return item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
    });
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const MenuCallback& callback) {
    Sprite *normal = nullptr, *selected = nullptr, *disabled = nullptr;
    // loadLook would accept an empty name as "no picture", so the required normal picture is
    // checked here.
    if (normalImage.empty()) {
        logWithTag(LogLevel::Warning, "menu", "MenuItemImage: no normal picture given");
        return false;
    }
    // All three are loaded before the item is set up, so a failure leaves no half-dressed item.
    // The first failure also keeps the remaining files from being tried.
    if (!loadLook(normalImage, normal) || !loadLook(selectedImage, selected) || !loadLook(disabledImage, disabled))
        return false;
    return initWithNormalSprite(normal, selected, disabled, callback);
}

bool MenuItemImage::setNormalImageFile(const std::string& file) {
    Sprite* s = nullptr;
    // A null sprite is refused here even after a successful load: an empty name must not take away
    // the picture that gives the item its size.
    if (!loadLook(file, s) || !s) return false;
    setNormalImage(s);
    return true;
}

bool MenuItemImage::setSelectedImageFile(const std::string& file) {
    // An empty name succeeds with a null sprite, which removes the selected look and brings back
    // the normal one.
    Sprite* s = nullptr;
    if (!loadLook(file, s)) return false;
    setSelectedImage(s);
    return true;
}

bool MenuItemImage::setDisabledImageFile(const std::string& file) {
    Sprite* s = nullptr;
    if (!loadLook(file, s)) return false;
    setDisabledImage(s);
    return true;
}

}  // namespace engine
