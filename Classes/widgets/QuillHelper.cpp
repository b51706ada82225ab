/*
 * Builds control buttons from two picture names. getButton measures the normal picture and sets up
 * the backgrounds for the states; getClickButton calls it and adds the name and the click handler.
 */
#include "QuillHelper.h"

#include "2d/Sprite.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "ui/ControlButton.h"
#include "ui/Scale9Sprite.h"

using namespace engine;

ControlButton* QuillHelper::getButton(const std::string& normalImage, const std::string& selectedImage) {
    // Measured from a plain sprite: the button is as large as its picture.
    Size size;
    if (Sprite* measure = Sprite::create(normalImage)) size = measure->getContentSize();
    else if (firstReportAbout(FileUtils::getInstance()->fullPathForFilename(normalImage)))
        logWithTag(LogLevel::Warning, "QuillHelper", "button picture %s is missing", normalImage.c_str());

    Scale9Sprite* normal = Scale9Sprite::create(normalImage);
    // A missing picture is replaced by an empty background, so that the button can still be made.
    if (!normal) normal = Scale9Sprite::create();
    ControlButton* button = ControlButton::create(normal);

    if (Scale9Sprite* pressed = Scale9Sprite::create(selectedImage)) {
        pressed->setColor(Color3B::GRAY);  // the tint of every pressed button
        button->setBackgroundSpriteForState(pressed, Control::State::HIGH_LIGHTED);
    }
    // The disabled state uses the selected picture too, but in a sprite of its own and without the
    // grey tint.
    if (Scale9Sprite* disabled = Scale9Sprite::create(selectedImage))
        button->setBackgroundSpriteForState(disabled, Control::State::DISABLED);

    // When the normal picture is missing, `size` still has its default value here.
    button->setPreferredSize(size);
    return button;
}

ControlButton* QuillHelper::getClickButton(const std::string& normalImage, const std::string& selectedImage,
                                           const std::string& name, const void* owner, const ClickHandler& onClick) {
    ControlButton* button = getButton(normalImage, selectedImage);
    button->setZoomOnTouchDown(false);
    button->setName(name);
    // The handler is captured by copy because `onClick` is only a reference to the caller's
    // object, while clicks come long after this call has returned.
    button->addTargetWithActionForControlEvents(
        owner, [onClick](Ref* sender, Control::EventType event) { onClick(sender, static_cast<int>(event)); },
        Control::EventType::TOUCH_UP_INSIDE);
    return button;
}
