// Sound files: the bytes go to whichever decoder claims them (MP4/AAC, WAV
// or MP3) and are read to the end, or for a few seconds of sound at most,
// so long inputs do not slow the search down.
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "audio/SoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (frostfuzz::quietLog(), true);
    (void)ready;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    std::string error;
    std::unique_ptr<engine::audio::SoundDecoder> decoder = engine::audio::openSoundDecoder(bytes, &error);
    if (!decoder) return 0;
    std::vector<int16_t> out(4096 * static_cast<size_t>(decoder->channels()));
    long total = 0;
    while (total < 10 * 48000) {
        const long got = decoder->read(out.data(), 4096, &error);
        if (got <= 0) break;
        total += got;
    }
    return 0;
}
