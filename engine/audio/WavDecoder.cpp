#include "audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::audio {

namespace {

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

class WavDecoder final : public SoundDecoder {
public:
    bool open(SoundBytes bytes, std::string* error) {
        _bytes = std::move(bytes);
        const std::vector<uint8_t>& b = *_bytes;
        bool haveFormat = false;
        size_t at = 12;
        while (at + 8 <= b.size()) {
            const uint8_t* chunk = b.data() + at;
            const size_t size = le32(chunk + 4), body = at + 8;
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                if (size < 16 || size > b.size() - body) return fail(error, "damaged WAV format chunk");
                const uint8_t* f = b.data() + body;
                _format = le16(f);
                _channels = le16(f + 2);
                _rate = static_cast<int>(std::min<uint32_t>(le32(f + 4), 1u << 20));
                _bits = le16(f + 14);
                if (_format == 0xFFFE && size >= 26) _format = le16(f + 24);  // extensible: the sub-format's code
                haveFormat = true;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (!haveFormat) return fail(error, "WAV data before its format");
                _data = body;
                // A writer that stopped early leaves a size past the end: read what is there.
                _end = body + std::min(size, b.size() - body);
                break;
            }
            if (size > b.size() - body) break;
            at = body + size + (size & 1);  // chunks are padded to even sizes
        }
        if (!haveFormat || _data == 0) return fail(error, "no WAV format or data chunk");
        if (_channels != 1 && _channels != 2) return fail(error, "WAV with other than one or two channels");
        if (_rate < 1000) return fail(error, "WAV sample rate out of range");
        const bool integer = _format == 1 && (_bits == 8 || _bits == 16 || _bits == 24 || _bits == 32);
        const bool floating = _format == 3 && _bits == 32;
        if (!integer && !floating) return fail(error, "WAV sample format not supported (PCM or 32-bit float only)");
        _sampleBytes = static_cast<size_t>(_bits / 8);
        _at = _data;
        return true;
    }

    long read(int16_t* out, long maxFrames, std::string*) override {
        const size_t frameBytes = _sampleBytes * static_cast<size_t>(_channels);
        const size_t frames = std::min(static_cast<size_t>(std::max(maxFrames, 0L)), (_end - _at) / frameBytes);
        const uint8_t* p = _bytes->data() + _at;
        for (size_t i = 0, n = frames * static_cast<size_t>(_channels); i < n; ++i, p += _sampleBytes)
            out[i] = convert(p);
        _at += frames * frameBytes;
        return static_cast<long>(frames);
    }

    size_t expectedFrames() const override { return (_end - _data) / (_sampleBytes * static_cast<size_t>(_channels)); }

private:
    int16_t convert(const uint8_t* p) const {
        if (_format == 3) {
            float f;
            std::memcpy(&f, p, 4);
            if (std::isnan(f)) return 0;
            return static_cast<int16_t>(std::lround(std::clamp(f, -1.f, 1.f) * 32767.f));
        }
        switch (_sampleBytes) {
        case 1: return static_cast<int16_t>((p[0] - 128) << 8);
        case 2: return static_cast<int16_t>(le16(p));
        case 3: return static_cast<int16_t>(le16(p + 1));
        default: return static_cast<int16_t>(le16(p + 2));
        }
    }

    static bool fail(std::string* error, const char* why) {
        if (error) *error = why;
        return false;
    }

    SoundBytes _bytes;
    int _format = 0, _bits = 0;
    size_t _sampleBytes = 2, _data = 0, _end = 0, _at = 0;
};

}  // namespace

std::unique_ptr<SoundDecoder> openWavDecoder(SoundBytes bytes, std::string* error) {
    auto decoder = std::make_unique<WavDecoder>();
    if (!decoder->open(std::move(bytes), error)) return nullptr;
    return decoder;
}

}  // namespace engine::audio
