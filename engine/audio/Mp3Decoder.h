#pragma once
// MPEG audio (MP3) through libmpg123, read from memory at the file's own rate
// and channel count: libmpg123 neither resamples nor widens mono.
#include <memory>
#include <string>

#include "audio/SoundDecoder.h"

namespace engine::audio {

std::unique_ptr<SoundDecoder> openMp3Decoder(SoundBytes bytes, std::string* error);

}  // namespace engine::audio
