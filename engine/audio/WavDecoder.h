#pragma once
// RIFF WAVE files holding PCM: 8, 16, 24 or 32-bit integers or 32-bit
// floats, one or two channels. Samples come out as 16-bit.
#include <memory>
#include <string>

#include "audio/SoundDecoder.h"

namespace engine::audio {

std::unique_ptr<SoundDecoder> openWavDecoder(SoundBytes bytes, std::string* error);

}  // namespace engine::audio
