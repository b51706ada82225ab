#pragma once
// Six balls race along their tracks, all moved by the same MoveBy of two
// seconds, each wrapped in a different ease, so their positions at any
// moment show how the eases differ. Below, one star runs a Sequence of
// moves, a Spawn, a jump, a tint and a CallFunc that names each step.
#include "engine.h"

namespace example {

class ActionsLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ActionsLayer);
    bool init() override;

private:
    void addRaces();
    void addSequenceDemo();

    engine::Label* _step = nullptr;  // child; the sequence's current step
};

}  // namespace example
