#pragma once
// A music track decoded a little ahead into a small ring instead of whole:
// the file's compressed bytes stay in memory (a few hundred KiB) and about
// three quarters of a second of samples wait in the ring. The audio worker
// tops the ring up; the mixer takes from it. Should the ring run dry before
// the worker comes (a stalled machine, or a test mixing faster than real
// time), the mixer decodes the next piece itself, so what is heard never
// depends on timing. A looping track starts its decoder again at the end
// and goes on in the same ring, without a gap.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/SoundDecoder.h"

namespace engine::audio {

class MusicStream {
public:
    // Null (with *error) when no decoder takes the bytes. `name` is for log
    // lines. A decoder already opened on the same bytes may be handed over.
    static std::shared_ptr<MusicStream> open(SoundBytes bytes, bool loop, const std::string& name, std::string* error,
                                             std::unique_ptr<SoundDecoder> opened = nullptr);

    int channels() const { return _channels; }
    int rate() const { return _rate; }
    bool loops() const { return _loop; }

    // The mixer's side: up to `frames` frames into `out`; fewer only at the
    // track's end (then finished() is true).
    size_t read(int16_t* out, size_t frames);
    bool finished() const;
    // Back to the first frame: what is in the ring is dropped.
    void rewind();

    // The worker's side: decodes until the ring is full (or the track ends).
    void fillAhead();
    bool wantsMore() const;

    // Ring size in frames, and how much is decoded at a time.
    static constexpr size_t kRingFrames = 32768;
    static constexpr size_t kPieceFrames = 4096;

private:
    MusicStream(SoundBytes bytes, bool loop, std::string name)
        : _bytes(std::move(bytes)), _loop(loop), _name(std::move(name)) {}
    // Decodes up to `frames` frames into the ring (at most its free room).
    // The caller holds _decodeMutex.
    void decodeInto(size_t frames);
    bool restartDecoder();
    size_t buffered() const { return _written - _taken; }

    SoundBytes _bytes;
    bool _loop;
    std::string _name;
    int _channels = 0, _rate = 0;

    std::mutex _decodeMutex;  // the decoder, _sourceEnded and _scratch; taken before _ringMutex
    std::unique_ptr<SoundDecoder> _decoder;
    std::vector<int16_t> _scratch;
    bool _sourceEnded = false;
    bool _decodedAny = false;  // since the decoder last started (a loop of nothing must end)

    mutable std::mutex _ringMutex;  // the ring's counters
    std::vector<int16_t> _ring;
    uint64_t _written = 0, _taken = 0;  // frames, ever
    bool _ended = false;                // the source ended and the ring holds all that is left
};

}  // namespace engine::audio
