/*
 * Keeps the clock of the animation being played and turns it into one pose per bone. Playing
 * resets the clock and flags, and update advances it, settles looping or completion, recomputes
 * the poses and then reports events. Poses start from rest, tracks overwrite the bones they cover,
 * and a running blend mixes the result with the poses saved when play was called.
 */
#include "armature/ArmatureAnimation.h"

#include <cmath>

#include "base/Log.h"

namespace engine {

namespace {
// getCurrentMovementID returns a reference, so the empty result needs a string that outlives the
// call.
const std::string kNone;

// Rotation is mixed as a plain number: 350 to 10 passes through 180 rather than taking the short
// way over 360.
BonePose mix(const BonePose& a, const BonePose& b, float u) {
    auto l = [u](float x, float y) { return x + (y - x) * u; };
    return {l(a.x, b.x),           l(a.y, b.y),           l(a.rotation, b.rotation),
            l(a.scaleX, b.scaleX), l(a.scaleY, b.scaleY), l(a.opacity, b.opacity)};
}
}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature* owner, std::shared_ptr<const ArmatureData> data)
    : _owner(owner), _data(std::move(data)) {
    computePoses();  // the rest pose
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    return _current >= 0 ? _data->animations[static_cast<size_t>(_current)].name : kNone;
}

void ArmatureAnimation::playWithIndex(int index, float durationTo, int loop) {
    if (index < 0 || index >= getMovementCount()) {
        logWithTag(LogLevel::Warning, "armature", "Armature '%s': no animation with index %d (it has %d)",
                   _data->name.c_str(), index, getMovementCount());
        return;
    }
    const ArmatureAnimationData& a = _data->animations[static_cast<size_t>(index)];
    _blendDuration = durationTo > 0 ? durationTo : 0;
    _blendTime = 0;
    // The poses are copied before computePoses overwrites them. Interrupting a blend therefore
    // starts the next one from the mixed pose on show.
    if (_blendDuration > 0) _blendFrom = _poses;
    _current = index;
    _loop = loop < 0 ? a.loop : loop > 0;
    _time = 0;
    _complete = _stopped = _paused = false;
    computePoses();
    // Sent last, so the callback sees the new animation's state and may itself start another.
    emit(MovementEventType::START);
}

void ArmatureAnimation::play(const std::string& name, float durationTo, int loop) {
    int index = _data->animationIndex(name);
    if (index < 0) {
        logWithTag(LogLevel::Warning, "armature", "Armature '%s': no animation named '%s'", _data->name.c_str(),
                   name.c_str());
        return;
    }
    playWithIndex(index, durationTo, loop);
}

void ArmatureAnimation::stop() { _stopped = true; }

void ArmatureAnimation::emit(MovementEventType type) {
    if (_callback) _callback(_owner, type, getCurrentMovementID());
}

void ArmatureAnimation::update(float dt) {
    if (!isPlaying()) return;
    const ArmatureAnimationData& a = _data->animations[static_cast<size_t>(_current)];
    const float step = dt * _speedScale;
    _time += step;
    // The blend runs on scaled time too: at a speed of 2, a blend of 0.4 takes 0.2 seconds.
    if (_blendDuration > 0) _blendTime += step;
    bool completed = false, looped = false;
    // Without a length there is nothing to wrap: a single play completes on its first update, and
    // a looping one stays at time 0 and sends no loop events.
    if (a.duration <= 0) {
        completed = !_loop;
        _time = 0;
    } else if (_time >= a.duration) {
        if (_loop) {
            // A remainder, not repeated subtraction: with a tiny duration the
            // subtraction loops for ages or, once time - duration rounds back
            // to time, forever.
            _time = std::fmod(_time, a.duration);
            looped = true;
        } else {
            _time = a.duration;
            completed = true;
        }
    }
    // State and poses are settled before the events go out, and nothing is written after them, so
    // a callback that calls play is not overwritten.
    if (completed) _complete = true;
    computePoses();
    if (looped) emit(MovementEventType::LOOP_COMPLETE);
    if (completed) emit(MovementEventType::COMPLETE);
}

void ArmatureAnimation::computePoses() {
    const size_t n = _data->bones.size();
    _poses.resize(n);
    // Bones the animation has no track for stay at rest instead of keeping values from the
    // animation before.
    for (size_t i = 0; i < n; ++i) _poses[i] = _data->bones[i].rest;
    if (_current < 0) return;
    const ArmatureAnimationData& a = _data->animations[static_cast<size_t>(_current)];
    for (const ArmatureTrack& track : a.tracks) {
        const size_t b = static_cast<size_t>(track.bone);
        _poses[b] = sampleTrack(track, _data->bones[b].rest, _time);
    }
    // The new animation keeps moving while it fades in: 0.05 into a blend of 0.2, a quarter of its
    // current pose is mixed in.
    if (_blendDuration > 0 && _blendTime < _blendDuration && _blendFrom.size() == n) {
        const float u = _blendTime / _blendDuration;
        for (size_t i = 0; i < n; ++i) _poses[i] = mix(_blendFrom[i], _poses[i], u);
    }
}

}  // namespace engine
