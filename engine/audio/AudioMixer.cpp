#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {
// NaN needs its own test because std::clamp would pass it through, and it would then spread into
// every mixed sample.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
}  // namespace

void AudioMixer::playMusic(std::shared_ptr<MusicStream> stream) {
    MusicVoice voice;
    // The block is made here: the audio thread never allocates.
    if (stream) voice.block.resize((kMusicBlock + 1) * static_cast<size_t>(stream->channels()));
    voice.stream = std::move(stream);
    voice.ended = !voice.stream;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::swap(voice, _music);
    }
    // The old stream (and its decoder) goes here, outside the lock.
}

void AudioMixer::stopMusic() { playMusic(nullptr); }

void AudioMixer::pauseMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_music.stream) _music.paused = true;
}

void AudioMixer::resumeMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    _music.paused = false;
}

void AudioMixer::rewindMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_music.stream) return;
    _music.stream->rewind();
    _music.blockFrames = 0;
    _music.position = 0;
    _music.ended = false;
}

bool AudioMixer::isMusicPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _music.stream && !_music.paused && !_music.ended;
}

void AudioMixer::setMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _musicVolume = clamp01(volume);
}

float AudioMixer::getMusicVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicVolume;
}

unsigned AudioMixer::playEffect(EffectSoundPtr sound, bool loop, float pitch, float pan, float gain) {
    if (!sound || (sound->isSettled() && (!sound->pcm() || sound->pcm()->frames() == 0))) return 0;
    Voice v;
    v.sound = std::move(sound);
    v.loop = loop;
    v.pitch = (std::isnan(pitch) || pitch <= 0) ? 1.0 : std::clamp(static_cast<double>(pitch), 0.125, 8.0);
    pan = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
    gain = std::isnan(gain) ? 0.f : std::clamp(gain, 0.f, 4.f);
    // Centre keeps both sides at full level; panning only turns one side down.
    v.left = gain * (pan > 0 ? 1 - pan : 1);
    v.right = gain * (pan < 0 ? 1 + pan : 1);

    std::lock_guard<std::mutex> lock(_mutex);
    dropEndedEffects();
    v.id = _nextId++;
    if (_nextId == 0) _nextId = 1;
    _effects.push_back(std::move(v));
    return _effects.back().id;
}

// The caller must hold the mutex, and the pointer is good only until _effects next changes, since
// adding or erasing can move the voices.
AudioMixer::Voice* AudioMixer::findEffect(unsigned id) {
    for (auto& v : _effects)
        if (v.id == id && !v.ended) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::findEffect(unsigned id) const {
    for (auto& v : _effects)
        if (v.id == id && !v.ended) return &v;
    return nullptr;
}

// Ended voices are removed here, on the caller's thread, so the audio thread
// never frees a buffer.
void AudioMixer::dropEndedEffects() {
    std::erase_if(_effects, [](const Voice& v) { return v.ended; });
}

void AudioMixer::stopEffect(unsigned id) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* v = findEffect(id)) v->ended = true;
    dropEndedEffects();
}

void AudioMixer::pauseEffect(unsigned id) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* v = findEffect(id)) v->paused = true;
}

void AudioMixer::resumeEffect(unsigned id) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* v = findEffect(id)) v->paused = false;
}

void AudioMixer::stopAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    _effects.clear();
}

// Marks only the voices present now; an effect started afterwards plays.
void AudioMixer::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& v : _effects) v.paused = true;
}

void AudioMixer::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& v : _effects) v.paused = false;
}

void AudioMixer::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _effectsVolume = clamp01(volume);
}

float AudioMixer::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _effectsVolume;
}

bool AudioMixer::isEffectPlaying(unsigned id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* v = findEffect(id);
    return v && !v->paused;
}

bool AudioMixer::isEffectPaused(unsigned id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* v = findEffect(id);
    return v && v->paused;
}

size_t AudioMixer::getActiveEffectCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<size_t>(
        std::count_if(_effects.begin(), _effects.end(), [](const Voice& v) { return !v.ended; }));
}

namespace {

// Adds the frame between source frames i0 and i1 (at `frac` of the way) to
// one stereo output frame; a mono source has `right` 0 and feeds both sides.
inline void addInterpolated(const int16_t* src, size_t stride, size_t right, size_t i0, size_t i1, float frac,
                            float gainLeft, float gainRight, float* out) {
    const float l0 = src[stride * i0], r0 = src[stride * i0 + right];
    out[0] += (l0 + (static_cast<float>(src[stride * i1]) - l0) * frac) * gainLeft;
    out[1] += (r0 + (static_cast<float>(src[stride * i1 + right]) - r0) * frac) * gainRight;
}

}  // namespace

// Adds one voice with linear interpolation between source frames (exact
// samples when the source is at the mix rate and unpitched) and advances
// it, wrapping when it loops.
void AudioMixer::mixVoice(Voice& v, float* out, int frames, float volume) {
    if (!v.sound->isSettled()) return;  // still decoding: starts when it is there
    const PcmBuffer* pcm = v.sound->pcm();
    if (!pcm || pcm->frames() == 0) {
        v.ended = true;
        return;
    }
    const int16_t* src = pcm->samples.data();
    const size_t count = pcm->frames();
    const size_t right = pcm->channels == 1 ? 0 : 1, stride = static_cast<size_t>(pcm->channels);
    const double step = v.pitch * pcm->rate / kMixRate;
    const double length = static_cast<double>(count);
    const float gl = v.left * volume * PcmBuffer::kScale, gr = v.right * volume * PcmBuffer::kScale;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= length) {
            if (!v.loop) {
                v.ended = true;
                return;
            }
            v.position = std::fmod(v.position, length);
        }
        size_t i0 = static_cast<size_t>(v.position);
        float frac = static_cast<float>(v.position - static_cast<double>(i0));
        size_t i1 = i0 + 1 < count ? i0 + 1 : (v.loop ? 0 : i0);
        addInterpolated(src, stride, right, i0, i1, frac, gl, gr, out + 2 * i);
        v.position += step;
    }
    if (v.position >= length && !v.loop) v.ended = true;
}

// The same interpolation over the stream: the block keeps the frame the
// interpolation needs from before each refill.
void AudioMixer::mixMusic(MusicVoice& m, float* out, int frames, float volume) {
    MusicStream& s = *m.stream;
    const size_t stride = static_cast<size_t>(s.channels()), right = stride == 1 ? 0 : 1;
    const double step = static_cast<double>(s.rate()) / kMixRate;
    const float g = volume * PcmBuffer::kScale;
    for (int i = 0; i < frames; ++i) {
        size_t i0 = static_cast<size_t>(m.position);
        if (i0 + 1 >= m.blockFrames && !s.finished()) {
            const size_t keep = i0 < m.blockFrames ? m.blockFrames - i0 : 0;
            if (keep)
                std::copy_n(m.block.begin() + static_cast<std::ptrdiff_t>(i0 * stride), keep * stride, m.block.begin());
            m.position -= static_cast<double>(i0 < m.blockFrames ? i0 : m.blockFrames);
            i0 = static_cast<size_t>(m.position);
            m.blockFrames = keep + s.read(m.block.data() + keep * stride, kMusicBlock + 1 - keep);
        }
        if (i0 >= m.blockFrames) {
            m.ended = true;
            return;
        }
        const int16_t* src = m.block.data();
        const size_t i1 = i0 + 1 < m.blockFrames ? i0 + 1 : i0;
        const float frac = static_cast<float>(m.position - static_cast<double>(i0));
        addInterpolated(src, stride, right, i0, i1, frac, g, g, out + 2 * i);
        m.position += step;
    }
}

void AudioMixer::render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * kMixChannels, 0.f);
    std::lock_guard<std::mutex> lock(_mutex);
    if (_music.stream && !_music.paused && !_music.ended) mixMusic(_music, out, frames, _musicVolume);
    for (auto& v : _effects)
        if (!v.paused && !v.ended) mixVoice(v, out, frames, _effectsVolume);
    for (size_t i = 0, n = static_cast<size_t>(frames) * kMixChannels; i < n; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine::audio
