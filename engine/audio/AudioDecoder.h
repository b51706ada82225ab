#pragma once
// Reads a whole sound file (mp3, m4a/AAC, wav, ogg, or anything else FFmpeg
// knows) into the mixer's format.
#include <string>

#include "audio/PcmBuffer.h"

namespace engine::audio {

// Decodes the file at an absolute path. On failure returns null and puts a
// short reason ("no audio stream", "Invalid data found ...") into *error.
PcmPtr decodeAudioFile(const std::string& fullPath, std::string* error);

}  // namespace engine::audio
