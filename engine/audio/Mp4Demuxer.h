#pragma once
// Finds the first AAC audio track of an MP4/M4A (ISO base media) file and
// lists where each of its frames lies: the boxes moov/trak/mdia/minf/stbl
// with stsd+esds (the decoder's AudioSpecificConfig), stsz, stco or co64,
// stsc and stts, plus the edit list that trims the encoder's delay. Every
// size, count and offset is checked against the file: a truncated or
// corrupt file gives an error text, never a read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::audio {

struct Mp4Frame {
    uint64_t offset = 0;  // into the file; offset + size lies inside it
    uint32_t size = 0;
};

struct Mp4AudioTrack {
    std::vector<uint8_t> decoderConfig;  // the AudioSpecificConfig bytes
    int objectType = 0;                  // MPEG-4 audio object type (2: AAC-LC)
    int channels = 0;                    // from the config
    int sampleRate = 0;                  // from the config
    uint32_t timescale = 0;              // of the track's times below
    std::vector<Mp4Frame> frames;
    uint64_t duration = 0;    // all frames' durations together
    uint64_t editStart = 0;   // media time where playback starts
    uint64_t editLength = 0;  // how much plays from there; 0: to the end
};

// Fills *track from the file's bytes; false with a reason in *error.
bool parseMp4AudioTrack(const uint8_t* data, size_t size, Mp4AudioTrack* track, std::string* error);

}  // namespace engine::audio
