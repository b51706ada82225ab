/*
 * Shows one of up to three child sprites, chosen from the enabled, bright and highlighted flags,
 * and can zoom the shown one while it is pressed. A successful load goes through loadInto and then
 * onLooksChanged, which centres, shows or hides, and scales all the sprites in one pass.
 */
#include "ui/Button.h"

#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {
namespace ui {

namespace {
// Lets onLooksChanged stop its own zoom without touching other actions on the sprite.
constexpr int kZoomActionTag = 0xB077;
constexpr float kZoomDuration = 0.05f;
}  // namespace

Button* Button::create() {
    return createAutoreleased<Button>([&](Button* b) { return b->init(); });
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disabledImage) {
    return createAutoreleased<Button>([&](Button* b) { return b->init(normalImage, selectedImage, disabledImage); });
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage) {
    if (!init()) return false;
    return loadTextures(normalImage, selectedImage, disabledImage);
}

bool Button::loadInto(Sprite*& slot, const std::string& file, bool required) {
    // An empty name is fine for an optional picture, but it leaves the slot as it was and does not
    // clear a picture loaded earlier.
    if (file.empty()) {
        if (required) logWithTag(LogLevel::Warning, "button", "Button: no normal picture given");
        return !required;
    }
    // The new sprite is made before the old one is removed, so a failed load changes nothing.
    Sprite* s = Sprite::create(file);
    if (!s) {
        if (firstReportAbout(FileUtils::getInstance()->fullPathForFilename(file)))
            logWithTag(LogLevel::Warning, "button", "Button: cannot load %s", file.c_str());
        return false;
    }
    if (slot) removeChild(slot, true);
    slot = s;
    addChild(s);
    return true;
}

bool Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled) {
    bool ok = loadTextureNormal(normal);
    // The load stands left of && so that it still runs after an earlier one failed.
    ok = loadTexturePressed(selected) && ok;
    ok = loadTextureDisabled(disabled) && ok;
    return ok;
}

bool Button::loadTextureNormal(const std::string& file) {
    if (!loadInto(_normal, file, true)) return false;
    // The size must be set before onLooksChanged, which computes the centre from it.
    setContentSize(_normal->getContentSize());
    onLooksChanged();
    return true;
}

bool Button::loadTexturePressed(const std::string& file) {
    if (!loadInto(_pressed, file, false)) return false;
    onLooksChanged();
    return true;
}

bool Button::loadTextureDisabled(const std::string& file) {
    if (!loadInto(_disabled, file, false)) return false;
    onLooksChanged();
    return true;
}

Sprite* Button::getShownRenderer() const {
    // Without a disabled picture a disabled button falls through to the normal one, even while
    // highlighted, since the pressed picture needs both _enabled and _bright.
    if ((!_enabled || !_bright) && _disabled) return _disabled;
    if (_highlighted && _pressed && _enabled && _bright) return _pressed;
    return _normal;
}

void Button::onLooksChanged() {
    Sprite* shown = getShownRenderer();
    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    for (Sprite* s : {_normal, _pressed, _disabled}) {
        if (!s) continue;
        s->setPosition(centre);
        s->setVisible(s == shown);
        if (s->getActionByTag(kZoomActionTag)) s->stopActionByTag(kZoomActionTag);
        const bool zoomed = s == shown && _pressedActionEnabled && _highlighted && _enabled && _bright;
        // With the default zoom of 0.1 the pressed sprite goes to 1.1; the others go back to 1.
        const float target = zoomed ? 1 + _zoomScale : 1;
        // Compared after the old zoom was stopped: a sprite halted at 1.04 gets a new action from
        // there, one already at its target gets none.
        if (s->getScaleX() != target || s->getScaleY() != target) {
            Action* a = ScaleTo::create(kZoomDuration, target);
            a->setTag(kZoomActionTag);
            s->runAction(a);
        }
    }
}

}  // namespace ui
}  // namespace engine
