#pragma once
// The widget button: a normal, a pressed and a disabled picture (pressed
// and disabled fall back to the normal one), touch events through the
// widget callback, and an optional zoom of the picture while pressed.
#include <string>

#include "ui/Widget.h"

namespace engine {

class Sprite;

namespace ui {

class Button : public Widget {
public:
    static constexpr float kPressedZoom = 0.1f;  // the picture grows by this fraction

    static Button* create();
    // Null, with a log line naming the file, when a picture cannot be loaded.
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disabledImage = "");
    bool init() override;
    bool init(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage);

    // Each returns false (keeping the old picture) when the file cannot be loaded.
    bool loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled);
    bool loadTextureNormal(const std::string& file);
    bool loadTexturePressed(const std::string& file);
    bool loadTextureDisabled(const std::string& file);

    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // The picture on screen for the current state.
    Sprite* getShownRenderer() const;
    Sprite* getNormalRenderer() const { return _normal; }
    Sprite* getPressedRenderer() const { return _pressed; }
    Sprite* getDisabledRenderer() const { return _disabled; }

protected:
    void onLooksChanged() override;
    bool loadInto(Sprite*& slot, const std::string& file, bool required);

    Sprite* _normal = nullptr;  // children
    Sprite* _pressed = nullptr;
    Sprite* _disabled = nullptr;
    bool _pressedActionEnabled = false;
    float _zoomScale = kPressedZoom;
};

}  // namespace ui
}  // namespace engine
