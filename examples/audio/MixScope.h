#pragma once
// Draws the sound that was last mixed: the newest few thousand stereo frames
// as two waveforms (left above, right below, one bar per column from the
// lowest to the highest sample in it) and a level for each channel. push()
// may be called from the audio device's thread; drawing reads a copy.
#include <mutex>
#include <vector>

#include "engine.h"

namespace example {

class MixScope : public engine::Node {
public:
    static constexpr int kFrames = 4096;  // about 93 ms at 44.1 kHz
    static constexpr int kColumns = 140;

    static MixScope* create(const engine::Size& size);
    bool initWithSize(const engine::Size& size);

    // Appends interleaved stereo frames; keeps the newest kFrames.
    void push(const float* samples, int frames);
    // Root mean square of each channel over the shown frames (0..1).
    float levelLeft() const { return _levels[0]; }
    float levelRight() const { return _levels[1]; }

    void update(float dt) override;

private:
    void addChannel(int channel, float centreY, const engine::Color4B& color);

    engine::Size _size;
    std::mutex _mutex;
    std::vector<float> _ring = std::vector<float>(2 * kFrames, 0.0f);  // guarded by _mutex
    size_t _write = 0;                                                 // next frame to write, guarded
    std::vector<float> _copy;                                          // main thread only
    std::vector<engine::LayerColor*> _bars[2];                         // children
    engine::LayerColor* _meters[2] = {nullptr, nullptr};               // children
    float _levels[2] = {0, 0};
};

}  // namespace example
