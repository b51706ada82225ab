#include "audio/SoundDecoder.h"

#include <cstring>

#include "audio/AacDecoder.h"
#include "audio/Mp3Decoder.h"
#include "audio/WavDecoder.h"

namespace engine::audio {

namespace {
bool hasTag(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}
}  // namespace

std::unique_ptr<SoundDecoder> openSoundDecoder(SoundBytes bytes, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    if (!bytes || bytes->empty()) {
        *error = "the file is empty";
        return nullptr;
    }
    if (hasTag(*bytes, 0, "RIFF") && hasTag(*bytes, 8, "WAVE")) return openWavDecoder(std::move(bytes), error);
    if (hasTag(*bytes, 4, "ftyp")) return openAacDecoder(std::move(bytes), error);
    // MPEG audio has no fixed signature (an ID3 tag or a frame header, maybe
    // after some junk): libmpg123 looks for frames and says when it finds none.
    return openMp3Decoder(std::move(bytes), error);
}

PcmPtr decodeToEnd(SoundDecoder& decoder, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->channels = decoder.channels();
    pcm->rate = decoder.rate();
    const size_t channels = static_cast<size_t>(pcm->channels);
    // Room for the whole sound at once when the file tells its length: a
    // growing buffer copies itself and briefly takes twice the memory.
    const size_t expected = decoder.expectedFrames();
    if (expected > 0 && expected <= kMaxWholeFrames) pcm->samples.reserve((expected + 1152) * channels);
    constexpr long kChunk = 4096;
    for (;;) {
        const size_t start = pcm->samples.size();
        if (start / channels > kMaxWholeFrames) {
            *error = "longer than ten minutes";
            return nullptr;
        }
        pcm->samples.resize(start + static_cast<size_t>(kChunk) * channels);
        const long got = decoder.read(pcm->samples.data() + start, kChunk, error);
        if (got < 0) return nullptr;
        pcm->samples.resize(start + static_cast<size_t>(got) * channels);
        if (got == 0) break;
    }
    if (pcm->frames() == 0) {
        *error = "no audio decoded";
        return nullptr;
    }
    if (pcm->samples.capacity() > pcm->samples.size() + pcm->samples.size() / 16) pcm->samples.shrink_to_fit();
    return pcm;
}

}  // namespace engine::audio
