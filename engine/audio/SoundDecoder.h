#pragma once
// Reads a sound file held in memory frame by frame: MP3 (libmpg123), AAC in
// an MP4/M4A file (our demuxer and libfaad2) and PCM WAV. Music streams
// through one of these a little at a time; effects are read to the end once.
// The bytes come from outside the program: a damaged file ends in an error
// text, never in a crash.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/PcmBuffer.h"

namespace engine::audio {

using SoundBytes = std::shared_ptr<const std::vector<uint8_t>>;

class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    int channels() const { return _channels; }  // 1 or 2
    int rate() const { return _rate; }
    // Up to `maxFrames` frames into `out` (channels() samples each). Returns
    // the frames written, 0 at the end, -1 when the stream is damaged (with
    // the reason in *error).
    virtual long read(int16_t* out, long maxFrames, std::string* error) = 0;
    // How many frames the file says it holds; 0 when it does not say.
    virtual size_t expectedFrames() const { return 0; }

protected:
    int _channels = 0;
    int _rate = 0;
};

// Picks the decoder by the file's first bytes and reads its header. Null
// (with the reason in *error) for a file no decoder takes.
std::unique_ptr<SoundDecoder> openSoundDecoder(SoundBytes bytes, std::string* error);

// Whole sounds longer than this are refused: no effect is ten minutes long,
// and a hostile file must not make us allocate gigabytes.
constexpr size_t kMaxWholeFrames = static_cast<size_t>(600) * 48000;

// Reads what is left of the decoder into one buffer.
PcmPtr decodeToEnd(SoundDecoder& decoder, std::string* error);

}  // namespace engine::audio
