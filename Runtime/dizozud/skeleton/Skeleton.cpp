/*
 * Creates, frees and copies flat skeletons, and matches the nodes of two skeletons by their ids.
 * The index arrays built here let a pose of one skeleton be read in the node order of another,
 * with −1 for a node that has no counterpart.
 */
#include "Runtime/dizozud/skeleton/Skeleton.h"

#include <cstring>

namespace dizozud
{
namespace skeleton
{
// Returns null when the record, the nodes or the ids can't be allocated. A failed axes array isn't
// fatal: the skeleton then reports 0 axes.
Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& alloc)
{
    Skeleton* skeleton = alloc.Construct<Skeleton>();
    if (skeleton == nullptr)
        return nullptr;
    // Every node starts with both indices −1 (all bytes 0xFF).
    Node* nodes = alloc.ConstructArray<Node>(nodeCount);
    uint32_t* ids = alloc.ConstructArray<uint32_t>(nodeCount);
    if (nodeCount > 0 && (nodes == nullptr || ids == nullptr))
    {
        alloc.Deallocate(nodes);
        alloc.Deallocate(ids);
        alloc.Deallocate(skeleton);
        return nullptr;
    }
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_Count = nodeCount;
    math::Axes* axes = alloc.ConstructArray<math::Axes>(axesCount);
    skeleton->m_AxesArray.Set(axes);
    skeleton->m_AxesCount = axes != nullptr ? axesCount : 0;
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& alloc)
{
    if (skeleton == nullptr)
        return;
    // The arrays go first, because their pointers live in the record freed last.
    alloc.Deallocate(skeleton->m_Node.Get());
    alloc.Deallocate(skeleton->m_ID.Get());
    alloc.Deallocate(skeleton->m_AxesArray.Get());
    alloc.Deallocate(skeleton);
}

// Allocates nothing: the destination's arrays must already hold the source's node and axes counts.
void SkeletonCopy(const Skeleton& source, Skeleton& destination)
{
    destination.m_Count = source.m_Count;
    for (uint32_t i = 0; i < source.m_Count; ++i)
    {
        destination.m_Node[i] = source.m_Node[i];
        destination.m_ID[i] = source.m_ID[i];
    }
    destination.m_AxesCount = source.m_AxesCount;
    for (uint32_t i = 0; i < source.m_AxesCount; ++i)
        destination.m_AxesArray[i] = source.m_AxesArray[i];
}

// Linear search; with duplicate ids the lowest index wins.
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (skeleton.m_ID[i] == id)
            return (int32_t)i;
    return -1;
}

// The caller provides room for from.m_Count entries. Each one costs a search through `to`.
int32_t* SkeletonBuildIndexArray(int32_t* out, const Skeleton& from, const Skeleton& to)
{
    for (uint32_t i = 0; i < from.m_Count; ++i)
        out[i] = SkeletonFindNode(to, from.m_ID[i]);
    return out;
}

// Needs to.m_Count entries in `out`. With three nodes on each side, {1, −1, 0} becomes {2, 0, −1}.
// If two nodes share a target, the later one stays.
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indexArray, const Skeleton& from, const Skeleton& to)
{
    for (uint32_t i = 0; i < to.m_Count; ++i)
        out[i] = -1;
    for (uint32_t i = 0; i < from.m_Count; ++i)
        if (indexArray[i] >= 0 && (uint32_t)indexArray[i] < to.m_Count)
            out[indexArray[i]] = (int32_t)i;
}
}
}
