#pragma once

#include <cstdint>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/skeleton/Axes.h"

namespace math
{
// A 3×3 rotation-scale matrix as three columns (fourth components 0) and a translation.
struct alignas(16) affineX
{
    float4 rs[3] = {float4(1, 0, 0, 0), float4(0, 1, 0, 0), float4(0, 0, 1, 0)};
    float4 t{0.0f, 0.0f, 0.0f, 0.0f};
};
}

namespace dizozud
{
namespace skeleton
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr size_t kMinimumStreamedByteSize = 8;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};
static_assert(sizeof(Node) == 8, "two indices");

// A flat transform hierarchy: node 0 is the root and every parent comes before its children.
// Node ids are the hashes of the nodes' paths (matching nodes between skeletons).
struct Skeleton
{
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<math::Axes> m_AxesArray;

    static const char* GetTypeString() { return "Skeleton"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (kIsBlobLayout<TransferFunction>)
        {
            transfer.Transfer(m_Count, "m_Count");
            transfer.TransferBlobArray(m_Node, m_Count, "m_Node");
            transfer.TransferBlobArray(m_ID, m_Count, "m_ID");
            transfer.Transfer(m_AxesCount, "m_AxesCount");
            transfer.TransferBlobArray(m_AxesArray, m_AxesCount, "m_AxesArray");
        }
        else
        {
            // The nodes and the ids share one count in memory but are two stored arrays: a
            // reader keeps only as many nodes as both arrays hold.
            TransferOffsetPtrArray(m_Count, m_Node, "m_Node", transfer);
            uint32_t idCount = m_Count;
            TransferOffsetPtrArray(idCount, m_ID, "m_ID", transfer);
            if constexpr (TransferFunction::IsReading())
                m_Count = idCount < m_Count ? idCount : m_Count;
            TransferOffsetPtrArray(m_AxesCount, m_AxesArray, "m_AxesArray", transfer);
        }
    }
};

// One transform per node, local (relative to the parent) or global (the skeleton's root space).
template<class T>
struct SkeletonPoseT
{
    uint32_t m_Count = 0;
    OffsetPtr<T> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_Count, m_X, "m_X", transfer);
    }
};
typedef SkeletonPoseT<math::trsX> SkeletonPose;
static_assert(sizeof(Skeleton) == 40 && sizeof(SkeletonPose) == 16, "skeleton headers at their 64-bit sizes");
static_assert(sizeof(math::affineX) == 64, "three columns and a translation");

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& alloc);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& alloc);
void SkeletonCopy(const Skeleton& source, Skeleton& destination);
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id);
int32_t* SkeletonBuildIndexArray(int32_t* out, const Skeleton& from, const Skeleton& to);
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indexArray, const Skeleton& from, const Skeleton& to);

template<class T>
SkeletonPoseT<T>* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& alloc);
template<class T>
void DestroySkeletonPose(SkeletonPoseT<T>* pose, memory::Allocator& alloc);

math::affineX ToAffine(const math::trsX& x);
// Back from a matrix of orthogonal columns with positive scales (a zero scale leaves no rotation).
math::trsX FromAffine(const math::affineX& m);
// The global transform of a child from its parent's global and its own local transform (the
// fourth translation component carried along); the rule every global walk applies.
math::trsX GlobalFromLocal(const math::trsX& parent, const math::trsX& child);
math::affineX GlobalFromLocal(const math::affineX& parent, const math::affineX& child);
// The inverse rule: a global transform relative to its parent's global one.
math::trsX LocalFromGlobal(const math::trsX& parent, const math::trsX& global);
math::affineX LocalFromGlobal(const math::affineX& parent, const math::affineX& global);

void SkeletonPoseCopy(const SkeletonPoseT<math::trsX>& source, SkeletonPoseT<math::trsX>& destination);
void SkeletonPoseCopy(const SkeletonPoseT<math::trsX>& source, SkeletonPoseT<math::affineX>& destination);
void SkeletonPoseCopy(const SkeletonPoseT<math::trsX>& source, SkeletonPoseT<math::trsX>& destination, uint32_t count,
                      const int32_t* indexArray);
void SkeletonPoseCopy(const SkeletonPoseT<math::trsX>& source, SkeletonPoseT<math::affineX>& destination, uint32_t count,
                      const int32_t* indexArray);
void SkeletonPoseCopy(const Skeleton& sourceSkeleton, const SkeletonPoseT<math::trsX>& source, const Skeleton& destinationSkeleton,
                      SkeletonPoseT<math::trsX>& destination);

template<class T>
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPoseT<T>& localPose, SkeletonPoseT<T>& globalPose);
template<class T>
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPoseT<T>& localPose, SkeletonPoseT<T>& globalPose,
                               int32_t index, int32_t stopIndex);
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPoseT<math::trsX>& globalPose,
                              SkeletonPoseT<math::trsX>& localPose);
template<class T>
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPoseT<T>& globalPose, SkeletonPoseT<T>& localPose,
                              int32_t index, int32_t stopIndex);
// The global transform of one node along its chain from node 0, leaving the pose local: a chain
// made global and then local again in place would measure each node against a parent already
// turned back.
template<class T>
T SkeletonPoseChainGlobal(const Skeleton& skeleton, const SkeletonPoseT<T>& localPose, int32_t index);
void SkeletonPoseComputeGlobalQ(const Skeleton& skeleton, const SkeletonPoseT<math::trsX>& localPose,
                                SkeletonPoseT<math::trsX>& globalPose, int32_t index, int32_t stopIndex);
void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPoseT<math::trsX>& globalPose,
                               SkeletonPoseT<math::trsX>& localPose);
void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPoseT<math::trsX>& globalPose,
                               SkeletonPoseT<math::trsX>& localPose, int32_t index, int32_t stopIndex);
}
}
