/*
 * Copies transforms between a skeleton pose and a flat value array in both directions, for a whole
 * skeleton or for one chain of nodes. Each SkeletonTQSMap names the value slots of one node, and
 * the chain versions find a node's map through indexArray. Chain supplies the nodes with ancestors
 * first, and unmapped or out-of-range indices are skipped or, when filling a pose, replaced by the
 * default pose.
 */
#include "Runtime/dizozud/animation/SkeletonPoseValues.h"

#include <utility>

namespace dizozud
{
namespace animation
{
namespace
{
// Size of the stack arrays and limit of the walk; a deeper chain loses the ancestors farthest from
// its starting node.
constexpr int kMaxChainDepth = 1024;

// The chain from `index` up to, not including, `stopIndex`, ancestors first; its length.
int Chain(const skeleton::Skeleton& skeleton, int32_t index, int32_t stopIndex, int32_t (&chain)[kMaxChainDepth])
{
    int depth = 0;
    for (int32_t node = index; node != -1 && node != stopIndex && (uint32_t)node < skeleton.m_Count && depth < kMaxChainDepth;)
    {
        chain[depth++] = node;
        const int32_t parent = skeleton.m_Node[node].m_ParentId;
        // Parents must come before their children. A parent index that is not lower ends the walk,
        // so a cycle in the data cannot keep it running.
        node = parent < node ? parent : -1;
    }
    // The walk collects the starting node first, so 5, 2, 0 is turned into 0, 2, 5.
    for (int i = 0; i < depth / 2; ++i)
        std::swap(chain[i], chain[depth - 1 - i]);
    return depth;
}

template<class T>
bool Valid(int32_t index, uint32_t count, const OffsetPtr<T>& values)
{
    return index >= 0 && (uint32_t)index < count && !values.IsNull();
}

void Store(const math::trsX& x, const SkeletonTQSMap& map, ValueArray& values)
{
    // Each part is tested by itself: a node mapped for rotation only stores its rotation and
    // leaves the other values alone.
    if (Valid(map.m_TIndex, values.m_PositionCount, values.m_PositionValues))
        values.m_PositionValues[map.m_TIndex] = x.t;
    if (Valid(map.m_QIndex, values.m_QuaternionCount, values.m_QuaternionValues))
        values.m_QuaternionValues[map.m_QIndex] = x.q;
    if (Valid(map.m_SIndex, values.m_ScaleCount, values.m_ScaleValues))
        values.m_ScaleValues[map.m_SIndex] = x.s;
}
}

void SkeletonPoseFromValue(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& defaultPose, const ValueArray& values,
                           const SkeletonTQSMap* tqsMap, const int32_t* indexArray, skeleton::SkeletonPose& pose, int32_t index,
                           int32_t stopIndex)
{
    int32_t chain[kMaxChainDepth];
    const int depth = Chain(skeleton, index, stopIndex, chain);
    for (int k = 0; k < depth; ++k)
    {
        const int32_t n = chain[k];
        // n addresses the pose, m addresses both the maps and the default pose. With indexArray[5]
        // = 2, node 5 is filled through map 2 or from default transform 2.
        const int32_t m = indexArray[n];
        // A skipped node keeps what the pose already held.
        if (m < 0 || (uint32_t)n >= pose.m_Count || (uint32_t)m >= defaultPose.m_Count)
            continue;
        const SkeletonTQSMap& map = tqsMap[m];
        math::trsX& x = pose.m_X[n];
        x.t = Valid(map.m_TIndex, values.m_PositionCount, values.m_PositionValues) ? values.m_PositionValues[map.m_TIndex] : defaultPose.m_X[m].t;
        x.q = Valid(map.m_QIndex, values.m_QuaternionCount, values.m_QuaternionValues) ? values.m_QuaternionValues[map.m_QIndex]
                                                                                        : defaultPose.m_X[m].q;
        x.s = Valid(map.m_SIndex, values.m_ScaleCount, values.m_ScaleValues) ? values.m_ScaleValues[map.m_SIndex] : defaultPose.m_X[m].s;
    }
}

void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, const SkeletonTQSMap* tqsMap,
                           ValueArray& values)
{
    // Here the node index addresses the map directly, so tqsMap needs an entry for each node
    // visited.
    for (uint32_t i = 0; i < skeleton.m_Count && i < pose.m_Count; ++i)
        Store(pose.m_X[i], tqsMap[i], values);
}

void ValueFromSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose, const SkeletonTQSMap* tqsMap,
                           const int32_t* indexArray, ValueArray& values, int32_t index, int32_t stopIndex)
{
    int32_t chain[kMaxChainDepth];
    const int depth = Chain(skeleton, index, stopIndex, chain);
    for (int k = 0; k < depth; ++k)
    {
        const int32_t n = chain[k];
        if (indexArray[n] >= 0 && (uint32_t)n < pose.m_Count)
            Store(pose.m_X[n], tqsMap[indexArray[n]], values);
    }
}
}
}
