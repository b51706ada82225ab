/*
 * Turns a ring of stereo samples into coloured layers that are resized each frame. initWithSize()
 * builds every bar and meter once, and update() indexes them without checks, so it depends on that
 * setup. push() overwrites the oldest frames under the mutex. update() holds the same mutex just
 * long enough to copy the ring, so the measuring and resizing never keep the audio thread waiting.
 */
#include "MixScope.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace example {

namespace {
constexpr float kMeterWidth = 24;
constexpr float kDisplayGain = 3;  // game sounds rarely come near full scale; magnify them
}  // namespace

MixScope* MixScope::create(const Size& size) {
    return createAutoreleased<MixScope>([&size](MixScope* s) { return s->initWithSize(size); });
}

bool MixScope::initWithSize(const Size& size) {
    if (!Node::init()) return false;
    _size = size;
    setContentSize(size);
    auto* back = LayerColor::create(Color4B(20, 20, 50, 200), size.width, size.height);
    addChild(back);
    addChannel(0, size.height * 0.75f, Color4B(255, 120, 170, 255));
    addChannel(1, size.height * 0.25f, Color4B(110, 220, 255, 255));
    scheduleUpdate();
    return true;
}

void MixScope::addChannel(int channel, float centreY, const Color4B& color) {
    const float columnWidth = (_size.width - kMeterWidth - 12) / kColumns;
    for (int i = 0; i < kColumns; ++i) {
        auto* bar = LayerColor::create(color, std::max(1.0f, columnWidth - 1), 2);
        bar->setPosition(i * columnWidth, centreY);
        addChild(bar);
        _bars[channel].push_back(bar);
    }
    auto* line = LayerColor::create(Color4B(255, 255, 255, 50), _size.width - kMeterWidth - 12, 1);
    line->setPosition(0, centreY);
    addChild(line);
    _meters[channel] = LayerColor::create(color, kMeterWidth, 0);
    // This is the meter's bottom edge, from which it grows upwards: half the height for channel 0,
    // zero for channel 1.
    _meters[channel]->setPosition(_size.width - kMeterWidth - 4, centreY - _size.height / 4);
    addChild(_meters[channel]);
}

void MixScope::push(const float* samples, int frames) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (int i = 0; i < frames; ++i) {
        // _write counts frames, not floats, hence the doubling.
        _ring[2 * _write] = samples[2 * i];
        _ring[2 * _write + 1] = samples[2 * i + 1];
        _write = (_write + 1) % kFrames;
    }
}

void MixScope::update(float) {
    {
        // Oldest frame first.
        std::lock_guard<std::mutex> lock(_mutex);
        // The slot due to be overwritten next holds the oldest frame. With _write at 1000 the copy
        // gets frames 1000 to 4095, then 0 to 999.
        _copy.assign(_ring.begin() + 2 * _write, _ring.end());
        _copy.insert(_copy.end(), _ring.begin(), _ring.begin() + 2 * _write);
    }
    const float half = _size.height / 4 - 4;  // the most a channel's bar reaches from its line
    // Whole division gives 29 frames a column, so 4060 of the 4096 are drawn and measured.
    const int perColumn = kFrames / kColumns;
    for (int c = 0; c < 2; ++c) {
        double sumSquares = 0;
        for (int col = 0; col < kColumns; ++col) {
            // Starting both at zero keeps the centre line inside every bar, even if all samples
            // share one sign.
            float lo = 0, hi = 0;
            for (int f = col * perColumn; f < (col + 1) * perColumn; ++f) {
                const float v = _copy[2 * f + c];
                // The level uses the raw sample, so kDisplayGain changes only the waveform.
                sumSquares += v * v;
                const float shown = std::clamp(v * kDisplayGain, -1.0f, 1.0f);
                lo = std::min(lo, shown), hi = std::max(hi, shown);
            }
            LayerColor* bar = _bars[c][col];
            const float centre = _size.height * (c == 0 ? 0.75f : 0.25f);
            bar->setContentSize(Size(bar->getContentSize().width, std::max(2.0f, (hi - lo) * half)));
            // Samples from -0.1 to 0.2 are shown as -0.3 to 0.6: a bar 0.9 * half high, starting
            // 0.3 * half below the line.
            bar->setPositionY(centre + lo * half);
        }
        _levels[c] = static_cast<float>(std::sqrt(sumSquares / (perColumn * kColumns)));
        // A level of 0.5 fills the meter: music and effects rarely go beyond it.
        _meters[c]->setContentSize(Size(kMeterWidth, std::min(1.0f, _levels[c] * 2) * (_size.height / 2 - 8)));
    }
}

}  // namespace example
