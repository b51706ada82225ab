#pragma once
// AAC-LC audio in an MP4/M4A file: our demuxer finds the frames, libfaad2
// decodes them. The edit list's start (the encoder's delay) and length are
// honoured, so the sound is as long as the file says.
#include <memory>
#include <string>

#include "audio/SoundDecoder.h"

namespace engine::audio {

std::unique_ptr<SoundDecoder> openAacDecoder(SoundBytes bytes, std::string* error);

}  // namespace engine::audio
