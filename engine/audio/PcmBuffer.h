#pragma once
// Decoded sound in the one format the mixer works in: 44100 Hz, two
// interleaved channels, 32-bit float samples in [-1, 1]. Every file is
// converted to this format once, when it is loaded, so the audio thread only
// adds numbers.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine::audio {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

struct PcmBuffer {
    std::vector<float> samples;  // left, right, left, right, ...
    size_t frames() const { return samples.size() / kMixChannels; }
    double seconds() const { return static_cast<double>(frames()) / kMixRate; }
};

// Shared so a sound can be dropped from a cache while a voice still plays it.
using PcmPtr = std::shared_ptr<const PcmBuffer>;

}  // namespace engine::audio
