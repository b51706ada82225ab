#pragma once
// The favourites wall's viewer: one saved drink at 0.8 of its size in a
// white frame, an e-mail button under it and a close button at its
// top-right corner, over a shade on the wall. Modal: it takes every touch
// while it is open.
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "base/Ref.h"

namespace engine {
class ControlButton;
class Sprite;
}  // namespace engine

class BigPictureLayer : public engine::Layer {
public:
    static constexpr float kPictureScale = 0.8f;
    static constexpr float kFrameBorder = 7.5f;

    // Null (with a log line) when the picture cannot be loaded.
    static BigPictureLayer* createLayerWithPicPath(const std::string& path);
    virtual bool initWithPicPath(const std::string& path);
    // The viewer's own pictures (its buttons), full paths: the wall loads
    // them ahead of the tap that opens it.
    static std::vector<std::string> pictureFiles();

    void btnClicked(engine::Ref* sender, int event);

    const std::string& getPicPath() const { return picPath; }
    engine::Sprite* getPicture() const { return picture; }
    engine::LayerColor* getFrame() const { return frame; }
    engine::LayerColor* getBackdrop() const { return backdrop; }

protected:
    ENGINE_CREATE_ACCESS;
    BigPictureLayer() = default;

    std::string picPath;
    engine::Sprite* picture = nullptr;
    engine::LayerColor* frame = nullptr;
    engine::LayerColor* backdrop = nullptr;
};
