#pragma once
// Plays the named animations of one armature: time, looping, an optional
// blend from the pose on show into the new animation, and the bone poses
// at the current time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "armature/ArmatureData.h"
#include "base/Ref.h"

namespace engine {

class Armature;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureAnimation : public Ref {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string& movementID)>;

    ArmatureAnimation(Armature* owner, std::shared_ptr<const ArmatureData> data);

    // durationTo: seconds to blend from the current pose into the new
    // animation (-1 or 0: switch at once). loop: -1 takes the animation's own
    // setting, 0 plays once and holds the last pose, above 0 repeats.
    // An unknown index or name logs and changes nothing.
    void playWithIndex(int index, float durationTo = -1, int loop = -1);
    void play(const std::string& name, float durationTo = -1, int loop = -1);
    // Holds the pose on show.
    void stop();
    void pause() { _paused = true; }
    void resume() { _paused = false; }

    bool isPlaying() const { return _current >= 0 && !_complete && !_stopped && !_paused; }
    bool isComplete() const { return _complete; }
    const std::string& getCurrentMovementID() const;
    int getCurrentMovementIndex() const { return _current; }
    int getMovementCount() const { return static_cast<int>(_data->animations.size()); }
    float getCurrentTime() const { return _time; }
    void setSpeedScale(float s) { _speedScale = s; }
    float getSpeedScale() const { return _speedScale; }
    void setMovementEventCallFunc(MovementCallback cb) { _callback = std::move(cb); }

    // Advances the clock (called by the armature's per-frame update).
    void update(float dt);
    // The pose of every bone now, relative to its parent bone.
    const std::vector<BonePose>& getPoses() const { return _poses; }

private:
    void computePoses();
    void emit(MovementEventType type);

    Armature* _owner;  // weak: the armature owns this object
    std::shared_ptr<const ArmatureData> _data;
    int _current = -1;
    bool _loop = false, _complete = false, _stopped = false, _paused = false;
    float _time = 0, _speedScale = 1;
    float _blendDuration = 0, _blendTime = 0;
    std::vector<BonePose> _blendFrom;
    std::vector<BonePose> _poses;
    MovementCallback _callback;
};

}  // namespace engine
