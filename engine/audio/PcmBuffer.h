#pragma once
// Decoded sound in the one format the mixer works in: 44100 Hz, two
// interleaved channels, 16-bit samples (what the files hold; half the memory
// of floats for a long music track). Every file is converted to this format
// once, when it is loaded, so the audio thread only adds numbers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::audio {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

struct PcmBuffer {
    std::vector<int16_t> samples;  // left, right, left, right, ...
    static constexpr float kScale = 1.0f / 32768;
    // Sample i in [-1, 1).
    float sample(size_t i) const { return samples[i] * kScale; }
    size_t frames() const { return samples.size() / kMixChannels; }
    double seconds() const { return static_cast<double>(frames()) / kMixRate; }
};

// Shared so a sound can be dropped from a cache while a voice still plays it.
using PcmPtr = std::shared_ptr<const PcmBuffer>;

}  // namespace engine::audio
