#pragma once
// The eating canvas: a touch canvas that tells its owner, every 2.5 seconds
// while it runs, which share of the target's visible pixels has been rubbed
// away (0 with the whole target there, 1 when all of it is gone). A pixel
// counts when it is not fully transparent and not pure black.
#include <functional>
#include <string>
#include <vector>

#include "Items/Scribble/ScribbleTouchNode.h"
#include "base/Ref.h"
#include "renderer/Texture2D.h"

namespace engine {
class Image;
class RenderTexture;
}  // namespace engine

class MyScribbleTouchNode : public ScribbleTouchNode {
public:
    static constexpr float kReportInterval = 2.5f;

    // `canvasAhead`: a fresh render target of that size made on an earlier
    // frame, taken as the canvas (one of another size is left).
    static MyScribbleTouchNode* create(int width, int height, engine::RenderTexture* canvasAhead = nullptr);

    // A target picture read on an earlier frame: its texture, put into the
    // texture cache under its path, and its count of visible pixels.
    struct TargetAhead {
        engine::RefPtr<engine::Texture2D> texture;
        std::string key;
        int visible = 0;
        // Still what the texture cache holds for `path` (nothing has
        // dropped or replaced it since).
        bool isCachedFor(const std::string& path) const;
    };
    // Reads, counts and uploads `path` as useTarget would; empty when the
    // picture cannot be read (useTarget then reads it and says why).
    static TargetAhead readTargetAhead(const std::string& path);

    using ScribbleNode::useTarget;
    // Counts the target's pixels, then makes it the current target at the
    // canvas centre. False when the picture cannot be loaded.
    bool useTarget(const std::string& path) override;
    // The same, taking the texture and count read ahead when they are still
    // the cached ones for `path`.
    bool useTarget(const std::string& path, const TargetAhead& ahead);
    // Pixels with alpha above 0 and some red, green or blue (RGBA data).
    static int calcute(engine::Image* image);
    static int countVisible(const uint8_t* rgba, size_t pixels);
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
