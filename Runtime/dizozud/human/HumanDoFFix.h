#pragma once

#include "Runtime/dizozud/human/Human.h"

// Rewrites of a limb's local rotations that move what a bone's muscles cannot express onto a
// neighbour that can, keeping the chain's last bone where it was relative to the parent of the
// chain's top. Bones are human bone numbers; the scratch pose is overwritten (its rotations are
// left relative to the chain top's parent, not global).
namespace dizozud
{
namespace human
{
// Removes the middle bone's sideways (y) angle by turning the top bone.
void HumanFixMidDoF(const Human& human, skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& scratchPose, int topBone, int midBone,
                    float toleranceDegrees, int maxIterations);
// Removes the end bone's twist (x angle) by twisting the middle bone.
void HumanFixEndDoF(const Human& human, skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& scratchPose, int midBone, int endBone,
                    float toleranceDegrees, int maxIterations);
// The bone keeps the fraction `weight` of its twist; its child takes the rest.
void HumanFixTwist(const Human& human, skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& scratchPose, int bone, int childBone,
                   float weight);
}
}
