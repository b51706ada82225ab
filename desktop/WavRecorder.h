#pragma once
// Writes what a headless run sounds like: after every 1/60 s frame of
// virtual time the caller hands over that frame's share of the mix (735
// stereo float frames at 44100 Hz), stored as 16-bit PCM in a WAV file. The
// header's sizes are put right on close(), so a run cut short still leaves
// a file that players read up to where it stopped writing.
#include <cstdio>
#include <string>
#include <vector>

namespace frostcup {

class WavRecorder {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    WavRecorder() = default;
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;
    ~WavRecorder() { close(); }

    // Creates (or replaces) the file; "" on success, else why not.
    std::string open(const std::string& path);
    // `frames` stereo frames of floats in -1..1 (louder is clipped).
    void write(const float* samples, int frames);
    // Finishes the header; true when every sample reached the file.
    bool close();
    bool isOpen() const { return _file != nullptr; }
    long framesWritten() const { return _frames; }

private:
    std::FILE* _file = nullptr;
    std::vector<uint8_t> _bytes;  // the frame's samples as 16-bit little-endian
    long _frames = 0;
    bool _failed = false;
};

}  // namespace frostcup
