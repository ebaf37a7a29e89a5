#pragma once

#include "Runtime/Animation/Director/AnimationPlayable.h"

// Blends its inputs by their weights (the state machine's state mixers and layer slots are
// mixers too). Weights that sum below 1 leave the rest to the defaults of what they animate.
//
// Its blend is finished before whoever takes it blends it further: what its weights leave
// uncovered takes the defaults and its rotations are made whole, as a mixer ends its blend, so a
// mixer of mixers (a transition between blend trees) blends finished values.
class AnimationMixerPlayable : public AnimationStateMachineNode<dizozud::statemachine::IStateMachinePlayable>
{
public:
    explicit AnimationMixerPlayable(ScriptingObject* instance = nullptr) : AnimationStateMachineNode(instance) {}

    void Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const override;
};
