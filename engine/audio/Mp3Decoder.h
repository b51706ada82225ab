#pragma once
// MP3 files through libmpg123: already in the process with SDL's sound
// libraries, so the game's sounds (all MP3 but one) decode without waiting
// for FFmpeg to load. Only files at the mixer's rate are taken (mono ones
// play at their own level on both sides); anything else is left to FFmpeg.
#include <string>

#include "audio/PcmBuffer.h"

namespace engine::audio {

// The whole file at an absolute path, or null when this decoder does not
// take it (not MPEG audio, another sample rate, damaged): then FFmpeg tries.
PcmPtr decodeMp3File(const std::string& fullPath);

}  // namespace engine::audio
