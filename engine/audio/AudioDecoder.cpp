#include "audio/AudioDecoder.h"

#include <fstream>
#include <iterator>

#include "audio/SoundDecoder.h"

namespace engine::audio {

PcmPtr decodeAudioFile(const std::string& fullPath, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        *error = "cannot open the file";
        return nullptr;
    }
    auto bytes =
        std::make_shared<std::vector<uint8_t>>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<SoundDecoder> decoder = openSoundDecoder(std::move(bytes), error);
    return decoder ? decodeToEnd(*decoder, error) : nullptr;
}

}  // namespace engine::audio
