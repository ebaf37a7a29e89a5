#pragma once

#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/human/HumanPose.h"

// Measuring a humanoid pose from a local pose of one avatar's human skeleton: the reverse of
// RetargetTo. Rotations no muscle can express are first brought as near as the muscles allow.
namespace dizozud
{
namespace human
{
// `referenceOffsets` (seven) is read only when the human has translation degrees of freedom.
// Writes the root, the goals, the muscles, the hand poses and (with translation degrees of
// freedom) the translation offsets of `outPose`; pose1 to pose4 are scratch.
void RetargetFrom(const Human& human, const skeleton::SkeletonPose& sourceLocal, HumanPose& outPose, skeleton::SkeletonPose& pose1,
                  skeleton::SkeletonPose& pose2, skeleton::SkeletonPose& pose3, skeleton::SkeletonPose& pose4,
                  const math::float4* referenceOffsets);
void RetargetFromTDoF(const Human& human, const skeleton::SkeletonPose& referenceGlobal, const math::float4* referenceOffsets,
                      HumanPose& pose, skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& globalPose);
void HumanAlignSkeletonPose(const Human& human, const skeleton::SkeletonPose& referenceGlobal, HumanPose& pose,
                            skeleton::SkeletonPose& globalPose, skeleton::SkeletonPose& localPose, int bone, int topBone);
void Human2LimbAlign(const Human& human, const skeleton::SkeletonPose& referenceGlobal, skeleton::SkeletonPose& globalPose,
                     skeleton::SkeletonPose& localPose, int endBone, int topBone);
}
}
