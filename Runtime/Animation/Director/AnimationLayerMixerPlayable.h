#pragma once

#include "Runtime/Animation/Director/AnimationPlayable.h"

// Stacks its inputs as layers: input 0 is the base, each later input overrides what it animates
// by its weight (a layer of weight 1 replaces the layers below it there).
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    explicit AnimationLayerMixerPlayable(ScriptingObject* instance = nullptr) : AnimationPlayable(instance) {}
    void Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const override;
    void EvaluateWeighted(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, float weight,
                          AnimatorEvaluationScratch& scratch) const override
    {
        EvaluateWeightedThroughScratch(bindings, out, weight, scratch);
    }
};
