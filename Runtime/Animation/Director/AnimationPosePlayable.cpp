#include "Runtime/Animation/Director/AnimationPosePlayable.h"

#include <algorithm>

#include "Runtime/dizozud/animation/MotionOutput.h"

// A frozen pose stands still: it covers the root as the pose did, with no loop correction.
AnimationPosePlayable::AnimationPosePlayable(const AnimatorValueBuffer& pose) : m_Pose(pose)
{
    std::fill_n(m_Pose.rootShift, 4, 0.0f);
    std::fill_n(m_Pose.rootTurn, 4, 0.0f);
    dizozud::animation::MotionOutputClear(m_Pose.motion);
}

void AnimationPosePlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch&) const
{
    if (m_Pose.weights.size() == bindings.GetSlotCount())
        out = m_Pose;
}
