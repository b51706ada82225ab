#pragma once
// The game's sound: one background-music channel and any number of effects,
// with a global volume for each. Paths are relative to the asset root (or
// absolute) and resolved through FileUtils. Effects are decoded whole, once,
// on the audio worker thread (preloading hands them over; a first play that
// finds the sound still decoding starts it when it is ready) and cached by
// path until unloaded. Music streams: its compressed file is kept (cached
// until stopped with releaseData) and decoded a little ahead as it plays.
// A missing file, or one whose header no decoder takes, writes one log line
// naming it and plays nothing; the call returns normally (playEffect
// returns 0). A file damaged further in is logged when the worker finds out.
//
// Output goes to an SDL audio device opened by the first getInstance(). When
// none can be opened (no sound card, a CI machine) the engine logs that once
// and carries on silently: every call still works and the mixer still runs
// through renderMix(). Tests that want to render the mix themselves call
// setDeviceOutputEnabled(false) before the first getInstance().
//
// All calls belong to the main thread; mixing happens on SDL's audio thread.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "audio/AudioDevice.h"
#include "audio/AudioMixer.h"
#include "audio/AudioWorker.h"
#include "audio/SoundDecoder.h"

namespace engine {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Stops everything, closes the device and drops the instance.
    static void end();
    // Whether the next instance opens a sound device (default true).
    static void setDeviceOutputEnabled(bool enabled);

    // Music. Playing replaces whatever music plays, even when the new file
    // cannot be read (then there is silence). Pausing and resuming leave the
    // volume alone.
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;        // loaded, not paused, not run out
    void setBackgroundMusicVolume(float volume);  // 0..1, applies at once
    float getBackgroundMusicVolume() const;

    // Effects. Ids are never 0 and never reused; an id whose effect ended or
    // was stopped is ignored by the calls that take one.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned soundId);
    void pauseEffect(unsigned soundId);
    void resumeEffect(unsigned soundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);  // 0..1, applies at once
    float getEffectsVolume() const;
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);  // a playing copy finishes first

    // State queries, mostly for tests.
    bool isEffectPlaying(unsigned soundId) const;
    const std::string& getBackgroundMusicPath() const { return _musicPath; }  // "" when none
    bool isBackgroundMusicLooping() const { return _musicLoop; }
    // Waits for the device opening started by the constructor.
    bool hasOutputDevice() const {
        waitForDevice();
        return _device.isOpen();
    }

    // Mixes the next `frames` stereo frames (2 * frames floats, 44100 Hz)
    // into `out`, as the device callback does. With a device open the two
    // share the sounds' positions, so only use this with output disabled.
    // It first waits for effects still decoding, so an offline mix (tests,
    // the headless recorder) is the same on every run.
    void renderMix(float* out, int frames) {
        _worker.waitUntilIdle();
        _mixer.render(out, frames);
    }
    // Returns once every effect handed to the worker so far is decoded.
    void waitForDecoding() { _worker.waitUntilIdle(); }

    // Optional record of every call, for tests: `call` is the method name
    // ("playEffect", "playBackgroundMusic", "stopEffect",
    // "setEffectsVolume", ...), `arg` its main argument as text: the path
    // for play/preload/unload calls, the value for volumes ("0", "1",
    // "0.5"), the id for the calls that take one, "release" for
    // stopBackgroundMusic(true), "" otherwise. Reported
    // before the call acts, on the calling thread; an empty function stops it.
    using CallObserver = std::function<void(const std::string& call, const std::string& arg)>;
    void setCallObserver(CallObserver observer) { _observer = std::move(observer); }

private:
    SimpleAudioEngine();
    ~SimpleAudioEngine();
    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

    void report(const char* call, const std::string& arg) const;
    void waitForDevice() const;
    // The file's bytes and a decoder that took its header; a null decoder
    // (after a log line) when the file is missing or not a sound.
    struct OpenedFile {
        std::string fullPath;
        audio::SoundBytes bytes;
        std::unique_ptr<audio::SoundDecoder> decoder;
    };
    OpenedFile openFile(const std::string& path, audio::SoundBytes cachedBytes = nullptr);
    // Finds a cached effect or starts decoding it; null when it cannot play.
    audio::EffectSoundPtr loadEffect(const std::string& path);

    audio::AudioMixer _mixer;
    audio::AudioDevice _device;
    // Opens the device off the main thread: a sound server or a missing card
    // can take tens of milliseconds, which the first frame need not wait for.
    // Sounds played meanwhile start in the mixer and are heard once it opens.
    mutable std::thread _opener;
    std::unordered_map<std::string, audio::EffectSoundPtr> _effectCache;
    // Music files as they are on disk (compressed): decoded as they play.
    std::unordered_map<std::string, audio::SoundBytes> _musicCache;
    std::string _musicPath;
    bool _musicLoop = false;
    CallObserver _observer;
    // Last, so it stops first: its jobs and streams point into the members above.
    audio::AudioWorker _worker;
};

}  // namespace engine
