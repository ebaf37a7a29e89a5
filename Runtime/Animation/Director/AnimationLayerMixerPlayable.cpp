#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"

void AnimationLayerMixerPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                                           AnimatorEvaluationScratch& scratch) const
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        const AnimationPlayable* child = GetAnimationInput(port);
        const float weight = Playable::GetInputWeight(port);
        if (child == nullptr || weight <= 0.0f)
            continue;
        if (port == 0)
        {
            child->EvaluateWeighted(bindings, out, weight, scratch);
            continue;
        }
        AnimatorValueBuffer& layer = scratch.Take(bindings.GetSlotCount());
        child->Evaluate(bindings, layer, scratch);
        bindings.Override(out, layer, weight);
        scratch.Give();
    }
}
