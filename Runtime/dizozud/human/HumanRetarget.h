#pragma once

#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/human/HumanPose.h"

// Placing a humanoid pose on one avatar's human skeleton.
namespace dizozud
{
namespace human
{
// Builds `localPose` from `pose` placed in `rootX` (the avatar transform): the body from the
// pose's muscles, its mass centre and orientation on the pose's root; `outPose` receives the
// placed pose (root and goals in skeleton space, foot goals moved from the sole to the ankle).
// With a base pose the body's placement still follows `pose` while the limbs' muscles and the
// goals follow the base pose. `globalPose` is scratch.
void RetargetTo(const Human& human, const HumanPose& pose, const HumanPose* basePose, const math::trsX& rootX, HumanPose& outPose,
                skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& globalPose);
// Moves the trunk and limb-root bones by the pose's translation degrees of freedom.
void RetargetToTDoF(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& globalPose);
}
}
