/*
 * Mixes one music voice and a list of effect voices into interleaved stereo floats. Control calls
 * change voice state under the mutex, and render() holds that same mutex while it clears the
 * buffer's voices through mixVoice and limits the sum. A voice that runs out is only flagged as
 * ended during rendering; its entry stays in the effect list until a later playEffect, stopEffect
 * or stopAllEffects removes it, so lookups and counts have to skip ended voices.
 */
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {
// NaN needs its own test because std::clamp would pass it through, and it would then spread into
// every mixed sample.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
}  // namespace

void AudioMixer::playMusic(PcmPtr pcm, bool loop) {
    std::lock_guard<std::mutex> lock(_mutex);
    // A fresh Voice clears the old track's position, pause and end flags; the volume lives outside
    // it and carries over.
    _music = Voice{};
    _music.pcm = std::move(pcm);
    _music.loop = loop;
    // An empty track counts as ended at once, so mixVoice never works with a length of zero.
    _music.ended = !_music.pcm || _music.pcm->frames() == 0;
}

void AudioMixer::stopMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    _music = Voice{};
}

void AudioMixer::pauseMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_music.pcm) _music.paused = true;
}

void AudioMixer::resumeMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    _music.paused = false;
}

// Leaves the pause flag alone, so a paused track goes back to the start and stays silent until
// resumed.
void AudioMixer::rewindMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_music.pcm) return;
    _music.position = 0;
    _music.ended = _music.pcm->frames() == 0;
}

bool AudioMixer::isMusicPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _music.pcm && !_music.paused && !_music.ended;
}

void AudioMixer::setMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _musicVolume = clamp01(volume);
}

float AudioMixer::getMusicVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicVolume;
}

unsigned AudioMixer::playEffect(PcmPtr pcm, bool loop, float pitch, float pan, float gain) {
    if (!pcm || pcm->frames() == 0) return 0;
    Voice v;
    v.pcm = std::move(pcm);
    v.loop = loop;
    // A NaN, zero or negative pitch means normal speed rather than the lowest one; a pitch of 20
    // becomes 8.
    v.step = (std::isnan(pitch) || pitch <= 0) ? 1.0 : std::clamp(static_cast<double>(pitch), 0.125, 8.0);
    pan = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
    gain = std::isnan(gain) ? 0.f : std::clamp(gain, 0.f, 4.f);
    // Centre keeps both sides at full level; panning only turns one side down.
    v.left = gain * (pan > 0 ? 1 - pan : 1);
    // With gain 2 and pan 0.5 the left side gets 2 * 0.5 = 1 and the right side keeps 2.
    v.right = gain * (pan < 0 ? 1 + pan : 1);

    std::lock_guard<std::mutex> lock(_mutex);
    dropEndedEffects();
    v.id = _nextId++;
    // When the counter wraps, 0 is skipped because callers read it as "no effect".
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

// Adds one voice with linear interpolation between source frames (exact
// samples when the step is 1) and advances it, wrapping when it loops.
void AudioMixer::mixVoice(Voice& v, float* out, int frames, float volume) {
    const int16_t* src = v.pcm->samples.data();
    const size_t count = v.pcm->frames();
    const double length = static_cast<double>(count);
    const float gl = v.left * volume * PcmBuffer::kScale, gr = v.right * volume * PcmBuffer::kScale;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= length) {
            if (!v.loop) {
                v.ended = true;
                return;
            }
            // fmod keeps the overshoot, so the loop stays in time: with 4 frames and step 1.5,
            // position 4.5 wraps to 0.5, not 0.
            v.position = std::fmod(v.position, length);
        }
        size_t i0 = static_cast<size_t>(v.position);
        float frac = static_cast<float>(v.position - static_cast<double>(i0));
        // The last frame has no successor: a loop blends it into frame 0, a one-shot holds it. At
        // position 3.5 of 4 frames, a loop gives the midpoint of frames 3 and 0.
        size_t i1 = i0 + 1 < count ? i0 + 1 : (v.loop ? 0 : i0);
        const float l0 = src[2 * i0], r0 = src[2 * i0 + 1];
        float l = l0 + (static_cast<float>(src[2 * i1]) - l0) * frac;
        float r = r0 + (static_cast<float>(src[2 * i1 + 1]) - r0) * frac;
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        v.position += v.step;
    }
    // Flags a sound that finished exactly with this buffer now, so it does not count as playing
    // until the next render.
    if (v.position >= length && !v.loop) v.ended = true;
}

void AudioMixer::render(float* out, int frames) {
    if (frames <= 0) return;
    // mixVoice adds to the buffer and may stop partway, so silence has to be there first.
    std::fill(out, out + static_cast<size_t>(frames) * kMixChannels, 0.f);
    std::lock_guard<std::mutex> lock(_mutex);
    if (_music.pcm && !_music.paused && !_music.ended) mixVoice(_music, out, frames, _musicVolume);
    for (auto& v : _effects)
        if (!v.paused && !v.ended) mixVoice(v, out, frames, _effectsVolume);
    // Voices can add up past full scale, for example 0.8 + 0.7 = 1.5, which is cut to 1.
    for (size_t i = 0, n = static_cast<size_t>(frames) * kMixChannels; i < n; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine::audio
