#pragma once
// Reads a whole sound file (mp3, m4a/AAC, wav, ogg, or anything else FFmpeg
// knows) into the mixer's format.
#include <string>

#include "audio/PcmBuffer.h"

namespace engine::audio {

// Decodes the file at an absolute path. On failure returns null and puts a
// short reason ("no audio stream", "Invalid data found ...") into *error.
PcmPtr decodeAudioFile(const std::string& fullPath, std::string* error);

// Starts loading FFmpeg's libraries on a thread of their own (they are opened
// at run time, not linked); a host calls it early so the first decode need
// not wait for them. Without it the first decode loads them.
void prepareDecoderInBackground();

}  // namespace engine::audio
