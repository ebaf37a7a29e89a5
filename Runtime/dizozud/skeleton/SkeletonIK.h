#pragma once

#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

// Limb solving on a skeleton: bone-axis alignment and the two-bone solver with its length and
// hint adjustments. Positions are in the skeleton's root space; the global pose must be current
// for the nodes involved. A step whose direction is undefined (a straight limb's bend axis, a
// goal on the joint, zero-length segments) turns nothing instead of writing NaN.
namespace dizozud
{
namespace skeleton
{
// The shortest rotation from u to v (x, y, z only); the identity when either is zero or they
// are opposite.
math::float4 ShortestRotation(const math::float4& u, const math::float4& v);

void SkeletonAlign(const Skeleton& skeleton, const math::float4& refQ, math::float4& q, int32_t nodeIndex);
void SkeletonAlign(const Skeleton& skeleton, const SkeletonPose& refPose, SkeletonPose& pose, int32_t nodeIndex);

void Skeleton2BoneIK(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const math::float4& goalPosition, float weight,
                     SkeletonPose& localPose, SkeletonPose& globalPose);
void Skeleton2BoneAdjustLength(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const math::float4& goalPosition,
                               const float& stretch, SkeletonPose& localPose, SkeletonPose& globalPose);
void Skeleton2BoneAdjustHint(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const math::float4& hintPosition,
                             float weight, SkeletonPose& localPose, SkeletonPose& globalPose, float minBend);
}
}
