// Reading armature files: every value is checked before anything is kept,
// so a malformed file is refused whole with a message naming the problem.
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "armature/ArmatureData.h"

namespace engine {

using nlohmann::json;

namespace {

// Walks the JSON from armature to bones, animations and keyframes. Each reading method returns
// false once an error has been written, and its caller returns at once, so the first problem found
// is the one reported.
struct Reader {
    std::string& error;
    // Names of the armature being read, so lookups stay constant-time: a file
    // with tens of thousands of bones took seconds with a scan per bone.
    std::unordered_map<std::string, int> boneByName;
    std::unordered_set<std::string> animationNames;

    int boneIndex(const std::string& name) const {
        auto it = boneByName.find(name);
        return it == boneByName.end() ? -1 : it->second;
    }

    // Returning false lets a check record its message and leave in a single statement.
    bool fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }

    // Optional number: absent leaves `out` as it is.
    bool number(const json& obj, const char* key, float& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        // The type is tested first because get throws when the value is not a number.
        if (!it->is_number() || !std::isfinite(it->get<double>()))
            return fail(where, std::string("'") + key + "' must be a number");
        // Narrowing a double beyond the float range is undefined, and an
        // infinite pose would only turn into NaN positions.
        if (std::fabs(it->get<double>()) > std::numeric_limits<float>::max())
            return fail(where, std::string("'") + key + "' is out of range");
        out = it->get<float>();
        return true;
    }

    // A missing optional string leaves the output untouched, but one that is present with the
    // wrong type is refused even when optional.
    bool string(const json& obj, const char* key, std::string& out, const std::string& where, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) return required ? fail(where, std::string("'") + key + "' is missing") : true;
        if (!it->is_string()) return fail(where, std::string("'") + key + "' must be a string");
        out = it->get<std::string>();
        return true;
    }

    bool bone(const json& j, size_t index, ArmatureData& arm, const std::string& folder, const std::string& where) {
        if (!j.is_object()) return fail(where, "a bone must be an object");
        BoneData b;
        std::string parent, image;
        if (!string(j, "name", b.name, where, true) || !string(j, "parent", parent, where, false) ||
            !string(j, "image", image, where, false))
            return false;
        if (b.name.empty()) return fail(where, "a bone needs a name");
        // Names must be unique within an armature because parents and tracks refer to bones by
        // name.
        if (boneIndex(b.name) >= 0) return fail(where, "bone '" + b.name + "' appears twice");
        if (!parent.empty()) {
            // A bone is entered in the table only after it has been read, so naming itself or a
            // later bone fails here. This rules out cycles and guarantees that parents come before
            // children, which the single pass in Armature::applyPoses depends on.
            b.parent = boneIndex(parent);
            if (b.parent < 0)
                return fail(where, "parent '" + parent + "' of bone '" + b.name + "' is not an earlier bone");
        }
        if (!image.empty()) b.imagePath = folder + image;
        // Read as a float because number handles nothing else; a value of 2.6 becomes 3 below.
        float z = 0;
        if (!number(j, "x", b.rest.x, where) || !number(j, "y", b.rest.y, where) ||
            !number(j, "rotation", b.rest.rotation, where) || !number(j, "scaleX", b.rest.scaleX, where) ||
            !number(j, "scaleY", b.rest.scaleY, where) || !number(j, "anchorX", b.anchorX, where) ||
            !number(j, "anchorY", b.anchorY, where) || !number(j, "opacity", b.rest.opacity, where) ||
            !number(j, "z", z, where))
            return false;
        if (b.rest.opacity < 0 || b.rest.opacity > 255) return fail(where, "opacity must be within 0-255");
        // Rounded into an int below; far beyond any real drawing order anyway.
        if (std::fabs(z) > 1e9f) return fail(where, "'z' is out of range");
        b.z = static_cast<int>(std::lround(z));
        (void)index;
        // The size before the push is the index the bone is about to get. This must also come
        // before the move, which empties the name.
        boneByName.emplace(b.name, static_cast<int>(arm.bones.size()));
        arm.bones.push_back(std::move(b));
        return true;
    }

    bool keyframe(const json& j, ArmatureKeyframe& k, const std::string& where) {
        if (!j.is_object()) return fail(where, "a keyframe must be an object");
        // Checked separately because number treats an absent key as success, which would leave the
        // time at 0.
        if (!j.contains("t")) return fail(where, "a keyframe needs 't'");
        if (!number(j, "t", k.t, where)) return false;
        // Ties each key to its bit and its destination, so that value and flag are set together. A
        // keyframe naming x and opacity ends with fields 1 | 32 = 33. A new animated value needs a
        // row here, a bit in the enum and a line in both keyPose and the interpolation.
        struct {
            const char* key;
            uint8_t field;
            float* value;
        } fields[] = {
            {"x", ArmatureKeyframe::X, &k.values.x},
            {"y", ArmatureKeyframe::Y, &k.values.y},
            {"rotation", ArmatureKeyframe::ROTATION, &k.values.rotation},
            {"scaleX", ArmatureKeyframe::SCALE_X, &k.values.scaleX},
            {"scaleY", ArmatureKeyframe::SCALE_Y, &k.values.scaleY},
            {"opacity", ArmatureKeyframe::OPACITY, &k.values.opacity},
        };
        for (auto& f : fields) {
            if (!j.contains(f.key)) continue;
            if (!number(j, f.key, *f.value, where)) return false;
            k.fields |= f.field;
        }
        if ((k.fields & ArmatureKeyframe::OPACITY) && (k.values.opacity < 0 || k.values.opacity > 255))
            return fail(where, "opacity must be within 0-255");
        // Stays in place when the keyframe names no ease.
        std::string ease = "linear";
        if (!string(j, "ease", ease, where, false)) return false;
        if (ease == "linear") k.ease = ArmatureEase::LINEAR;
        else if (ease == "in") k.ease = ArmatureEase::IN;
        else if (ease == "out") k.ease = ArmatureEase::OUT;
        else if (ease == "inOut") k.ease = ArmatureEase::IN_OUT;
        else return fail(where, "unknown ease '" + ease + "'");
        return true;
    }

    bool animation(const json& j, ArmatureAnimationData& a, const std::string& where) {
        if (!j.is_object()) return fail(where, "an animation must be an object");
        if (!string(j, "name", a.name, where, true)) return false;
        const std::string at = where + " animation '" + a.name + "'";
        if (!number(j, "duration", a.duration, at)) return false;
        if (a.duration < 0) return fail(at, "duration must not be negative");
        if (auto it = j.find("loop"); it != j.end()) {
            if (!it->is_boolean()) return fail(at, "'loop' must be true or false");
            a.loop = it->get<bool>();
        }
        auto tracks = j.find("tracks");
        // An animation without tracks is valid; its bones simply hold the rest pose.
        if (tracks == j.end()) return true;
        if (!tracks->is_object()) return fail(at, "'tracks' must map bone names to keyframe lists");
        for (auto& [boneName, keys] : tracks->items()) {
            const std::string tw = at + " track '" + boneName + "'";
            ArmatureTrack track;
            // The table is complete by now because armature reads the bones before the animations.
            // The track stores the index, so playing needs no name lookup.
            track.bone = boneIndex(boneName);
            if (track.bone < 0) return fail(tw, "no such bone");
            if (!keys.is_array()) return fail(tw, "keyframes must be a list");
            for (const json& kj : keys) {
                ArmatureKeyframe k;
                if (!keyframe(kj, k, tw)) return false;
                // The margin absorbs rounding at the end: with a duration of 1, a key at 1.00005
                // passes and one at 1.001 is refused.
                if (k.t < 0 || k.t > a.duration + 1e-4f) return fail(tw, "keyframe time outside 0..duration");
                // Equal times are allowed. Two keys at the same moment make the value jump, since
                // the segment after them starts from the second.
                if (!track.keys.empty() && k.t < track.keys.back().t) return fail(tw, "keyframes not sorted by t");
                track.keys.push_back(k);
            }
            // An empty list is accepted but leaves no track, so the bone stays at rest.
            if (!track.keys.empty()) a.tracks.push_back(std::move(track));
        }
        return true;
    }

    bool armature(const json& j, const std::string& folder, ArmatureData& arm, size_t index) {
        const std::string where = "armature #" + std::to_string(index);
        if (!j.is_object()) return fail(where, "an armature must be an object");
        if (!string(j, "name", arm.name, where, true)) return false;
        if (arm.name.empty()) return fail(where, "an armature needs a name");
        const std::string at = "armature '" + arm.name + "'";
        // Names are unique per armature, not per file. Without this reset, a second armature
        // reusing a bone name would be refused, or could take a parent index from the first.
        boneByName.clear();
        animationNames.clear();
        auto bones = j.find("bones");
        if (bones == j.end() || !bones->is_array()) return fail(at, "'bones' must be a list");
        for (size_t i = 0; i < bones->size(); ++i)
            if (!bone((*bones)[i], i, arm, folder, at + " bone #" + std::to_string(i))) return false;
        if (auto anims = j.find("animations"); anims != j.end()) {
            if (!anims->is_array()) return fail(at, "'animations' must be a list");
            for (const json& aj : *anims) {
                ArmatureAnimationData a;
                if (!animation(aj, a, at)) return false;
                // insert reports false in second when the name is already taken.
                if (!animationNames.insert(a.name).second) return fail(at, "animation '" + a.name + "' appears twice");
                arm.animations.push_back(std::move(a));
            }
        }
        return true;
    }
};

}  // namespace

// Scans in order and returns -1 for an unknown name. The index is also valid for the pose and
// sprite lists, which follow the order of bones.
int ArmatureData::boneIndex(const std::string& boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int ArmatureData::animationIndex(const std::string& animationName) const {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == animationName) return static_cast<int>(i);
    return -1;
}

bool parseArmatureFile(const std::string& text, const std::string& folder, std::vector<ArmatureData>& out,
                       std::string& error) {
    // The last argument turns exceptions off, so bad text yields a discarded value that is tested
    // next.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    // The reader holds a reference to the caller's string, so messages from any depth arrive there
    // directly.
    Reader r{error, {}, {}};
    if (!root.is_object()) return r.fail("file", "the top level must be an object");
    // A missing format or version is accepted; only one that is present and does not match is
    // refused.
    if (auto f = root.find("format"); f != root.end() && (!f->is_string() || *f != "frost-armature"))
        return r.fail("file", "'format' is not \"frost-armature\"");
    if (auto v = root.find("version"); v != root.end() && (!v->is_number() || v->get<double>() > 1))
        return r.fail("file", "unsupported version");
    auto arms = root.find("armatures");
    if (arms == root.end() || !arms->is_array() || arms->empty())
        return r.fail("file", "'armatures' must be a non-empty list");
    // Catches repeats within one file only. A name already registered from another file is
    // replaced by the manager instead.
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < arms->size(); ++i) {
        ArmatureData arm;
        if (!r.armature((*arms)[i], folder, arm, i)) return false;
        if (!names.insert(arm.name).second) return r.fail("armature '" + arm.name + "'", "appears twice");
        out.push_back(std::move(arm));
    }
    return true;
}

// Each curve maps 0 to 0 and 1 to 1, so keyframe values are still met exactly. At u = 0.25, IN
// gives 0.0625, OUT 0.4375 and IN_OUT 0.125.
float applyEase(ArmatureEase ease, float u) {
    switch (ease) {
    case ArmatureEase::IN: return u * u;
    case ArmatureEase::OUT: return 1 - (1 - u) * (1 - u);
    // The two halves meet at u = 0.5, where both formulas give 0.5.
    case ArmatureEase::IN_OUT: return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
    case ArmatureEase::LINEAR:
    default: return u;
    }
}

namespace {
// Fills the gaps of a keyframe from the rest pose, not from the previous keyframe. If one key sets
// x to 50 and the next names only y, x moves back towards its rest value between them.
BonePose keyPose(const ArmatureKeyframe& k, const BonePose& rest) {
    BonePose p = rest;
    if (k.fields & ArmatureKeyframe::X) p.x = k.values.x;
    if (k.fields & ArmatureKeyframe::Y) p.y = k.values.y;
    if (k.fields & ArmatureKeyframe::ROTATION) p.rotation = k.values.rotation;
    if (k.fields & ArmatureKeyframe::SCALE_X) p.scaleX = k.values.scaleX;
    if (k.fields & ArmatureKeyframe::SCALE_Y) p.scaleY = k.values.scaleY;
    if (k.fields & ArmatureKeyframe::OPACITY) p.opacity = k.values.opacity;
    return p;
}

// Angles are not wrapped, so keys at 0 and 720 produce two full turns.
BonePose lerp(const BonePose& a, const BonePose& b, float u) {
    auto l = [u](float x, float y) { return x + (y - x) * u; };
    return {l(a.x, b.x),           l(a.y, b.y),           l(a.rotation, b.rotation),
            l(a.scaleX, b.scaleX), l(a.scaleY, b.scaleY), l(a.opacity, b.opacity)};
}
}  // namespace

BonePose sampleTrack(const ArmatureTrack& track, const BonePose& rest, float t) {
    const auto& keys = track.keys;
    if (keys.empty()) return rest;
    // Outside the keys the nearest one is held. A track with a single key always ends in one of
    // these two tests, so the search below has at least two keys and a time strictly between the
    // first and last.
    if (t <= keys.front().t) return keyPose(keys.front(), rest);
    if (t >= keys.back().t) return keyPose(keys.back(), rest);
    size_t i = 1;
    while (i < keys.size() && keys[i].t < t) ++i;
    // b is the first key at or after t and a the one before it, so a.t < t <= b.t.
    const ArmatureKeyframe& a = keys[i - 1];
    const ArmatureKeyframe& b = keys[i];
    const float span = b.t - a.t;
    const float u = span > 0 ? (t - a.t) / span : 1.0f;
    // The ease comes from the later key. With x = 0 at time 1 and x = 100 at time 3 with ease IN,
    // time 2 gives u = 0.5, eased to 0.25, so x is 25.
    return lerp(keyPose(a, rest), keyPose(b, rest), applyEase(b.ease, u));
}

}  // namespace engine
