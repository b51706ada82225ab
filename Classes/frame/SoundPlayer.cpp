#include "frame/SoundPlayer.h"

#include "audio/SimpleAudioEngine.h"
#include "base/UserDefault.h"
#include "base/WorkCounters.h"

using engine::SimpleAudioEngine;
using engine::UserDefault;

namespace {
const char* const kMusicOffKey = "isMusicOff";
bool g_mutedForThisRun = false;
}  // namespace

bool SoundPlayer::isMusicOff() {
    // With nothing stored yet the switch reads as on.
    return g_mutedForThisRun || UserDefault::getInstance()->getBoolForKey(kMusicOffKey, false);
}

void SoundPlayer::setMutedForThisRun(bool muted) {
    g_mutedForThisRun = muted;
    applySwitch();
}

void SoundPlayer::setMusicOff(bool off) {
    // The player's choice replaces the run's mute. Were the flag left set, isMusicOff() would stay
    // true and the next applySwitch() would silence the sound just turned on.
    g_mutedForThisRun = false;
    float volume = off ? 0.0f : 1.0f;
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->setBackgroundMusicVolume(volume);
    audio->setEffectsVolume(volume);
    UserDefault::getInstance()->setBoolForKey(kMusicOffKey, off);
    UserDefault::getInstance()->flush();
}

void SoundPlayer::applySwitch() {
    // Reads the combined switch, so a mute for this run gives volume 0 even when the stored
    // setting is on.
    float volume = isMusicOff() ? 0.0f : 1.0f;
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->setBackgroundMusicVolume(volume);
    audio->setEffectsVolume(volume);
}

unsigned SoundPlayer::startEffect(const std::string& path, bool loop) {
    engine::WorkTimer timer(engine::workCounters().soundStarts, engine::workCounters().soundMs);
    return SimpleAudioEngine::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void SoundPlayer::playEffectByFile(const std::string& path, bool loop) {
    startEffect(path, loop);
    applySwitch();
}

void SoundPlayer::playBackgroundMusic(const std::string& path, bool loop) {
    SimpleAudioEngine::getInstance()->playBackgroundMusic(path, loop);
    applySwitch();
}

void SoundPlayer::stopAllEffects() { SimpleAudioEngine::getInstance()->stopAllEffects(); }
void SoundPlayer::pauseBackgroundMusic() { SimpleAudioEngine::getInstance()->pauseBackgroundMusic(); }
void SoundPlayer::resumeBackgroundMusic() { SimpleAudioEngine::getInstance()->resumeBackgroundMusic(); }
void SoundPlayer::pauseAllEffects() { SimpleAudioEngine::getInstance()->pauseAllEffects(); }
void SoundPlayer::resumeAllEffects() { SimpleAudioEngine::getInstance()->resumeAllEffects(); }
