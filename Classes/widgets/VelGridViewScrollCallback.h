#pragma once
// Told by a grid view when its list moves (every scroll report) and when it
// comes to rest (after a layout, a snap or a step move).
class VelGridViewScrollCallback {
public:
    virtual ~VelGridViewScrollCallback() = default;
    virtual void onScrolling(float offsetX, float offsetY) {}
    virtual void onScrollEnd(float offsetX, float offsetY) {}
};
