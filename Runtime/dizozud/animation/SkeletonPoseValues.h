#pragma once

#include <cstdint>

#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

namespace dizozud
{
namespace animation
{
// Per skeleton node: the position, quaternion and scale value indices of its translation,
// rotation and scale, or −1.
struct SkeletonTQSMap
{
    int32_t m_TIndex = -1;
    int32_t m_QIndex = -1;
    int32_t m_SIndex = -1;
};

// Along the chain from `index` up to (not including) `stopIndex`, ancestors first: each node's
// transform from the values (or the default pose where the map has no value).
void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose, const ValueArray& values,
                           const SkeletonTQSMap* tqsMap, const int32_t* indexArray, skeleton::SkeletonPose& pose, int32_t index,
                           int32_t stopIndex);
// Every node's transform into the values the map names.
void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, const SkeletonTQSMap* tqsMap,
                           ValueArray& values);
// The same along one chain.
void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, const SkeletonTQSMap* tqsMap,
                           const int32_t* indexArray, ValueArray& values, int32_t index, int32_t stopIndex);
}
}
