#include "audio/SimpleAudioEngine.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "audio/AudioDecoder.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/WorkerPool.h"

namespace engine {

namespace {
SimpleAudioEngine* g_instance = nullptr;
bool g_deviceOutput = true;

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

void SimpleAudioEngine::end() {
    delete g_instance;
    g_instance = nullptr;
}

void SimpleAudioEngine::setDeviceOutputEnabled(bool enabled) { g_deviceOutput = enabled; }

SimpleAudioEngine::SimpleAudioEngine() {
    if (!g_deviceOutput) return;
    _opener = std::thread([this] {
        std::string error;
        if (_device.open([this](float* out, int frames) { _mixer.render(out, frames); }, &error))
            logWithTag(LogLevel::Info, "audio", "sound output through SDL driver '%s'", _device.driverName().c_str());
        else logWithTag(LogLevel::Warning, "audio", "no sound device (%s); playing silently", error.c_str());
        audio::AudioDevice::releaseThreadState();
    });
}

void SimpleAudioEngine::waitForDevice() const {
    if (_opener.joinable()) _opener.join();
}

struct SimpleAudioEngine::MusicLoad {
    std::string path;
    std::mutex mutex;
    std::condition_variable finished;
    // Under the mutex:
    bool done = false;       // decoded (or failed) and, unless cancelled, started
    bool cancelled = false;  // the worker leaves the mixer alone
    bool paused = false;     // paused while it decoded: it starts paused
    bool loop = false;
    audio::PcmPtr pcm;  // null: the file did not decode (logged)
};

SimpleAudioEngine::~SimpleAudioEngine() {
    cancelMusicLoad();  // a decode still running must not reach the mixer
    waitForDevice();
    _device.close();  // the callback uses the mixer: stop it first
}

void SimpleAudioEngine::report(const char* call, const std::string& arg) const {
    if (_observer) _observer(call, arg);
}

std::string SimpleAudioEngine::existingFile(const std::string& path) const {
    if (path.empty()) {
        logWithTag(LogLevel::Warning, "audio", "cannot play a sound with an empty file name");
        return std::string();
    }
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (!files->isFileExist(full)) {
        if (firstReportAbout(full))
            logWithTag(LogLevel::Warning, "audio", "sound file %s not found (%s)", path.c_str(), full.c_str());
        return std::string();
    }
    return full;
}

audio::PcmPtr SimpleAudioEngine::load(const std::string& path, std::unordered_map<std::string, audio::PcmPtr>& cache) {
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    const std::string full = existingFile(path);
    if (full.empty()) return nullptr;
    std::string error;
    audio::PcmPtr pcm = audio::decodeAudioFile(full, &error);
    if (!pcm) {
        if (firstReportAbout(full))
            logWithTag(LogLevel::Warning, "audio", "cannot decode sound file %s: %s", full.c_str(), error.c_str());
        return nullptr;
    }
    cache.emplace(path, pcm);
    return pcm;
}

void SimpleAudioEngine::startMusicLoad(const std::string& path, const std::string& fullPath, bool loop) {
    auto load = std::make_shared<MusicLoad>();
    load->path = path;
    load->loop = loop;
    _musicLoad = load;
    audio::AudioMixer* mixer = &_mixer;
    WorkerPool::shared().submit([load, fullPath, mixer] {
        std::string error;
        audio::PcmPtr pcm = audio::decodeAudioFile(fullPath, &error);
        if (!pcm && firstReportAbout(fullPath))
            logWithTag(LogLevel::Warning, "audio", "cannot decode sound file %s: %s", fullPath.c_str(), error.c_str());
        {
            std::lock_guard<std::mutex> lock(load->mutex);
            // Cancelled, the engine may be gone: only the load is touched.
            if (!load->cancelled) {
                if (pcm) {
                    mixer->playMusic(pcm, load->loop);
                    if (load->paused) mixer->pauseMusic();
                } else {
                    mixer->stopMusic();
                }
            }
            load->pcm = std::move(pcm);
            load->done = true;
        }
        load->finished.notify_all();
    });
}

void SimpleAudioEngine::cancelMusicLoad() {
    if (!_musicLoad) return;
    {
        std::lock_guard<std::mutex> lock(_musicLoad->mutex);
        _musicLoad->cancelled = true;
    }
    _musicLoad.reset();
}

void SimpleAudioEngine::settleMusic(bool wait) const {
    if (!_musicLoad) return;
    std::shared_ptr<MusicLoad> load = _musicLoad;
    {
        std::unique_lock<std::mutex> lock(load->mutex);
        if (!load->done && !wait) return;
        load->finished.wait(lock, [&] { return load->done; });
    }
    _musicLoad.reset();
    if (load->pcm) {
        _musicCache.emplace(load->path, load->pcm);
    } else if (_musicPath == load->path) {
        _musicPath.clear();
        _musicLoop = false;
    }
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& path) {
    report("preloadBackgroundMusic", path);
    settleMusic(_musicLoad && _musicLoad->path == path);
    load(path, _musicCache);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    report("playBackgroundMusic", path);
    settleMusic(false);
    if (_musicLoad && _musicLoad->path == path) {
        // Asked for again while it decodes: it starts once, as now asked.
        std::lock_guard<std::mutex> lock(_musicLoad->mutex);
        _musicLoad->loop = loop;
        _musicLoad->paused = false;
        // Started meanwhile: it starts again, as a decoded track would.
        if (_musicLoad->done && _musicLoad->pcm) _mixer.playMusic(_musicLoad->pcm, loop);
        _musicLoop = loop;
        return;
    }
    cancelMusicLoad();
    // Tracks stay decoded after they played (the game switches between two
    // of them), until stopBackgroundMusic(true) drops the current one.
    if (auto it = _musicCache.find(path); it != _musicCache.end()) {
        _musicPath = path;
        _musicLoop = loop;
        _mixer.playMusic(it->second, loop);
        return;
    }
    // Silence until the new track is in.
    _mixer.stopMusic();
    const std::string full = existingFile(path);
    _musicPath = full.empty() ? std::string() : path;
    _musicLoop = !full.empty() && loop;
    if (!full.empty()) startMusicLoad(path, full, loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    report("stopBackgroundMusic", releaseData ? "release" : "");
    settleMusic(false);
    cancelMusicLoad();
    _mixer.stopMusic();
    if (releaseData && !_musicPath.empty()) _musicCache.erase(_musicPath);
    _musicPath.clear();
    _musicLoop = false;
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    report("pauseBackgroundMusic", "");
    settleMusic(false);
    if (!_musicLoad) {
        _mixer.pauseMusic();
        return;
    }
    // Under the load's lock the worker is not starting it meanwhile.
    std::lock_guard<std::mutex> lock(_musicLoad->mutex);
    _musicLoad->paused = true;
    _mixer.pauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    report("resumeBackgroundMusic", "");
    settleMusic(false);
    if (!_musicLoad) {
        _mixer.resumeMusic();
        return;
    }
    std::lock_guard<std::mutex> lock(_musicLoad->mutex);
    _musicLoad->paused = false;
    _mixer.resumeMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    report("rewindBackgroundMusic", "");
    // A track still decoding starts at its beginning anyway.
    settleMusic(false);
    _mixer.rewindMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    settleMusic(true);
    return _mixer.isMusicPlaying();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    report("setBackgroundMusicVolume", number(volume));
    _mixer.setMusicVolume(volume);
}

float SimpleAudioEngine::getBackgroundMusicVolume() const { return _mixer.getMusicVolume(); }

unsigned SimpleAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    report("playEffect", path);
    audio::PcmPtr pcm = load(path, _effectCache);
    if (!pcm) return 0;
    return _mixer.playEffect(std::move(pcm), loop, pitch, pan, gain);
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
    load(path, _effectCache);
}

void SimpleAudioEngine::unloadEffect(const std::string& path) {
    report("unloadEffect", path);
    _effectCache.erase(path);
}

bool SimpleAudioEngine::isEffectPlaying(unsigned soundId) const { return _mixer.isEffectPlaying(soundId); }

}  // namespace engine
