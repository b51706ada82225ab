// The sound switch works through the global volumes, applied after every
// play call; it never stops or restarts a sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SimpleAudioEngine.h"
#include "frame/SoundPlayer.h"
#include "support/GameHarness.h"
#include "wav_fixture.h"

using namespace engine;
using frosttest::AudioCall;
using frosttest::GameHarness;

namespace {

// Options that point the harness at the test fixtures, shared by every test here so that they find
// the same sound files.
GameHarness::Options fixtures() {
    GameHarness::Options o;
    o.assetRoot = GameHarness::fixtureRoot();
    return o;
}

}  // namespace

TEST(SoundPlayer, PlayStartsTheSoundThenAppliesTheSwitch) {
    struct Case {
        bool off;
        bool music;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // Runs all four mixes of switch and sound kind, each in a harness of its own, so no recorded
    // call or volume carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.music ? "music" : "effect") + (c.off ? ", sound off" : ", sound on"));
        GameHarness game(fixtures());
        // The switch is set before the recorded calls are cleared, because setting it changes the
        // volumes as well and those calls would spoil the exact list below.
        SoundPlayer::setMusicOff(c.off);
        game.clearAudioCalls();
        if (c.music) SoundPlayer::playBackgroundMusic("sound/bgmusic.mp3", true);
        else SoundPlayer::playEffectByFile("sound/next.mp3", false);
        const std::string v = c.off ? "0" : "1";
        // The order matters: the play call comes first and the volumes after it. Both volumes are
        // set whichever kind of sound was started.
        std::vector<AudioCall> want{
            {c.music ? "playBackgroundMusic" : "playEffect", c.music ? "sound/bgmusic.mp3" : "sound/next.mp3"},
            {"setBackgroundMusicVolume", v},
            {"setEffectsVolume", v}};
        EXPECT_EQ(game.audioCalls(), want);
    }
}

TEST(SoundPlayer, SwitchSetsBothVolumesAndIsStored) {
    GameHarness game(fixtures());
    EXPECT_FALSE(SoundPlayer::isMusicOff());
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // Goes through off, on and off again, so each direction of the switch is tested from the
    // opposite state.
    for (bool off : {true, false, true}) {
        SoundPlayer::setMusicOff(off);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), off ? 0.0f : 1.0f);
        EXPECT_EQ(audio->getEffectsVolume(), off ? 0.0f : 1.0f);
        // The switch is read again after the store has been restarted, which shows that it was
        // saved and not just remembered.
        game.restartStore();
        EXPECT_EQ(SoundPlayer::isMusicOff(), off);
    }
}

TEST(SoundPlayer, SwitchingOnMakesPlayingMusicAudibleWithoutRestart) {
    GameHarness game(fixtures());
    // A real tone is needed here, because the test measures the samples that the engine mixes and
    // not only the calls it receives.
    std::string wav = frosttest::writeSineWav(game.dir().file("tone.wav"));
    SoundPlayer::setMusicOff(true);
    SoundPlayer::playBackgroundMusic(wav, true);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());

    // Mixing runs while muted: silence.
    std::vector<float> mix(2 * 512);
    audio->renderMix(mix.data(), 512);
    float loudest = 0;
    // Takes the highest absolute sample over both channels. Muted music must give exactly 0, not
    // merely a low level.
    for (float s : mix) loudest = std::max(loudest, std::abs(s));
    EXPECT_EQ(loudest, 0.0f);

    // Clearing now leaves only the calls made by switching on, so the loop below would catch a
    // restart, rewind or stop.
    game.clearAudioCalls();
    SoundPlayer::setMusicOff(false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    for (const AudioCall& c : game.audioCalls()) {
        EXPECT_NE(c.call, "playBackgroundMusic");
        EXPECT_NE(c.call, "rewindBackgroundMusic");
        EXPECT_NE(c.call, "stopBackgroundMusic");
    }
    // Fills the same buffer again. A peak above 0.05 shows that the music which had been playing
    // unheard can now be heard, without a new play call.
    audio->renderMix(mix.data(), 512);
    loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.05f);
}

TEST(SoundPlayer, MutedGameStaysSilentThroughNewMusicAndEffects) {
    GameHarness::Options o = fixtures();
    // The launch is held back so that the muted switch is already stored when the game starts and
    // plays its first sounds.
    o.launch = false;
    GameHarness game(o);
    SoundPlayer::setMusicOff(true);
    game.restartStore();
    // Volumes back at the engine's defaults, as on a fresh start.
    SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(1);
    SimpleAudioEngine::getInstance()->setEffectsVolume(1);
    ASSERT_TRUE(game.launch());
    game.advance(0.2f);

    SoundPlayer::playEffectByFile("sound/loading.mp3", false);
    SoundPlayer::playBackgroundMusic("sound/gamemusic.mp3", true);
    // Checked right after the music starts, since a new sound must not bring the volume back from
    // 0.
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
    SoundPlayer::playEffectByFile("sound/unlock.mp3", false);
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getEffectsVolume(), 0.0f);
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
}

// These calls go straight to the engine. The recorded list must hold just the five of them in
// order, with no volume call in between.
TEST(SoundPlayer, PassThroughCallsLeaveVolumesAlone) {
    GameHarness game(fixtures());
    SoundPlayer::setMusicOff(true);
    game.clearAudioCalls();
    SoundPlayer::pauseBackgroundMusic();
    SoundPlayer::resumeBackgroundMusic();
    SoundPlayer::pauseAllEffects();
    SoundPlayer::resumeAllEffects();
    SoundPlayer::stopAllEffects();
    EXPECT_EQ(game.audioCalls(), (std::vector<AudioCall>{{"pauseBackgroundMusic", ""},
                                                         {"resumeBackgroundMusic", ""},
                                                         {"pauseAllEffects", ""},
                                                         {"resumeAllEffects", ""},
                                                         {"stopAllEffects", ""}}));
    // Resuming the effects must not undo the mute, so the volume is still 0 at the end.
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getEffectsVolume(), 0.0f);
}

TEST(SoundPlayer, MissingFileIsLoggedAndTheGameGoesOn) {
    GameHarness game(fixtures());
    SoundPlayer::playEffectByFile("sound/none.mp3", false);
    SoundPlayer::playBackgroundMusic("sound/none2.mp3", true);
    // This matches the effect's message only, because "none2.mp3" does not contain "none.mp3". The
    // missing music is checked through the playing state below.
    EXPECT_TRUE(game.log().contains("none.mp3"));
    EXPECT_FALSE(SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
    game.advance(0.1f);
}

TEST(SoundPlayer, MutedForThisRunReadsOffWithoutTouchingTheStoredSwitch) {
    GameHarness game(fixtures());
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // Unlike setMusicOff(), this mute lasts for the run only. isMusicOff() reports both kinds of
    // mute in the same way, so a caller cannot tell them apart.
    SoundPlayer::setMutedForThisRun(true);
    EXPECT_TRUE(SoundPlayer::isMusicOff());
    SoundPlayer::playEffectByFile("sound/next.mp3", false);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    game.restartStore();
    EXPECT_TRUE(SoundPlayer::isMusicOff()) << "still muted for the rest of the run";
    // The player's own toggle ends the run's mute and is stored as usual.
    SoundPlayer::setMusicOff(false);
    EXPECT_FALSE(SoundPlayer::isMusicOff());
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    // After another restart the switch still reads on, so the toggle was stored and the run's mute
    // did not leak into the stored value.
    game.restartStore();
    EXPECT_FALSE(SoundPlayer::isMusicOff());
    // The mute is set through a static call and does not belong to this harness, so the test
    // leaves it off for those that follow.
    SoundPlayer::setMutedForThisRun(false);
}
