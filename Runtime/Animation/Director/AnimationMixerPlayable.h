#pragma once

#include "Runtime/Animation/Director/AnimationPlayable.h"

// Blends its inputs by their weights (the state machine's state mixers and layer slots are
// mixers too). Weights that sum below 1 leave the rest to the defaults of what they animate.
class AnimationMixerPlayable : public AnimationStateMachineNode<dizozud::statemachine::IStateMachinePlayable>
{
public:
    explicit AnimationMixerPlayable(ScriptingObject* instance = nullptr) : AnimationStateMachineNode(instance) {}
};
