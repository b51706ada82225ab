#pragma once
// Armature: the loading mascot, read from its armature file and played. The
// big one runs its "idle" animation at normal speed with its straw tinted
// through the bone's own sprite; the small ones play the same animation at
// half and double speed. A movement callback counts the loops. A tap pauses
// and resumes them all.
#include "engine.h"

namespace example {

class ArmatureLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ArmatureLayer);
    bool init() override;

private:
    engine::Armature* addMascot(const engine::Vec2& at, float scale, float speed, const char* caption);

    engine::Label* _loops = nullptr;  // child
    int _loopCount = 0;
    bool _paused = false;
};

}  // namespace example
