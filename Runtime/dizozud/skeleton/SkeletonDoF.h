#pragma once

#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

namespace dizozud
{
namespace skeleton
{
// A node's local rotation as its degrees of freedom (x, y, z, 0): the rotation in the joint
// frame of its axes split into three angles by the axes' type, signed, and scaled by the
// limits. A node without axes gives the half-angle tangents of its raw rotation.
math::float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& localPose, int32_t nodeIndex);
// The inverse: writes only the rotation of localPose[nodeIndex].
void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& localPose, const math::float4& dof, int32_t nodeIndex);

// The three angles of a joint rotation by decomposition type, and back.
math::float4 AnglesFromJointRotation(const math::float4& q, uint32_t type);
math::float4 JointRotationFromAngles(const math::float4& angles, uint32_t type);
}
}
