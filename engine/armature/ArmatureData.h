#pragma once
// The parsed content of an armature file (see FORMAT.md beside this file).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One bone's pose relative to its parent; also a keyframe's full value set.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
};

struct BoneData {
    std::string name;
    int parent = -1;        // index of an earlier bone, -1 for the armature root
    std::string imagePath;  // resolved against the file's folder; empty for none
    BonePose rest;
    float anchorX = 0.5f, anchorY = 0.5f;
    int z = 0;
};

enum class ArmatureEase { LINEAR, IN, OUT, IN_OUT };

struct ArmatureKeyframe {
    // Which values the keyframe names; the others come from the rest pose.
    enum Field : uint8_t { X = 1, Y = 2, ROTATION = 4, SCALE_X = 8, SCALE_Y = 16, OPACITY = 32 };
    float t = 0;
    uint8_t fields = 0;
    BonePose values;
    ArmatureEase ease = ArmatureEase::LINEAR;  // shapes the segment ending here
};

struct ArmatureTrack {
    int bone = -1;
    std::vector<ArmatureKeyframe> keys;  // sorted by t
};

struct ArmatureAnimationData {
    std::string name;
    float duration = 0;
    bool loop = true;
    std::vector<ArmatureTrack> tracks;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<ArmatureAnimationData> animations;
    int boneIndex(const std::string& boneName) const;
    int animationIndex(const std::string& animationName) const;
};

// Parses a whole file. On failure returns false with `error` describing the
// first problem (and leaves `out` unspecified).
bool parseArmatureFile(const std::string& text, const std::string& folder, std::vector<ArmatureData>& out,
                       std::string& error);

// The pose of `bone` at time `t` of an animation (t already wrapped or clamped).
BonePose sampleTrack(const ArmatureTrack& track, const BonePose& rest, float t);
float applyEase(ArmatureEase ease, float u);

}  // namespace engine
