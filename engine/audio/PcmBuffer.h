#pragma once
// Decoded sound as the file holds it: 16-bit samples at the file's own rate
// and channel count (one or two, interleaved). A mono effect takes half the
// memory of a widened copy; the mixer spreads it to both sides and steps
// through other rates as it mixes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::audio {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

struct PcmBuffer {
    std::vector<int16_t> samples;  // frame by frame; left, right when stereo
    int channels = kMixChannels;   // 1 or 2
    int rate = kMixRate;           // frames per second
    static constexpr float kScale = 1.0f / 32768;
    // Sample i in [-1, 1).
    float sample(size_t i) const { return samples[i] * kScale; }
    // Channel c of frame f (a mono sound has the same on both sides).
    float sample(size_t frame, int channel) const {
        return samples[frame * static_cast<size_t>(channels) + (channels == 1 ? 0 : static_cast<size_t>(channel))] *
               kScale;
    }
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    double seconds() const { return static_cast<double>(frames()) / rate; }
};

// Shared so a sound can be dropped from a cache while a voice still plays it.
using PcmPtr = std::shared_ptr<const PcmBuffer>;

}  // namespace engine::audio
