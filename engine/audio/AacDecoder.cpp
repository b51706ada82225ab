#include "audio/AacDecoder.h"

#include <neaacdec.h>

#include <algorithm>
#include <cstring>

#include "audio/Mp4Demuxer.h"

namespace engine::audio {

namespace {

constexpr int kAacLc = 2;
constexpr uint64_t kFrameLength = 1024;  // AAC-LC output frames per AAC frame

class AacDecoder final : public SoundDecoder {
public:
    ~AacDecoder() override {
        if (_faad) NeAACDecClose(_faad);
    }

    bool open(SoundBytes bytes, std::string* error) {
        _bytes = std::move(bytes);
        if (!parseMp4AudioTrack(_bytes->data(), _bytes->size(), &_track, error)) return false;
        if (_track.objectType != kAacLc)
            return fail(error, "AAC object type " + std::to_string(_track.objectType) + " is not AAC-LC");
        if (_track.channels != 1 && _track.channels != 2) return fail(error, "AAC with other than one or two channels");
        _faad = NeAACDecOpen();
        if (!_faad) return fail(error, "cannot start libfaad2");
        NeAACDecConfigurationPtr config = NeAACDecGetCurrentConfiguration(_faad);
        config->outputFormat = FAAD_FMT_16BIT;
        config->downMatrix = 0;
        config->dontUpSampleImplicitSBR = 1;
        NeAACDecSetConfiguration(_faad, config);
        unsigned long rate = 0;
        unsigned char channels = 0;
        std::vector<uint8_t> asc = _track.decoderConfig;
        if (NeAACDecInit2(_faad, asc.data(), static_cast<unsigned long>(asc.size()), &rate, &channels) < 0)
            return fail(error, "libfaad2 does not take the AudioSpecificConfig");
        // libfaad2 gives mono as two equal channels (in case hidden parametric
        // stereo turns up); the file's own count is what we keep.
        if (rate == 0 || rate > 192000 || channels < _track.channels || channels > 2)
            return fail(error, "the AudioSpecificConfig disagrees with itself");
        _rate = static_cast<int>(rate);
        _channels = _track.channels;
        // Playback time runs in the track's timescale (usually the sample
        // rate); the decoder's output is counted in frames at `rate`.
        auto toFrames = [&](uint64_t t) { return t * rate / _track.timescale; };
        // libfaad2 gives nothing for the first AAC frame (it only primes the
        // overlap), so its output already starts one frame in.
        const uint64_t start = toFrames(_track.editStart);
        _skip = start > kFrameLength ? start - kFrameLength : 0;
        uint64_t length = _track.editLength ? toFrames(_track.editLength) : toFrames(_track.duration) - start;
        _remaining = std::min<uint64_t>(length, toFrames(_track.duration));
        return true;
    }

    long read(int16_t* out, long maxFrames, std::string* error) override {
        std::string scratch;
        if (!error) error = &scratch;
        long written = 0;
        const size_t channels = static_cast<size_t>(_channels);
        while (written < maxFrames && _remaining > 0) {
            if (_pendingFrames == 0 && !decodeNext(error)) {
                if (!error->empty()) return -1;
                break;  // the last AAC frame was read
            }
            const uint64_t n =
                std::min<uint64_t>({_pendingFrames, static_cast<uint64_t>(maxFrames - written), _remaining});
            std::memcpy(out + static_cast<size_t>(written) * channels, _pending, n * channels * sizeof(int16_t));
            _pending += n * channels;
            _pendingFrames -= n;
            _remaining -= n;
            written += static_cast<long>(n);
        }
        return written;
    }

    size_t expectedFrames() const override {
        return static_cast<size_t>(std::min<uint64_t>(_remaining, kMaxWholeFrames));
    }

private:
    // Decodes the next AAC frame into _pending, after the frames still to
    // skip. False at the end; a damaged frame is passed over (a click is
    // better than no sound), unless none decodes at all.
    bool decodeNext(std::string* error) {
        error->clear();
        while (_next < _track.frames.size()) {
            const Mp4Frame& f = _track.frames[_next++];
            NeAACDecFrameInfo info{};
            auto* samples = static_cast<int16_t*>(
                NeAACDecDecode(_faad, &info, const_cast<uint8_t*>(_bytes->data() + f.offset), f.size));
            if (info.error != 0 || !samples) {
                if (++_damaged > 8 && _decoded == 0) return fail(error, NeAACDecGetErrorMessage(info.error));
                continue;
            }
            if (info.channels != 1 && info.channels != 2)
                return fail(error, "the channel count changes inside the file");
            ++_decoded;
            uint64_t frames = info.samples / info.channels;
            if (info.channels != _channels) {
                // Only ever two made of one: keep the left.
                _mono.resize(frames);
                for (uint64_t i = 0; i < frames; ++i) _mono[i] = samples[2 * i];
                samples = _mono.data();
            }
            const uint64_t skipped = std::min(frames, _skip);
            _skip -= skipped;
            frames -= skipped;
            if (frames == 0) continue;
            _pending = samples + skipped * static_cast<uint64_t>(_channels);
            _pendingFrames = frames;
            return true;
        }
        return false;
    }

    static bool fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }

    SoundBytes _bytes;
    Mp4AudioTrack _track;
    NeAACDecHandle _faad = nullptr;
    size_t _next = 0;
    uint64_t _skip = 0, _remaining = 0;
    const int16_t* _pending = nullptr;
    uint64_t _pendingFrames = 0;
    std::vector<int16_t> _mono;
    int _damaged = 0, _decoded = 0;
};

}  // namespace

std::unique_ptr<SoundDecoder> openAacDecoder(SoundBytes bytes, std::string* error) {
    auto decoder = std::make_unique<AacDecoder>();
    if (!decoder->open(std::move(bytes), error)) return nullptr;
    return decoder;
}

}  // namespace engine::audio
