// The sound engine: music and effects through the mixer (rendered straight
// into buffers, no device), decoding of real compressed files, and the SDL
// output path with the dummy, disk and a missing driver.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioDecoder.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::SimpleAudioEngine;
namespace fs = std::filesystem;

namespace {

// The rate of the mixer's output. It turns seconds into frames for render and frames back into
// seconds for the frequency estimate.
constexpr int kRate = engine::audio::kMixRate;
constexpr double kPi = 3.14159265358979323846;

// The defaults give a stereo tone of 0.2 s with peaks at 0.8, which is why the tests look for a
// peak above 0.7 and count on 0.2 s of playing time. Named initialisers must follow the order of
// these members.
struct Tone {
    int rate = kRate;
    int channels = 2;
    double seconds = 0.2;
    double frequency = 440;
    double amplitude = 0.8;
    bool leftOnly = false;   // stereo only: right channel silent
    bool rightOnly = false;  // stereo only: left channel silent
};

// A 16-bit PCM WAV file holding a sine tone.
void writeWav(const std::string& path, const Tone& t) {
    const int frames = static_cast<int>(t.seconds * t.rate);
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * t.channels);
    for (int i = 0; i < frames; ++i) {
        // Full scale is 32767, so an amplitude of 0.8 peaks at about 26214 and comes back as
        // roughly 0.8 once decoded to float.
        auto s = static_cast<int16_t>(std::lround(32767 * t.amplitude * std::sin(2 * kPi * t.frequency * i / t.rate)));
        if (t.channels == 1) {
            samples.push_back(s);
        } else {
            // Samples alternate left and right. A muted side is still written, as zeros, so the
            // file keeps two channels and its full length.
            samples.push_back(t.rightOnly ? int16_t(0) : s);
            samples.push_back(t.leftOnly ? int16_t(0) : s);
        }
    }
    // WAV numbers are little-endian, and these helpers write the bytes as they lie in memory, so
    // the tests need a little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file. The header takes 44 bytes, so 36 of
    // them count, plus the samples.
    u32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    // The format block has a 16-byte body, and the 1 after it marks plain PCM.
    u32(o, 16);
    u16(o, 1);
    u16(o, static_cast<uint16_t>(t.channels));
    u32(o, static_cast<uint32_t>(t.rate));
    // Bytes per second, then bytes per frame, both for 2-byte samples. A mono tone at 22050 Hz
    // gives 44100 and 2.
    u32(o, static_cast<uint32_t>(t.rate * t.channels * 2));
    u16(o, static_cast<uint16_t>(t.channels * 2));
    u16(o, 16);
    o.write("data", 4);
    u32(o, dataBytes);
    o.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

struct Mix {
    std::vector<float> samples;  // interleaved stereo
    float peak(int channel) const {
        float p = 0;
        // Stepping by two from the channel number stays on one side: 0 is left, 1 is right.
        for (size_t i = static_cast<size_t>(channel); i < samples.size(); i += 2)
            p = std::max(p, std::fabs(samples[i]));
        return p;
    }
    float peak() const { return std::max(peak(0), peak(1)); }
    bool silent() const {
        // The comparison with zero is exact on purpose: a stopped or muted sound must add nothing
        // at all, not merely be quiet.
        return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; });
    }
};

int framesFor(double seconds) { return static_cast<int>(seconds * kRate); }

Mix render(double seconds) {
    Mix m;
    m.samples.assign(static_cast<size_t>(framesFor(seconds)) * 2, 123.0f);  // garbage: render must overwrite
    // The engine gets a frame count, while the buffer holds two floats per frame. Each call also
    // moves all playing sounds on by that time, so the calls to render act as the clock of these
    // tests.
    SimpleAudioEngine::getInstance()->renderMix(m.samples.data(), framesFor(seconds));
    return m;
}

// Every test gets its own asset root with a few generated tones in it.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _tmp.path();
        fs::create_directories(_dir + "/sound");
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setAssetRoot(_dir);
        engine::FileUtils::getInstance()->setWritablePath(_dir + "/writable");
        writeWav(asset("sound/left.wav"), Tone{.seconds = 0.2, .leftOnly = true});
        writeWav(asset("sound/right.wav"), Tone{.seconds = 0.2, .rightOnly = true});
        writeWav(asset("sound/both.wav"), Tone{.seconds = 0.2});
        std::ofstream(asset("sound/broken.mp3")) << "this is not an mp3 file at all, just some words";
        // An M4A cut short: its movie box claims 4 KiB the file does not have.
        std::ofstream(asset("sound/cut.m4a"), std::ios::binary) << std::string(
                                                                       "\0\0\0\x10"
                                                                       "ftypM4A \0\0\0\0"
                                                                       "\0\0\x10\0"
                                                                       "moov",
                                                                       24)
                                                                << std::string(40, '\x55');
        SimpleAudioEngine::setDeviceOutputEnabled(false);
    }

    void TearDown() override {
        // The engine goes first, while the file paths are still set up. The device switch is
        // static and outlives the instance, so it is turned back on for whatever runs next.
        SimpleAudioEngine::end();
        SimpleAudioEngine::setDeviceOutputEnabled(true);
        engine::FileUtils::destroyInstance();
    }

    std::string asset(const std::string& name) const { return _dir + "/" + name; }

    // Counts the captured lines that contain the text, so a test can demand one line per failure
    // whatever the rest of the wording.
    int logLinesNaming(const std::string& what) const {
        std::vector<std::string> lines = logs();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(what) != std::string::npos; }));
    }

    SimpleAudioEngine* audio() const { return SimpleAudioEngine::getInstance(); }

    std::vector<std::string> logs() const { return _log.lines(); }

    frosttest::TempDir _tmp;
    frosttest::LogCapture _log;
    std::string _dir;
};

TEST_F(AudioTest, MusicPlaysToItsEndUnlessLooping) {
    audio()->playBackgroundMusic("sound/both.wav", false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicPath(), "sound/both.wav");
    // 0.1 s is half of the track. The next call takes it to 0.25 s, past its end.
    EXPECT_GT(render(0.1).peak(), 0.7f);
    render(0.15);  // past the 0.2 s end
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(render(0.1).silent());

    audio()->rewindBackgroundMusic();  // a track that ran out plays again
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_GT(render(0.1).peak(), 0.7f);

    audio()->playBackgroundMusic("sound/both.wav", true);
    EXPECT_TRUE(audio()->isBackgroundMusicLooping());
    render(1.0);  // five times the track's length
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_GT(render(0.1).peak(), 0.7f);

    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicPath(), "");
    EXPECT_TRUE(render(0.1).silent());
}

TEST_F(AudioTest, PlayingMusicReplacesTheTrack) {
    // One-sided tones show which track is heard: the old one can reach just the left channel and
    // the new one just the right.
    audio()->playBackgroundMusic("sound/left.wav", true);
    Mix first = render(0.05);
    EXPECT_GT(first.peak(0), 0.7f);
    EXPECT_EQ(first.peak(1), 0.0f);

    audio()->playBackgroundMusic("sound/right.wav", true);
    Mix second = render(0.05);
    EXPECT_EQ(second.peak(0), 0.0f) << "the old track must stop";
    EXPECT_GT(second.peak(1), 0.7f);

    // A track that cannot be read still replaces the old one: silence, one line.
    audio()->playBackgroundMusic("sound/nothere.mp3", true);
    // Checks both that the failed request did not leave the old right-hand track running and that
    // nothing took its place.
    EXPECT_TRUE(render(0.05).silent());
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicPath(), "");
    EXPECT_EQ(logLinesNaming("sound/nothere.mp3"), 1);
}

TEST_F(AudioTest, EffectIdsAreDistinctAndStopOnlyTheirSound) {
    // Both loop, so neither can end by itself and only a stop call can silence a side.
    unsigned left = audio()->playEffect("sound/left.wav", true);
    unsigned right = audio()->playEffect("sound/right.wav", true);
    EXPECT_NE(left, 0u);
    EXPECT_NE(right, 0u);
    EXPECT_NE(left, right);
    Mix both = render(0.05);
    EXPECT_GT(both.peak(0), 0.7f);
    EXPECT_GT(both.peak(1), 0.7f);

    audio()->stopEffect(left);
    EXPECT_FALSE(audio()->isEffectPlaying(left));
    EXPECT_TRUE(audio()->isEffectPlaying(right));
    Mix after = render(0.05);
    EXPECT_EQ(after.peak(0), 0.0f);
    EXPECT_GT(after.peak(1), 0.7f);

    // Stale and unknown ids are ignored; a new effect never reuses an id.
    audio()->stopEffect(left);
    audio()->stopEffect(9999);
    audio()->pauseEffect(left);
    // This plays the same file as the first effect, so a fresh id shows that ids belong to one
    // playing sound and not to the path.
    unsigned third = audio()->playEffect("sound/left.wav");
    EXPECT_NE(third, left);
    EXPECT_NE(third, right);

    audio()->stopAllEffects();
    EXPECT_FALSE(audio()->isEffectPlaying(right));
    EXPECT_FALSE(audio()->isEffectPlaying(third));
    EXPECT_TRUE(render(0.05).silent());
}

TEST_F(AudioTest, OneShotEffectEndsLoopingEffectGoesOn) {
    unsigned once = audio()->playEffect("sound/left.wav", false);
    unsigned looping = audio()->playEffect("sound/right.wav", true);
    // 0.5 s is two and a half times the length of the tone, so the one-shot is over and the loop
    // has gone round twice.
    render(0.5);
    EXPECT_FALSE(audio()->isEffectPlaying(once));
    EXPECT_TRUE(audio()->isEffectPlaying(looping));
    Mix later = render(0.05);
    EXPECT_EQ(later.peak(0), 0.0f);
    EXPECT_GT(later.peak(1), 0.7f);
}

TEST_F(AudioTest, BadFilesGiveOneLineAndNoSound) {
    struct Case {
        const char* path;
        const char* logged;  // what the one log line must name
    } cases[] = {
        {"sound/missing.mp3", "sound/missing.mp3"},
        {"sound/broken.mp3", "broken.mp3"},
        {"sound/cut.m4a", "cut.m4a"},
        {"sound", "sound"},  // a directory, not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        _log.clear();
        EXPECT_EQ(audio()->playEffect(c.path), 0u);
        EXPECT_EQ(logLinesNaming(c.logged), 1) << (logs().empty() ? "" : logs().front());
        EXPECT_EQ(logs().size(), 1u);
        EXPECT_TRUE(render(0.02).silent());
        audio()->preloadEffect(c.path);
        audio()->playBackgroundMusic(c.path);
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    }
    EXPECT_EQ(audio()->playEffect(""), 0u);
}

TEST_F(AudioTest, GlobalVolumesSilenceOrPassWhatAlreadyPlays) {
    // Music on the left, an effect on the right, volumes changed after they start.
    struct Case {
        float music, effects;
        float expectLeft, expectRight;  // peak per channel, tone amplitude 0.8
    } cases[] = {
        {1, 1, 0.8f, 0.8f}, {0, 0, 0, 0}, {0, 1, 0, 0.8f}, {1, 0, 0.8f, 0}, {0.5f, 0.25f, 0.4f, 0.2f},
    };
    // Both sounds start at full volume before the first change, so each case shows that a new
    // volume reaches what is already playing.
    audio()->playBackgroundMusic("sound/left.wav", true);
    audio()->playEffect("sound/right.wav", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " effects " << c.effects);
        audio()->setBackgroundMusicVolume(c.music);
        audio()->setEffectsVolume(c.effects);
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), c.music);
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), c.effects);
        Mix m = render(0.05);
        // The expected peak is the tone's 0.8 times the volume: 0.5 gives 0.4 and 0.25 gives 0.2.
        // The margin covers 16-bit rounding and samples that fall beside the crest of the wave.
        EXPECT_NEAR(m.peak(0), c.expectLeft, 0.01f);
        EXPECT_NEAR(m.peak(1), c.expectRight, 0.01f);
        if (c.music == 0 && c.effects == 0) {
            EXPECT_TRUE(m.silent());
        }
    }
    // Out-of-range volumes are clamped.
    audio()->setBackgroundMusicVolume(7);
    audio()->setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.0f);
}

TEST_F(AudioTest, SoundsStartedAtVolumeZeroStaySilent) {
    // The order is the point here: the volumes are already zero when the sounds start. Rendering
    // 0.3 s of 0.2 s loops also covers the moment when they wrap round.
    audio()->setBackgroundMusicVolume(0);
    audio()->setEffectsVolume(0);
    audio()->playBackgroundMusic("sound/both.wav", true);
    audio()->playEffect("sound/both.wav", true);
    EXPECT_TRUE(render(0.3).silent());
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying()) << "silent is not stopped";
}

TEST_F(AudioTest, PauseAndResumeKeepPositionAndVolumes) {
    // Both volumes are zero from the start, so the first part of the test can tell whether
    // resuming brings old volumes back.
    audio()->setBackgroundMusicVolume(0);
    audio()->setEffectsVolume(0);
    audio()->playBackgroundMusic("sound/left.wav", false);
    unsigned effect = audio()->playEffect("sound/right.wav", true);
    unsigned oneShot = audio()->playEffect("sound/right.wav", false);
    render(0.1);  // half of the 0.2 s track

    audio()->pauseBackgroundMusic();
    audio()->pauseAllEffects();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio()->isEffectPlaying(effect));
    // If pausing did not hold the position, this second would run the music and the one-shot past
    // their ends, and the checks after resuming would find them finished.
    render(1.0);  // paused sounds do not move on
    audio()->resumeAllEffects();
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio()->isEffectPlaying(effect));
    EXPECT_TRUE(audio()->isEffectPlaying(oneShot)) << "a paused effect must not run on to its end";
    EXPECT_EQ(audio()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio()->getEffectsVolume(), 0.0f);
    EXPECT_TRUE(render(0.05).silent()) << "resuming with the switch off stays silent";

    // Turning the volumes up continues the music where it was, not from the start.
    audio()->setBackgroundMusicVolume(1);
    audio()->setEffectsVolume(1);
    // The sounds have now played 0.1 + 0.05 s, so 0.02 s more still lies inside the 0.2 s and must
    // be heard.
    Mix resumed = render(0.02);
    EXPECT_GT(resumed.peak(0), 0.7f);
    EXPECT_GT(resumed.peak(1), 0.7f);
    // This brings the total to 0.21 s, just past the end. Had resuming started them again from the
    // beginning, they would be at 0.11 s and still playing.
    render(0.04);  // 0.1 + 0.05 + 0.02 + 0.04 > 0.2
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio()->isEffectPlaying(oneShot));

    // One effect paused by id; the other keeps playing.
    unsigned other = audio()->playEffect("sound/left.wav", true);
    // By now the right channel carries this effect alone, since the one-shot has ended, so its
    // silence shows that the pause reached the right sound.
    audio()->pauseEffect(effect);
    Mix one = render(0.05);
    EXPECT_GT(one.peak(0), 0.7f);
    EXPECT_EQ(one.peak(1), 0.0f);
    audio()->resumeEffect(effect);
    EXPECT_GT(render(0.05).peak(1), 0.7f);
    EXPECT_TRUE(audio()->isEffectPlaying(other));
}

TEST_F(AudioTest, EffectPanGainAndPitch) {
    // After the loop flag come pitch, pan and gain. A pan of -1 must leave the right side at
    // exactly zero, though the file has the tone on both.
    unsigned id = audio()->playEffect("sound/both.wav", true, 1.0f, -1.0f, 1.0f);
    Mix hardLeft = render(0.05);
    EXPECT_GT(hardLeft.peak(0), 0.7f);
    EXPECT_EQ(hardLeft.peak(1), 0.0f);
    audio()->stopEffect(id);

    audio()->playEffect("sound/both.wav", true, 1.0f, 0.0f, 0.5f);
    // A gain of 0.5 on a tone of 0.8 gives 0.4.
    EXPECT_NEAR(render(0.05).peak(), 0.4f, 0.01f);
    audio()->stopAllEffects();

    // Twice the pitch plays the 0.2 s sound in 0.1 s.
    unsigned fast = audio()->playEffect("sound/both.wav", false, 2.0f);
    // At double pitch 0.09 s uses up 0.18 s of the sound, so it is still playing. The 0.02 s after
    // that takes it to 0.22 s, past the end.
    render(0.09);
    EXPECT_TRUE(audio()->isEffectPlaying(fast));
    render(0.02);
    EXPECT_FALSE(audio()->isEffectPlaying(fast));
}

TEST_F(AudioTest, EffectsAreCachedByPathUntilUnloaded) {
    audio()->preloadEffect("sound/both.wav");
    // With the file gone, only the copy decoded by the preload can make the next call work.
    fs::remove(asset("sound/both.wav"));
    EXPECT_NE(audio()->playEffect("sound/both.wav"), 0u) << "played from the decoded copy";
    audio()->unloadEffect("sound/both.wav");
    EXPECT_GT(render(0.05).peak(), 0.7f) << "a playing copy finishes after unloading";
    // Unloading dropped the cached copy and the file no longer exists, so a new request fails with
    // 0 while the earlier copy was able to play on.
    EXPECT_EQ(audio()->playEffect("sound/both.wav"), 0u);

    audio()->playBackgroundMusic("sound/left.wav");
    fs::remove(asset("sound/left.wav"));
    audio()->playBackgroundMusic("sound/left.wav");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying()) << "a played track stays decoded";
    // The argument asks for the decoded track to be dropped as well. The next request then has to
    // go back to the file, which was removed above.
    audio()->stopBackgroundMusic(true);
    audio()->playBackgroundMusic("sound/left.wav");
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << "releaseData drops the track";
}

TEST_F(AudioTest, CallObserverSeesRequestsAndValues) {
    std::vector<std::string> calls;
    // The callback writes to a local vector, so it must be taken away before this test returns;
    // TearDown still calls the engine afterwards.
    audio()->setCallObserver([&](const std::string& call, const std::string& arg) {
        calls.push_back(arg.empty() ? call : call + " " + arg);
    });
    audio()->playBackgroundMusic("sound/left.wav", true);
    // A request for a missing file is reported to the observer all the same, so the list shows
    // what was asked for and not what was heard.
    unsigned id = audio()->playEffect("sound/missing.mp3");
    EXPECT_EQ(id, 0u);
    unsigned played = audio()->playEffect("sound/right.wav");
    audio()->setBackgroundMusicVolume(0);
    audio()->setEffectsVolume(0.5f);
    audio()->stopEffect(played);
    audio()->pauseBackgroundMusic();
    audio()->pauseAllEffects();
    audio()->stopBackgroundMusic(true);
    std::vector<std::string> expected = {
        "playBackgroundMusic sound/left.wav",
        "playEffect sound/missing.mp3",
        "playEffect sound/right.wav",
        "setBackgroundMusicVolume 0",
        "setEffectsVolume 0.5",
        "stopEffect " + std::to_string(played),
        "pauseBackgroundMusic",
        "pauseAllEffects",
        "stopBackgroundMusic release",
    };
    EXPECT_EQ(calls, expected);
    audio()->setCallObserver(nullptr);
    audio()->stopAllEffects();
    // The call just before this came after the observer was removed, so the list must not have
    // grown.
    EXPECT_EQ(calls.size(), expected.size());
}

// ---- decoding real compressed files ----

bool haveFfmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

// Counts sign changes on the first channel to estimate the tone's frequency.
double estimateFrequency(const engine::audio::PcmBuffer& pcm) {
    size_t skip = pcm.frames() / 10;  // encoders fade in and pad the ends
    size_t crossings = 0;
    for (size_t i = skip + 1; i + skip < pcm.frames(); ++i)
        if ((pcm.sample(i - 1, 0) < 0) != (pcm.sample(i, 0) < 0)) ++crossings;
    double seconds = static_cast<double>(pcm.frames() - 2 * skip) / pcm.rate;
    return crossings / 2.0 / seconds;
}

TEST_F(AudioTest, DecodesCompressedFilesAtTheirOwnRateAndChannels) {
    if (!haveFfmpeg()) GTEST_SKIP() << "the ffmpeg command is not installed (scripts/install-deps --assets)";
    struct Case {
        const char* file;
        const char* codecArgs;
        Tone tone;
    } cases[] = {
        {"tone.mp3", "-c:a libmp3lame -b:a 128k", Tone{.seconds = 1.0}},
        {"tone.m4a", "-c:a aac -b:a 128k", Tone{.seconds = 1.0}},
        {"mono22k.mp3", "-c:a libmp3lame -b:a 64k", Tone{.rate = 22050, .channels = 1, .seconds = 1.0}},
        {"mono48k.m4a", "-c:a aac -b:a 96k", Tone{.rate = 48000, .channels = 1, .seconds = 1.0, .frequency = 1000}},
        {"plain.wav", nullptr, Tone{.rate = 32000, .seconds = 1.0, .frequency = 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string wav = asset(std::string("sound/src-") + c.file + ".wav");
        std::string out = asset(std::string("sound/") + c.file);
        writeWav(c.codecArgs ? wav : out, c.tone);
        if (c.codecArgs) {
            std::string cmd = "ffmpeg -nostdin -loglevel error -y -i '" + wav + "' " + c.codecArgs + " '" + out + "'";
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
        std::string error;
        engine::audio::PcmPtr pcm = engine::audio::decodeAudioFile(out, &error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->rate, c.tone.rate) << "kept at the file's rate";
        EXPECT_EQ(pcm->channels, c.tone.channels) << "mono stays mono";
        // Encoders add a frame or two of padding; the length is the tone's.
        EXPECT_NEAR(pcm->seconds(), c.tone.seconds, 0.08);
        EXPECT_NEAR(estimateFrequency(*pcm), c.tone.frequency, c.tone.frequency * 0.02);
        float peak = 0;
        for (size_t i = 0; i < pcm->samples.size(); ++i) peak = std::max(peak, std::fabs(pcm->sample(i)));
        EXPECT_NEAR(peak, c.tone.amplitude, 0.12);

        // The engine plays it by its asset path, on both sides, at its pitch.
        unsigned id = audio()->playEffect(std::string("sound/") + c.file);
        EXPECT_NE(id, 0u);
        Mix m = render(0.5);
        EXPECT_GT(m.peak(0), 0.5f);
        EXPECT_GT(m.peak(1), 0.5f) << "mono goes to both sides";
        size_t crossings = 0;
        for (size_t i = 2 * framesFor(0.1); i + 2 < m.samples.size(); i += 2)
            if ((m.samples[i] < 0) != (m.samples[i + 2] < 0)) ++crossings;
        EXPECT_NEAR(crossings / 2.0 / 0.4, c.tone.frequency, c.tone.frequency * 0.03) << "stepped at the mix rate";
        audio()->stopAllEffects();
    }
}

TEST_F(AudioTest, DecodesTheContentPackSounds) {
#ifdef FROSTCUP_SOURCE_ASSETS
    fs::path soundDir = fs::path(FROSTCUP_SOURCE_ASSETS) / "sound";
#else
    fs::path soundDir;
#endif
    // The error code form of the file system calls reports a missing or unreadable folder without
    // throwing, so the test is skipped instead.
    std::error_code ec;
    if (soundDir.empty() || !fs::is_directory(soundDir, ec)) GTEST_SKIP() << "no content pack sounds";
    int decoded = 0;
    for (const auto& entry : fs::directory_iterator(soundDir, ec)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".mp3" && ext != ".m4a") continue;
        SCOPED_TRACE(entry.path().string());
        std::string error;
        engine::audio::PcmPtr pcm = engine::audio::decodeAudioFile(entry.path().string(), &error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_GT(pcm->seconds(), 0.02);
        float peak = 0;
        for (size_t i = 0; i < pcm->samples.size(); ++i) peak = std::max(peak, std::fabs(pcm->sample(i)));
        EXPECT_GT(peak, 0.01f) << "a content pack sound should not be silent";
        ++decoded;
    }
    // Without this a folder holding neither kind of file would pass as if its sounds had been
    // decoded.
    if (decoded == 0) GTEST_SKIP() << "the content pack has no mp3 or m4a sounds yet";
}

// The pack's MP3s go through libmpg123 and its one M4A through our MP4
// reader and libfaad2; the ffmpeg command must hear the same sounds: the
// same rate, channels and length and the same samples, near enough.
TEST_F(AudioTest, PackDecodersAgreeWithFfmpeg) {
#ifdef FROSTCUP_SOURCE_ASSETS
    const fs::path soundDir = fs::path(FROSTCUP_SOURCE_ASSETS) / "sound";
#else
    const fs::path soundDir;
#endif
    std::error_code ec;
    if (soundDir.empty() || !fs::is_directory(soundDir, ec)) GTEST_SKIP() << "no content pack sounds";
    if (!haveFfmpeg()) GTEST_SKIP() << "the ffmpeg command is not installed (scripts/install-deps --assets)";
    struct Case {
        const char* file;
        double frames;  // expected length; 0: not checked
        double lengthTolerance;
    } cases[] = {
        {"loading.mp3", 0, 1152},  // within one MP3 frame
        // 1.95 s at 44100 Hz, as its edit list says (the 1024-frame encoder
        // delay cut); the ffmpeg command leaves the last frame's padding on.
        {"pour_slushy.m4a", 85995, 1024},
    };
    frosttest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path source = soundDir / c.file;
        std::string error;
        engine::audio::PcmPtr ours = engine::audio::decodeAudioFile(source.string(), &error);
        ASSERT_TRUE(ours) << error;
        const std::string raw = dir.file(std::string(c.file) + ".raw");
        const std::string cmd = "ffmpeg -nostdin -loglevel error -y -i '" + source.string() + "' -f s16le -ac " +
                                std::to_string(ours->channels) + " -ar " + std::to_string(ours->rate) + " '" + raw +
                                "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(raw, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> theirs(bytes.size() / 2);
        std::memcpy(theirs.data(), bytes.data(), theirs.size() * 2);
        const double theirFrames = static_cast<double>(theirs.size()) / ours->channels;
        EXPECT_EQ(ours->rate, 44100);
        EXPECT_EQ(ours->channels, 1) << "the pack's sounds are mono";
        EXPECT_NEAR(static_cast<double>(ours->frames()), theirFrames, c.lengthTolerance);
        if (c.frames > 0) {
            EXPECT_EQ(static_cast<double>(ours->frames()), c.frames);
        }
        const size_t n = std::min(ours->samples.size(), theirs.size());
        double energy = 0, difference = 0;
        for (size_t i = 0; i < n; ++i) {
            const double a = ours->sample(i), b = theirs[i] * engine::audio::PcmBuffer::kScale;
            energy += a * a;
            difference += (a - b) * (a - b);
        }
        ASSERT_GT(energy, 0);
        EXPECT_LT(difference / energy, 1e-3) << "the two decoders hear different sounds";
    }
}

// ---- SDL output ----

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // _had tells a variable that was unset from one that was set to nothing, so the destructor
        // can restore either state.
        if (const char* old = std::getenv(name)) _old = old, _had = true;
        setenv(name, value.c_str(), 1);
    }
    // Runs when the test body ends, before TearDown. If several are alive, the last one made is
    // restored first.
    ~ScopedEnv() {
        if (_had) setenv(_name, _old.c_str(), 1);
        else unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* _name;
    std::string _old;
    bool _had = false;
};

// Looks every 10 ms, on a clock that does not jump when the system time is changed. The last look
// after the deadline still counts a condition that came true during the final sleep.
bool waitFor(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST_F(AudioTest, DummyDeviceConsumesTheMix) {
    // The driver is chosen and output turned on before the first call to audio(), because the
    // engine picks its device from these settings.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SimpleAudioEngine::setDeviceOutputEnabled(true);
    ASSERT_TRUE(audio()->hasOutputDevice());
    audio()->playBackgroundMusic("sound/both.wav", false);
    unsigned id = audio()->playEffect("sound/left.wav", false);
    // The device's thread plays both 0.2 s sounds to their end.
    EXPECT_TRUE(waitFor([&] { return !audio()->isBackgroundMusicPlaying() && !audio()->isEffectPlaying(id); }, 5.0));
}

TEST_F(AudioTest, DiskDriverWritesTheMixedSound) {
    std::string out = asset("disk-output.raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out);
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");  // ms between buffers: run faster than real time
    SimpleAudioEngine::setDeviceOutputEnabled(true);
    ASSERT_TRUE(audio()->hasOutputDevice());
    audio()->playBackgroundMusic("sound/both.wav", false);
    ASSERT_TRUE(waitFor([&] { return !audio()->isBackgroundMusicPlaying(); }, 5.0));
    SimpleAudioEngine::end();  // closes the file

    std::ifstream in(out, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // We asked for float samples with no format change allowed, so the file holds exactly what we mixed.
    ASSERT_GE(bytes.size(), static_cast<size_t>(framesFor(0.2)) * 2 * sizeof(float));
    const float* samples = reinterpret_cast<const float*>(bytes.data());
    float peak = 0;
    // The file also holds whatever was mixed before and after the tone, so the peak is taken over
    // all of it and not at a set position.
    for (size_t i = 0; i < bytes.size() / sizeof(float); ++i) peak = std::max(peak, std::fabs(samples[i]));
    EXPECT_NEAR(peak, 0.8f, 0.01f);
}

TEST_F(AudioTest, NoDeviceMeansSilentButWorking) {
    // SDL knows no driver of this name, so opening the device fails, as on a machine without
    // sound.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SimpleAudioEngine::setDeviceOutputEnabled(true);
    EXPECT_FALSE(audio()->hasOutputDevice());
    EXPECT_EQ(logLinesNaming("no sound device"), 1);
    // Ids are still handed out and the playing state is kept without a device, so game code that
    // relies on them needs no special case.
    unsigned id = audio()->playEffect("sound/both.wav");
    EXPECT_NE(id, 0u);
    audio()->playBackgroundMusic("sound/left.wav", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_GT(render(0.05).peak(), 0.7f) << "the mixer still runs for whoever asks";
    EXPECT_EQ(logLinesNaming("no sound device"), 1) << "logged once, not per call";
}

}  // namespace
