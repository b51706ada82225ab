// `frostcup --headless --audio-out FILE.wav`: the recording follows the
// virtual clock frame by frame, so a tap's sound shows up in the frame of the
// tap or the next one, and the sound switch off records silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

constexpr size_t kSamplesPerFrame = 735 * 2;  // 1/60 s of 44100 Hz stereo
constexpr size_t kTapFrame = 330;             // "wait 5.5": the tap's touch comes down in frame 331

// The play button on the home screen, which plays its start sound when tapped.
const char* const kTapScript = "wait 5.5\ntap 321.5 276\nwait 0.5\n";
// The same frames with no tap (a tap is two frames).
const char* const kIdleScript = "wait 5.5\nwait 0.0334\nwait 0.5\n";

std::vector<int16_t> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE")
        return {};
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[44 + 2 * i]) |
                                          (static_cast<uint8_t>(bytes[45 + 2 * i]) << 8));
    return samples;
}

class AudioOut : public ::testing::Test {
protected:
    frosttest::TempDir dir;

    std::vector<int16_t> record(const std::string& name, const char* script, const std::string& extra = "") {
        const std::string scriptFile = dir.file(name + ".script"), wav = dir.file(name + ".wav");
        std::ofstream(scriptFile) << script;
        const std::string command = std::string("'") + FROSTCUP_PROGRAM + "' --headless --seed 7 --script '" +
                                    scriptFile + "' --audio-out '" + wav + "' " + extra + " >'" +
                                    dir.file(name + ".log") + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return readWav(wav);
    }
};

TEST_F(AudioOut, ATapOnASoundingButtonIsHeardWithinAFrameOrTwo) {
    const std::vector<int16_t> tapped = record("tap", kTapScript), idle = record("idle", kIdleScript);
    const size_t frames = 330 + 2 + 30;
    ASSERT_EQ(tapped.size(), frames * kSamplesPerFrame);
    ASSERT_EQ(idle.size(), tapped.size());
    // The home screen's music plays in both: the recordings are not silent.
    EXPECT_GT(*std::max_element(idle.begin(), idle.end()), 300);
    const auto differ = std::mismatch(tapped.begin(), tapped.end(), idle.begin());
    ASSERT_NE(differ.first, tapped.end()) << "the tap added no sound";
    const size_t frame = static_cast<size_t>(differ.first - tapped.begin()) / kSamplesPerFrame;
    EXPECT_GE(frame, kTapFrame) << "sound changed before the tap";
    EXPECT_LE(frame, kTapFrame + 2) << "the tap's sound came " << frame - kTapFrame << " frames late";
}

TEST_F(AudioOut, TheSoundSwitchOffRecordsSilence) {
    const std::vector<int16_t> muted = record("muted", kTapScript, "--mute");
    ASSERT_EQ(muted.size(), (330 + 2 + 30) * kSamplesPerFrame);
    EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(AudioOut, AnUnwritableFileStopsTheRunAtStart) {
    std::ofstream(dir.file("s.script")) << "wait 0.1\n";
    const std::string command = std::string("'") + FROSTCUP_PROGRAM + "' --headless --script '" + dir.file("s.script") +
                                "' --audio-out '" + dir.file("no/such/dir/x.wav") + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
