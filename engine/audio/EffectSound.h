#pragma once
// An effect's samples as the audio worker hands them over: the engine
// checks the file's header at once (so a bad file is refused on the spot)
// and the worker decodes the rest. A voice that asks before the samples are
// there waits silently and starts when they arrive.
#include <atomic>
#include <memory>

#include "audio/PcmBuffer.h"

namespace engine::audio {

class EffectSound {
public:
    // Already decoded.
    static std::shared_ptr<EffectSound> ready(PcmPtr pcm) {
        auto s = std::make_shared<EffectSound>();
        s->settle(std::move(pcm));
        return s;
    }
    // Done decoding (successfully or not); any thread may ask.
    bool isSettled() const { return _settled.load(std::memory_order_acquire); }
    // The samples once settled; null before that or when decoding failed.
    const PcmBuffer* pcm() const { return isSettled() ? _pcm.get() : nullptr; }
    // Called once, by whoever decoded.
    void settle(PcmPtr pcm) {
        _pcm = std::move(pcm);
        _settled.store(true, std::memory_order_release);
    }

private:
    PcmPtr _pcm;
    std::atomic<bool> _settled{false};
};

using EffectSoundPtr = std::shared_ptr<const EffectSound>;

}  // namespace engine::audio
