#pragma once
// Adds one music voice and any number of effect voices into a stereo float
// buffer. The owner calls the control methods on the main thread; render()
// runs on the audio device's thread (or in a test, straight away). Both sides
// take one mutex for a few microseconds, so a control call never waits for
// more than one render of a device buffer. Sources of any rate and of one or
// two channels are stepped through at the mix rate as they play.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/EffectSound.h"
#include "audio/MusicStream.h"

namespace engine::audio {

class AudioMixer {
public:
    // Music: one voice; playing a new track replaces the old one.
    void playMusic(std::shared_ptr<MusicStream> stream);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void rewindMusic();                 // back to the start; a track that ran out plays again
    bool isMusicPlaying() const;        // a track is loaded, not paused and not ended
    void setMusicVolume(float volume);  // clamped to [0, 1]
    float getMusicVolume() const;

    // Effects. Ids start at 1 and are never reused; 0 means "no effect".
    // pitch scales the playback speed (0.125..8), pan goes from -1 (left)
    // to 1 (right), gain multiplies this effect on top of the effects volume.
    // A sound still decoding starts once its samples are there; one that
    // failed to decode ends at once.
    unsigned playEffect(EffectSoundPtr sound, bool loop, float pitch, float pan, float gain);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);  // clamped to [0, 1]
    float getEffectsVolume() const;
    bool isEffectPlaying(unsigned id) const;  // started, not stopped, not ended, not paused
    bool isEffectPaused(unsigned id) const;
    size_t getActiveEffectCount() const;  // playing or paused

    // Writes `frames` stereo frames (2 * frames floats) into `out`,
    // overwriting it, and moves every unpaused voice on by that much.
    // Volumes apply here, so a change reaches sounds that already play.
    void render(float* out, int frames);

private:
    struct Voice {
        EffectSoundPtr sound;
        double position = 0;        // in source frames; fractional when pitched
        double pitch = 1;           // speed asked for; the source's rate is folded in when it plays
        float left = 1, right = 1;  // gain and pan folded together
        bool loop = false;
        bool paused = false;
        bool ended = false;
        unsigned id = 0;
    };

    // The music voice reads its stream a block at a time (plus the frame
    // kept for interpolating across a refill); `position` counts source
    // frames from the block's start.
    static constexpr size_t kMusicBlock = 1024;
    struct MusicVoice {
        std::shared_ptr<MusicStream> stream;
        std::vector<int16_t> block;
        size_t blockFrames = 0;
        double position = 0;
        bool paused = false;
        bool ended = false;
    };

    static void mixVoice(Voice& v, float* out, int frames, float volume);
    static void mixMusic(MusicVoice& m, float* out, int frames, float volume);
    Voice* findEffect(unsigned id);
    const Voice* findEffect(unsigned id) const;
    void dropEndedEffects();

    mutable std::mutex _mutex;
    MusicVoice _music;  // no track when _music.stream is null
    std::vector<Voice> _effects;
    unsigned _nextId = 1;
    float _musicVolume = 1;
    float _effectsVolume = 1;
};

}  // namespace engine::audio
