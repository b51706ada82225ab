#pragma once
// Writes a short 16-bit stereo sine WAV, so sound tests have a file the
// audio engine really decodes and plays (music "playing" needs one).
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/FileUtils.h"

namespace frosttest {

inline std::string writeSineWav(const std::string& fullPath, float seconds = 2.0f) {
    const int rate = 44100, channels = 2;
    const int frames = static_cast<int>(rate * seconds);
    const uint32_t bytes = static_cast<uint32_t>(frames * channels * 2);
    // Sized once and written by index: growing an empty vector byte by byte
    // trips a false string-overflow warning in GCC 12.
    engine::Data data(44 + bytes);
    size_t at = 0;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](uint16_t v) {
        data[at++] = static_cast<uint8_t>(v & 0xff);
        data[at++] = static_cast<uint8_t>(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) data[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    put32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * channels * 2);
    put16(channels * 2);
    put16(16);
    tag("data");
    put32(bytes);
    for (int i = 0; i < frames; ++i) {
        auto s = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        put16(static_cast<uint16_t>(s));
        put16(static_cast<uint16_t>(s));
    }
    engine::FileUtils::getInstance()->writeDataToFile(data, fullPath);
    return fullPath;
}

}  // namespace frosttest
