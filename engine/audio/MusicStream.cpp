#include "audio/MusicStream.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"

namespace engine::audio {

std::shared_ptr<MusicStream> MusicStream::open(SoundBytes bytes, bool loop, const std::string& name, std::string* error,
                                               std::unique_ptr<SoundDecoder> opened) {
    std::shared_ptr<MusicStream> s(new MusicStream(std::move(bytes), loop, name));
    s->_decoder = opened ? std::move(opened) : openSoundDecoder(s->_bytes, error);
    if (!s->_decoder) return nullptr;
    s->_channels = s->_decoder->channels();
    s->_rate = s->_decoder->rate();
    s->_ring.resize(kRingFrames * static_cast<size_t>(s->_channels));
    // Sized once here: a mixer that decodes for itself must not allocate.
    s->_scratch.resize(kPieceFrames * static_cast<size_t>(s->_channels));
    return s;
}

bool MusicStream::restartDecoder() {
    std::string error;
    _decoder = openSoundDecoder(_bytes, &error);
    _decodedAny = false;
    // The same bytes opened once already: a failure now means memory ran out.
    if (!_decoder || _decoder->channels() != _channels || _decoder->rate() != _rate) {
        logWithTag(LogLevel::Warning, "audio", "music %s cannot start again: %s", _name.c_str(), error.c_str());
        _decoder.reset();
        return false;
    }
    return true;
}

void MusicStream::decodeInto(size_t frames) {
    const size_t channels = static_cast<size_t>(_channels);
    size_t room;
    {
        std::lock_guard<std::mutex> lock(_ringMutex);
        room = kRingFrames - buffered();
    }
    frames = std::min(frames, room);
    while (frames > 0 && !_sourceEnded) {
        std::string error;
        const long want = static_cast<long>(std::min<size_t>(frames, kPieceFrames));
        long got = _decoder ? _decoder->read(_scratch.data(), want, &error) : 0;
        if (got < 0) {
            logWithTag(LogLevel::Warning, "audio", "music %s is damaged: %s", _name.c_str(), error.c_str());
            got = 0;
            _decoder.reset();
        }
        if (got == 0) {
            // The end of the file: a looping track goes round, unless a
            // whole pass gave nothing (then it would spin for ever).
            if (_loop && _decodedAny && restartDecoder()) continue;
            _sourceEnded = true;
            std::lock_guard<std::mutex> lock(_ringMutex);
            _ended = true;
            break;
        }
        _decodedAny = true;
        frames -= static_cast<size_t>(got);
        std::lock_guard<std::mutex> lock(_ringMutex);
        for (long i = 0; i < got;) {
            const size_t at = static_cast<size_t>(_written % kRingFrames);
            const size_t n = std::min<size_t>(static_cast<size_t>(got - i), kRingFrames - at);
            std::memcpy(_ring.data() + at * channels, _scratch.data() + static_cast<size_t>(i) * channels,
                        n * channels * sizeof(int16_t));
            _written += n;
            i += static_cast<long>(n);
        }
    }
}

size_t MusicStream::read(int16_t* out, size_t frames) {
    const size_t channels = static_cast<size_t>(_channels);
    size_t given = 0;
    while (given < frames) {
        {
            std::lock_guard<std::mutex> lock(_ringMutex);
            while (given < frames && buffered() > 0) {
                const size_t at = static_cast<size_t>(_taken % kRingFrames);
                const size_t n = std::min({frames - given, static_cast<size_t>(buffered()), kRingFrames - at});
                std::memcpy(out + given * channels, _ring.data() + at * channels, n * channels * sizeof(int16_t));
                _taken += n;
                given += n;
            }
            if (given == frames || _ended) break;
        }
        // Dry before the end: decode what is missing here and now.
        std::lock_guard<std::mutex> decode(_decodeMutex);
        decodeInto(frames - given);
    }
    return given;
}

bool MusicStream::finished() const {
    std::lock_guard<std::mutex> lock(_ringMutex);
    return _ended && buffered() == 0;
}

void MusicStream::rewind() {
    std::lock_guard<std::mutex> decode(_decodeMutex);
    {
        std::lock_guard<std::mutex> lock(_ringMutex);
        _taken = _written;
        _ended = false;
    }
    _sourceEnded = false;
    restartDecoder();
}

bool MusicStream::wantsMore() const {
    std::lock_guard<std::mutex> lock(_ringMutex);
    return !_ended && buffered() < kRingFrames / 2;
}

void MusicStream::fillAhead() {
    // A piece at a time, so a mixer that ran dry waits for one piece at most.
    for (;;) {
        std::lock_guard<std::mutex> decode(_decodeMutex);
        {
            std::lock_guard<std::mutex> lock(_ringMutex);
            if (_ended || buffered() + kPieceFrames > kRingFrames) return;
        }
        decodeInto(kPieceFrames);
    }
}

}  // namespace engine::audio
