#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"

void AnimationLayerMixerPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out) const
{
    AnimatorValueBuffer layer;
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        const AnimationPlayable* child = GetAnimationInput(port);
        const float weight = Playable::GetInputWeight(port);
        if (child == nullptr || weight <= 0.0f)
            continue;
        layer.Reset(bindings.GetSlotCount());
        child->Evaluate(bindings, layer);
        if (port == 0)
            bindings.Accumulate(out, layer, weight);
        else
            bindings.Override(out, layer, weight);
    }
}
