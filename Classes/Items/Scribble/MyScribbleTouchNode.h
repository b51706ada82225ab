#pragma once
// The eating canvas: a touch canvas that tells its owner, every 2.5 seconds
// while it runs, which share of the target's visible pixels has been rubbed
// away (0 with the whole target there, 1 when all of it is gone). A pixel
// counts when it is not fully transparent and not pure black.
#include <functional>
#include <string>
#include <vector>

#include "Items/Scribble/ScribbleTouchNode.h"

namespace engine {
class Image;
class RenderTexture;
}  // namespace engine

class MyScribbleTouchNode : public ScribbleTouchNode {
public:
    static constexpr float kReportInterval = 2.5f;

    // `canvasAhead`: a render target of that size made on an earlier frame,
    // taken as the canvas with what it holds (one of another size is left).
    static MyScribbleTouchNode* create(int width, int height, engine::RenderTexture* canvasAhead = nullptr);

    using ScribbleNode::useTarget;
    // Counts the target's pixels, then makes it the current target at the
    // canvas centre. False when the picture cannot be loaded.
    bool useTarget(const std::string& path) override;
    // The canvas holds the picture to eat already (drawn into it on an
    // earlier frame), `visible` of its pixels counted. Rubbing out copies
    // nothing from a target, but a dab samples one: the erase brush's own
    // picture stands in. Call once the erase brush is chosen.
    void eatDrawnPicture(int visible);
    // Pixels with alpha above 0 and some red, green or blue (RGBA data).
    static int calcute(engine::Image* image);
    static int countVisible(const uint8_t* rgba, size_t pixels);
    // The same for a render target's picture, read back a band of rows at a
    // time into `band` (resized as needed, kept by the caller); -1 when it
    // cannot be read.
    static int countVisible(engine::RenderTexture* canvas, std::vector<uint8_t>& band);
    // The rubbed-away share of a canvas holding `canvasCount` counted pixels.
    // A target with no counted pixels has nothing to eat: the share is 0.
    static float erasedShare(int canvasCount, int targetCount);
    // Reads the canvas back and reports its share to percentCallback.
    void getPercentCallback(float dt);
    void stopPercentSchedule();

    void onEnterTransitionDidFinish() override;

    int getTargetPixelCount() const { return targetPixelCount; }

    std::function<void(float share)> percentCallback;

protected:
    ENGINE_CREATE_ACCESS;
    MyScribbleTouchNode() = default;

    // Rows of the canvas read back at a time for the count.
    static constexpr int kReadBackRows = 64;
    int targetPixelCount = 0;
    std::vector<uint8_t> readBack;  // a band of the canvas, kept between reports
};
