#pragma once
// An animated character built from a registered armature definition: one
// sprite per bone, children of this node ordered by the bones' z. The node's
// content size is the bounding box of the rest pose and its anchor point sits
// on the armature's own origin, so the position places that origin. It
// animates in its per-frame update, so it pauses with the node.
#include <memory>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "armature/ArmatureAnimation.h"

namespace engine {

class Sprite;

class Armature : public Node {
public:
    // Null with a log line when no armature of that name is registered.
    static Armature* create(const std::string& name);
    ~Armature() override;

    virtual bool init(const std::string& name);

    ArmatureAnimation* getAnimation() const { return _animation; }
    const std::string& getArmatureName() const { return _data->name; }
    // The sprite of a bone, null for an unknown name.
    Sprite* getBoneSprite(const std::string& boneName) const;
    const ArmatureData& getArmatureData() const { return *_data; }

    void update(float dt) override;

private:
    ENGINE_CREATE_ACCESS;
    Armature() = default;
    void applyPoses(const std::vector<BonePose>& poses);

    std::shared_ptr<const ArmatureData> _data;
    ArmatureAnimation* _animation = nullptr;  // owned (retained)
    std::vector<Sprite*> _boneSprites;        // children, by bone index
    Vec2 _origin;                             // where the armature's origin lies in node space
};

}  // namespace engine
