#pragma once
// Every sound of the game goes through here. The player's sound switch
// (persisted as "isMusicOff") works through the engine's global music and
// effect volumes: it never stops or skips a sound, and every play call
// re-applies it right after starting the sound.
#include <string>

class SoundPlayer {
public:
    SoundPlayer() = delete;

    static bool isMusicOff();
    // Sets both volumes at once (so playing music goes silent or audible
    // without restarting), then stores and flushes the switch.
    static void setMusicOff(bool off);
    // The switch reads "off" for this run without touching the stored one
    // (the desktop's --mute). The player's next toggle ends it.
    static void setMutedForThisRun(bool muted);

    static void playEffectByFile(const std::string& path, bool loop = false);
    // Only plays the effect (the volumes stay as they are) and counts the
    // start in the thread's work counters; the effect's id (0: none).
    static unsigned startEffect(const std::string& path, bool loop = false);
    static void playBackgroundMusic(const std::string& path, bool loop = true);

    static void stopAllEffects();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static void pauseAllEffects();
    static void resumeAllEffects();

private:
    static void applySwitch();
};
