#include "audio/SimpleAudioEngine.h"

#include <cstdio>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
SimpleAudioEngine* g_instance = nullptr;
bool g_deviceOutput = true;

// %g drops trailing zeros: 1.0f is reported as "1" and 0.5f as "0.5", where std::to_string would
// give "1.000000".
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!g_instance) g_instance = new SimpleAudioEngine();
    return g_instance;
}

// Does nothing without an instance. A later getInstance() builds a new engine with empty caches
// and no observer.
void SimpleAudioEngine::end() {
    delete g_instance;
    g_instance = nullptr;
}

void SimpleAudioEngine::setDeviceOutputEnabled(bool enabled) { g_deviceOutput = enabled; }

SimpleAudioEngine::SimpleAudioEngine() {
    if (!g_deviceOutput) return;
    // Started in the constructor body, when all members are built, because the thread uses the
    // mixer and the device at once.
    _opener = std::thread([this] {
        std::string error;
        if (_device.open([this](float* out, int frames) { _mixer.render(out, frames); }, &error))
            logWithTag(LogLevel::Info, "audio", "sound output through SDL driver '%s'", _device.driverName().c_str());
        else logWithTag(LogLevel::Warning, "audio", "no sound device (%s); playing silently", error.c_str());
        audio::AudioDevice::releaseThreadState();
    });
}

// join() leaves the thread not joinable, so a second call returns at once, as does a call with
// output disabled, where no thread was started.
void SimpleAudioEngine::waitForDevice() const {
    if (_opener.joinable()) _opener.join();
}

SimpleAudioEngine::~SimpleAudioEngine() {
    // Destroying a joinable std::thread ends the program, and close() must not run while the
    // opener is still inside open().
    waitForDevice();
    _device.close();  // the callback uses the mixer: stop it first
}

void SimpleAudioEngine::report(const char* call, const std::string& arg) const {
    // Calling an empty std::function throws, hence the test.
    if (_observer) _observer(call, arg);
}

SimpleAudioEngine::OpenedFile SimpleAudioEngine::openFile(const std::string& path, audio::SoundBytes cachedBytes) {
    OpenedFile opened;
    if (path.empty()) {
        logWithTag(LogLevel::Warning, "audio", "cannot play a sound with an empty file name");
        return opened;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (!cachedBytes) {
        if (!files->isFileExist(full)) {
            if (firstReportAbout(full))
                logWithTag(LogLevel::Warning, "audio", "sound file %s not found (%s)", path.c_str(), full.c_str());
            return opened;
        }
        // A sound file is small (an effect a few KiB, music a few hundred):
        // reading it here costs far less than a frame; decoding is the worker's.
        cachedBytes = std::make_shared<const Data>(files->getDataFromFile(full));
    }
    std::string error;
    opened.decoder = audio::openSoundDecoder(cachedBytes, &error);
    if (!opened.decoder) {
        if (firstReportAbout(full))
            logWithTag(LogLevel::Warning, "audio", "cannot decode sound file %s: %s", full.c_str(), error.c_str());
        return opened;
    }
    opened.fullPath = full;
    opened.bytes = std::move(cachedBytes);
    return opened;
}

audio::EffectSoundPtr SimpleAudioEngine::loadEffect(const std::string& path) {
    auto it = _effectCache.find(path);
    if (it != _effectCache.end()) return it->second;
    OpenedFile opened = openFile(path);
    if (!opened.decoder) return nullptr;
    auto sound = std::make_shared<audio::EffectSound>();
    _worker.post(
        [sound, decoder = std::shared_ptr<audio::SoundDecoder>(std::move(opened.decoder)), full = opened.fullPath] {
            std::string error;
            audio::PcmPtr pcm = audio::decodeToEnd(*decoder, &error);
            if (!pcm && firstReportAbout(full))
                logWithTag(LogLevel::Warning, "audio", "cannot decode sound file %s: %s", full.c_str(), error.c_str());
            sound->settle(std::move(pcm));
        });
    _effectCache.emplace(path, sound);
    return sound;
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& path) {
    report("preloadBackgroundMusic", path);
    if (_musicCache.count(path)) return;
    OpenedFile opened = openFile(path);
    if (opened.decoder) _musicCache.emplace(path, std::move(opened.bytes));
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    report("playBackgroundMusic", path);
    // The files of tracks that played stay in memory (the game switches
    // between two of them), until stopBackgroundMusic(true) drops the current one.
    auto cached = _musicCache.find(path);
    OpenedFile opened = openFile(path, cached != _musicCache.end() ? cached->second : nullptr);
    std::shared_ptr<audio::MusicStream> stream;
    if (opened.decoder) {
        std::string error;
        stream = audio::MusicStream::open(opened.bytes, loop, path, &error, std::move(opened.decoder));
        if (stream) _musicCache.emplace(path, std::move(opened.bytes));
        else logWithTag(LogLevel::Warning, "audio", "cannot play music %s: %s", path.c_str(), error.c_str());
    }
    _musicPath = stream ? path : std::string();
    _musicLoop = stream && loop;
    if (stream) _worker.watch(stream);
    _mixer.playMusic(std::move(stream));
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    report("stopBackgroundMusic", releaseData ? "release" : "");
    _mixer.stopMusic();
    // Needs _musicPath, so it comes before the clear. After an earlier stop or a failed play the
    // path is empty and nothing is erased.
    if (releaseData && !_musicPath.empty()) _musicCache.erase(_musicPath);
    _musicPath.clear();
    _musicLoop = false;
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    report("pauseBackgroundMusic", "");
    _mixer.pauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    report("resumeBackgroundMusic", "");
    _mixer.resumeMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    report("rewindBackgroundMusic", "");
    _mixer.rewindMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const { return _mixer.isMusicPlaying(); }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    report("setBackgroundMusicVolume", number(volume));
    _mixer.setMusicVolume(volume);
}

float SimpleAudioEngine::getBackgroundMusicVolume() const { return _mixer.getMusicVolume(); }

unsigned SimpleAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    report("playEffect", path);
    audio::EffectSoundPtr sound = loadEffect(path);
    if (!sound) return 0;
    return _mixer.playEffect(std::move(sound), loop, pitch, pan, gain);
}

void SimpleAudioEngine::stopEffect(unsigned soundId) {
    report("stopEffect", std::to_string(soundId));
    _mixer.stopEffect(soundId);
}

void SimpleAudioEngine::pauseEffect(unsigned soundId) {
    report("pauseEffect", std::to_string(soundId));
    _mixer.pauseEffect(soundId);
}

void SimpleAudioEngine::resumeEffect(unsigned soundId) {
    report("resumeEffect", std::to_string(soundId));
    _mixer.resumeEffect(soundId);
}

void SimpleAudioEngine::stopAllEffects() {
    report("stopAllEffects", "");
    _mixer.stopAllEffects();
}

void SimpleAudioEngine::pauseAllEffects() {
    report("pauseAllEffects", "");
    _mixer.pauseAllEffects();
}

void SimpleAudioEngine::resumeAllEffects() {
    report("resumeAllEffects", "");
    _mixer.resumeAllEffects();
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    report("setEffectsVolume", number(volume));
    _mixer.setEffectsVolume(volume);
}

float SimpleAudioEngine::getEffectsVolume() const { return _mixer.getEffectsVolume(); }

void SimpleAudioEngine::preloadEffect(const std::string& path) {
    report("preloadEffect", path);
    loadEffect(path);
}

void SimpleAudioEngine::unloadEffect(const std::string& path) {
    report("unloadEffect", path);
    // Finds the entry only under the spelling it was loaded with; an unknown path is ignored.
    _effectCache.erase(path);
}

bool SimpleAudioEngine::isEffectPlaying(unsigned soundId) const { return _mixer.isEffectPlaying(soundId); }

}  // namespace engine
