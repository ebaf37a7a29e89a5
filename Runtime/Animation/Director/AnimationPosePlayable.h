#pragma once

#include "Runtime/Animation/Director/AnimationPlayable.h"

// A fixed pose: the values a layer had blended when an interrupted transition froze its source.
// The values are copied in when the pose is made; bindings rebuilt afterwards drop it (a pose
// with another slot count evaluates to nothing).
class AnimationPosePlayable : public AnimationStateMachineNode<dizozud::statemachine::IStateMachinePlayable>
{
public:
    explicit AnimationPosePlayable(const AnimatorValueBuffer& pose);
    void Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const override;

private:
    AnimatorValueBuffer m_Pose;
};
