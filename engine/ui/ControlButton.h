#pragma once
// A push button: a stretchable background per state (normal, highlighted
// while a finger is on it, disabled, selected; a state without its own
// background shows the normal one), an optional title node in the middle,
// and a small zoom while pressed. Targets registered for TOUCH_UP_INSIDE
// are the button's clicks.
#include <map>

#include "ui/Control.h"

namespace engine {

class Scale9Sprite;

class ControlButton : public Control {
public:
    static constexpr float kDefaultZoom = 1.1f;

    static ControlButton* create();
    static ControlButton* create(Scale9Sprite* background);
    // `title` is any node (usually a Label) shown centred over the background.
    static ControlButton* create(Node* title, Scale9Sprite* background);
    ~ControlButton() override;
    bool init() override;
    bool initWithTitleAndBackground(Node* title, Scale9Sprite* background);

    void setBackgroundSpriteForState(Scale9Sprite* sprite, State state);
    Scale9Sprite* getBackgroundSpriteForState(State state) const;
    // The background shown for the current state.
    Scale9Sprite* getBackgroundSprite() const { return _shownBackground; }

    // Size of the button; every background is stretched to it. Zero means
    // "as large as the normal background's picture".
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return _preferredSize; }

    void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    float getScaleRatio() const { return _scaleRatio; }

    void setTitleLabel(Node* title);
    Node* getTitleLabel() const { return _titleLabel; }
    // True from an accepted touch-down until the touch ends.
    bool isPushed() const { return _pushed; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void setHighlighted(bool highlighted) override;
    void onExit() override;

protected:
    void needsLayout() override;
    void zoom(bool in);

    std::map<State, Scale9Sprite*> _backgrounds;  // children, retained here as well
    Scale9Sprite* _shownBackground = nullptr;
    Node* _titleLabel = nullptr;  // child
    Size _preferredSize;
    bool _zoomOnTouchDown = true;
    float _scaleRatio = kDefaultZoom;
    float _restScaleX = 1, _restScaleY = 1;  // scale before the press zoom
    bool _zoomed = false;
    bool _pushed = false;
};

}  // namespace engine
