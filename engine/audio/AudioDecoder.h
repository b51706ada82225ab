#pragma once
// Reads a whole sound file (mp3, m4a/AAC, wav) into memory as its samples.
#include <string>

#include "audio/PcmBuffer.h"

namespace engine::audio {

// Decodes the file at an absolute path. On failure returns null and puts a
// short reason ("not a sound file this game reads", ...) into *error.
PcmPtr decodeAudioFile(const std::string& fullPath, std::string* error);

}  // namespace engine::audio
