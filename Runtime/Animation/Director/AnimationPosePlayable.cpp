#include "Runtime/Animation/Director/AnimationPosePlayable.h"

#include "Runtime/dizozud/animation/MotionOutput.h"

// A frozen pose stands still: it covers the root as the pose did.
AnimationPosePlayable::AnimationPosePlayable(const AnimatorValueBuffer& pose) : m_Pose(pose)
{
    dizozud::animation::MotionOutputClear(m_Pose.motion);
}

void AnimationPosePlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch&) const
{
    if (m_Pose.weights.size() == bindings.GetSlotCount())
        out = m_Pose;
}
