#pragma once

#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/human/HumanPose.h"

// The humanoid inverse kinematics on a retargeted human skeleton: look-at through spine, chest,
// neck, head and eyes, the four limb goals, and the twist shared along arms and legs. Each step
// is analytic and runs once (the head is aimed three times). A step without a direction (a
// target on its pivot or at the eyes) turns nothing.
namespace dizozud
{
namespace human
{
// The weighted rotation about `pivot` that brings the point `axis` looks at from `position`
// (rotation `rotation`, as far as the target) onto the target.
math::float4 GetLookAtDeltaQ(const math::float4& pivot, const math::float4& position, const math::float4& rotation,
                             const math::float4& axis, const math::float4& target, float weight);
// Applies the pose's look-at and goals; local and global poses are both read and written.
void FullBodySolve(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& globalPose,
                   skeleton::SkeletonPose& scratchPose);
// Gives the goal's end bone the world rotation `goalRotation`; the twist it cannot hold moves
// into the middle bone. The global pose is left as it was.
void ReachGoalRotation(const Human& human, const math::float4& goalRotation, int goal, skeleton::SkeletonPose& localPose,
                       const skeleton::SkeletonPose& globalPose, skeleton::SkeletonPose& scratchPose);
// Shares the limbs' twist between neighbouring bones by the human's twist settings.
void TwistSolve(const Human& human, skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& scratchPose);
}
}
