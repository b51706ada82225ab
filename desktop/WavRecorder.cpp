/*
 * Streams samples to disk behind a provisional header, so a recording of unknown length needs no
 * buffering. open() writes that header with zero sizes, write() appends converted samples and
 * counts frames, and close() seeks back to fill in the sizes from that count. A failed write only
 * sets _failed, so the caller learns of it from close().
 */
#include "WavRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace frostcup {

namespace {

// Shifting fixes little-endian order on every host: 44100 (0xAC44) becomes 44 AC 00 00.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The 44-byte RIFF header of 16-bit PCM with `dataBytes` of samples.
void header(uint8_t (&h)[44], uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, WavRecorder::kChannels);
    put32(h + 24, WavRecorder::kRate);
    put32(h + 28, WavRecorder::kRate * WavRecorder::kChannels * 2);
    put16(h + 32, WavRecorder::kChannels * 2);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

std::string WavRecorder::open(const std::string& path) {
    close();
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) return "cannot write " + path + ": " + std::strerror(errno);
    _frames = 0;
    _failed = false;
    uint8_t h[44];
    header(h, 0);
    if (std::fwrite(h, sizeof h, 1, _file) != 1) _failed = true;
    return "";
}

void WavRecorder::write(const float* samples, int frames) {
    if (!_file || frames <= 0) return;
    // One buffer for the whole recording: this runs after every frame.
    _bytes.resize(static_cast<size_t>(frames) * kChannels * 2);
    for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i) {
        // Clamping first keeps the scaled value within ±32767, so the int16_t cast cannot
        // overflow.
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        put16(&_bytes[i * 2], static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    }
    if (std::fwrite(_bytes.data(), 1, _bytes.size(), _file) != _bytes.size()) _failed = true;
    _frames += frames;
}

bool WavRecorder::close() {
    // With no file open, this repeats the last outcome, so the destructor may follow an explicit
    // close().
    if (!_file) return !_failed;
    uint8_t h[44];
    header(h, static_cast<uint32_t>(_frames * kChannels * 2));
    if (std::fseek(_file, 0, SEEK_SET) != 0 || std::fwrite(h, sizeof h, 1, _file) != 1) _failed = true;
    // fclose flushes buffered bytes, so a full disk may show only here.
    if (std::fclose(_file) != 0) _failed = true;
    _file = nullptr;
    return !_failed;
}

}  // namespace frostcup
