#include "Runtime/Animation/Director/AnimationPosePlayable.h"

void AnimationPosePlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch&) const
{
    if (m_Pose.weights.size() == bindings.GetSlotCount())
        out = m_Pose;
}
