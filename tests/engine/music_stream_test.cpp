// Streamed music against the whole decode: the same samples, frame for
// frame, across the ring's refills and the loop's wrap, whoever refills the
// ring (the mixer when it runs dry, or the worker ahead of it). And effects
// whose samples are still being decoded start when they arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioMixer.h"
#include "audio/AudioWorker.h"
#include "audio/MusicStream.h"
#include "audio/SoundDecoder.h"
#include "support/CaseName.h"

namespace {

namespace fs = std::filesystem;
using namespace engine::audio;

SoundBytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::make_shared<const std::vector<uint8_t>>((std::istreambuf_iterator<char>(in)),
                                                        std::istreambuf_iterator<char>());
}

// A 16-bit WAV in memory: a ramp and a tone, so every frame differs from its neighbours.
SoundBytes makeWav(int rate, int channels, int frames) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const uint32_t bytes = static_cast<uint32_t>(frames * channels * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + bytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(static_cast<uint32_t>(channels), 2), put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * channels * 2), 4), put(static_cast<uint32_t>(channels * 2), 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(bytes, 4);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) put(static_cast<uint16_t>((i * 37 + c * 1000) % 60000 - 30000), 2);
    return std::make_shared<const std::vector<uint8_t>>(std::move(b));
}

struct StreamCase {
    std::string name;
    std::string packFile;        // from the content pack, or "" for a generated WAV
    int rate, channels, frames;  // the generated WAV
    int renderChunk;             // frames per render call, as a device asks
    bool worker;                 // the worker tops the ring up meanwhile
    double loops;                // how many times through the track
};

class MusicStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MusicStreamTest, LoopPlaysTheSameSamplesAsTheWholeDecode) {
    const StreamCase& c = GetParam();
    SoundBytes bytes;
    if (!c.packFile.empty()) {
#ifdef FROSTCUP_SOURCE_ASSETS
        const fs::path path = fs::path(FROSTCUP_SOURCE_ASSETS) / "sound" / c.packFile;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) GTEST_SKIP() << "no content pack sounds";
        bytes = readBytes(path);
#else
        GTEST_SKIP() << "no content pack sounds";
#endif
    } else {
        bytes = makeWav(c.rate, c.channels, c.frames);
    }
    std::string error;
    std::unique_ptr<SoundDecoder> decoder = openSoundDecoder(bytes, &error);
    ASSERT_TRUE(decoder) << error;
    PcmPtr whole = decodeToEnd(*decoder, &error);
    ASSERT_TRUE(whole) << error;

    AudioMixer effect, music;
    ASSERT_NE(effect.playEffect(EffectSound::ready(whole), true, 1, 0, 1), 0u);
    std::shared_ptr<MusicStream> stream = MusicStream::open(bytes, true, c.name, &error);
    ASSERT_TRUE(stream) << error;
    AudioWorker worker;
    if (c.worker) worker.watch(stream);
    music.playMusic(stream);

    // Longer than the ring, so it refills many times and wraps at the loop.
    const size_t total = static_cast<size_t>(c.loops * static_cast<double>(whole->frames() * kMixRate / whole->rate));
    ASSERT_GT(total, 3 * MusicStream::kRingFrames);
    std::vector<float> a(2 * static_cast<size_t>(c.renderChunk)), b(a.size());
    for (size_t done = 0; done < total; done += static_cast<size_t>(c.renderChunk)) {
        effect.render(a.data(), c.renderChunk);
        music.render(b.data(), c.renderChunk);
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i], b[i]) << "output frame " << done + i / 2 << (i % 2 ? " right" : " left") << " of "
                                  << whole->frames() << " per loop";
        if (c.worker) std::this_thread::sleep_for(std::chrono::microseconds(200));  // let the worker run
    }
    EXPECT_TRUE(music.isMusicPlaying());
}

const StreamCase kStreamCases[] = {
    {"PackMp3MixerRefills", "loading.mp3", 0, 0, 0, 1024, false, 3.5},
    {"PackMp3WorkerRefills", "loading.mp3", 0, 0, 0, 1024, true, 3.5},
    {"PackM4aOddChunks", "pour_slushy.m4a", 0, 0, 0, 997, false, 3.2},
    {"StereoWavShorterThanTheRing", "", 44100, 2, 20011, 333, false, 6.3},
    {"MonoWavAt22kHzStepped", "", 22050, 1, 30001, 1024, true, 4.5},
};
INSTANTIATE_TEST_SUITE_P(Cases, MusicStreamTest, ::testing::ValuesIn(kStreamCases), frosttest::CaseName{});

TEST(MusicStream, OneShotTrackEndsAndRewindPlaysItAgain) {
    SoundBytes bytes = makeWav(44100, 2, 50000);
    std::string error;
    std::shared_ptr<MusicStream> stream = MusicStream::open(bytes, false, "one shot", &error);
    ASSERT_TRUE(stream) << error;
    AudioMixer mixer;
    mixer.playMusic(stream);
    std::vector<float> out(2 * 4096);
    size_t rendered = 0;
    while (mixer.isMusicPlaying() && rendered < 200000) {
        mixer.render(out.data(), 4096);
        rendered += 4096;
    }
    EXPECT_FALSE(mixer.isMusicPlaying());
    EXPECT_EQ(rendered, 53248u) << "ends in the render that passes its 50000 frames";
    mixer.rewindMusic();
    EXPECT_TRUE(mixer.isMusicPlaying());
    mixer.render(out.data(), 4096);
    EXPECT_EQ(out[0], static_cast<int16_t>(-30000) / 32768.0f) << "from the first frame again";
}

TEST(EffectSound, StartsWhenItsSamplesArriveAndEndsWhenDecodingFailed) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->channels = 1;
    pcm->samples.assign(4410, 16384);
    AudioMixer mixer;
    auto pending = std::make_shared<EffectSound>();
    unsigned id = mixer.playEffect(pending, false, 1, 0, 1);
    ASSERT_NE(id, 0u);
    std::vector<float> out(2 * 1000);
    mixer.render(out.data(), 1000);
    EXPECT_EQ(out[0], 0.0f) << "silent while decoding";
    EXPECT_TRUE(mixer.isEffectPlaying(id)) << "it has started, as far as the game knows";
    pending->settle(pcm);
    for (int i = 0; i < 4; ++i) {
        mixer.render(out.data(), 1000);
        EXPECT_EQ(out[0], 0.5f);
        EXPECT_EQ(out[1], 0.5f) << "mono on both sides";
    }
    mixer.render(out.data(), 1000);  // the whole 4410 frames heard, not the 1000 that went by
    EXPECT_EQ(out[409 * 2], 0.5f);
    EXPECT_EQ(out[410 * 2], 0.0f);
    EXPECT_FALSE(mixer.isEffectPlaying(id));

    auto failed = std::make_shared<EffectSound>();
    unsigned other = mixer.playEffect(failed, true, 1, 0, 1);
    failed->settle(nullptr);
    mixer.render(out.data(), 1000);
    EXPECT_FALSE(mixer.isEffectPlaying(other));
    EXPECT_EQ(mixer.getActiveEffectCount(), 0u);
}

}  // namespace
