#pragma once

#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/skeleton/SkeletonSetupAxes.h"

// Completing a human from its avatar's bind pose (global form): joint axes, masses of absent
// bones, body root and scale, colliders. The mass centre and orientation serve retargeting too.
namespace dizozud
{
namespace human
{
// The set-up entry of a human bone (0 to 23).
const skeleton::SetupAxesInfo& GetAxeInfo(int bone);

// Root transform, scale, local bind pose and the axes of every present bone.
void HumanSetupAxes(Human& human, const skeleton::SkeletonPose& globalPose);
// Moves the masses of absent bones onto their neighbours (neck and shoulders into the chest,
// the chest into the spine, toes into the feet).
void HumanAdjustMass(Human& human);
math::trsX HumanComputeRootXform(const Human& human, const skeleton::SkeletonPose& globalPose);
math::float4 HumanComputeBoneMassCenter(const Human& human, const skeleton::SkeletonPose& globalPose, int bone);
// The body's orientation from hips and arms, relative to the human's stored root rotation.
math::float4 HumanComputeOrientation(const Human& human, const skeleton::SkeletonPose& globalPose);
// One collider per present bone in bone order (reads the axes' lengths: after HumanSetupAxes).
// Bones past the human's colliders keep no collider.
void HumanSetupCollider(Human& human, const skeleton::SkeletonPose& globalPose);
}
}
