#pragma once

#include <cstdint>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/animation/AnimationSet.h"
#include "Runtime/dizozud/generic/ValueArray.h"

namespace dizozud
{
namespace animation
{
enum BlendTreeType : uint32_t
{
    kSimple1D = 0,
    kSimpleDirectional2D = 1,
    kFreeformDirectional2D = 2,
    kFreeformCartesian2D = 3,
    kDirect = 4
};

constexpr uint32_t kNoBlendEvent = 0xFFFFFFFFu;
constexpr uint32_t kNoClip = 0xFFFFFFFFu;

struct Blend1dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;   // ascending

    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_ChildCount, m_ChildThresholdArray, "m_ChildThresholdArray", transfer);
    }
};

struct MotionNeighborList
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_Count, m_NeighborArray, "m_NeighborArray", transfer);
    }
};

// The 2D children and the pair data the controller builder precomputed (n × n entries, entry
// n·j + i for the ordered pair (i, j)).
struct Blend2dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<math::float2> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<math::float2> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_ChildCount, m_ChildPositionArray, "m_ChildPositionArray", transfer);
        TransferOffsetPtrArray(m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray", transfer);
        TransferOffsetPtrArray(m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray", transfer);
        TransferOffsetPtrArray(m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray", transfer);
        TransferOffsetPtrArray(m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray", transfer);
    }
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;   // a parameter id per child, kNoBlendEvent for none
    bool m_NormalizedBlendValues = false;

    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_ChildCount, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray", transfer);
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
        transfer.Align();
    }
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kSimple1D;
    uint32_t m_BlendEventID = kNoBlendEvent;
    uint32_t m_BlendEventYID = kNoBlendEvent;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoClip;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (!kIsBlobLayout<TransferFunction>)
            transfer.SetVersion(2);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        TransferOffsetPtrArray(m_ChildCount, m_ChildIndices, "m_ChildIndices", transfer);
        TransferOffsetPtr(m_Blend1dData, "m_Blend1dData", transfer);
        TransferOffsetPtr(m_Blend2dData, "m_Blend2dData", transfer);
        TransferOffsetPtr(m_BlendDirectData, "m_BlendDirectData", transfer);
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        // Version 1 kept a 1D tree's thresholds in the node itself.
        if constexpr (!kIsBlobLayout<TransferFunction> && TransferFunction::IsReading())
            if (transfer.IsVersionSmallerOrEqual(1) && !m_Blend1dData.IsNull())
                m_Blend1dData->Transfer(transfer);
    }
};

// Node 0 is the root; children always come later in the array.
struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtrElement<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_NodeCount, m_NodeArray, "m_NodeArray", transfer);
    }
};

struct BlendTreeInput
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

// One leaf clip to play: its weight, clip index (−1 for an entry that holds no leaf), speed
// factor, mirror, cycle offset and its number among all leaves of the tree.
struct BlendTreeLeaf
{
    float m_Weight = 0.0f;
    int32_t m_ID = 0;
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    int32_t m_LeafIndex = 0;
};

struct BlendTreeOutput
{
    BlendTreeLeaf* m_OutputBlendArray = nullptr;
    uint32_t m_MaxBlendCount = 0;
    float m_Duration = 0.0f;
};

struct BlendTreeWorkspace
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    math::float2* m_Scratch = nullptr;
    uint32_t m_Count = 0;
};

// A tree of one leaf playing `clipIndex`.
BlendTreeConstant* CreateBlendTreeConstant(uint32_t clipIndex, memory::Allocator& alloc);
// A 1D tree: node 0 blends its `count` leaves (nodes 1..count, leaf i playing clipIndices[i]) by
// the float parameter `blendEventID` over ascending thresholds. Null when the thresholds do not
// ascend or memory runs out.
BlendTreeConstant* CreateBlendTree1DConstant(uint32_t blendEventID, const uint32_t* clipIndices, const float* thresholds,
                                             uint32_t count, memory::Allocator& alloc);
void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& alloc);
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& alloc);
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCount, memory::Allocator& alloc);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t count, memory::Allocator& alloc);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc);
// The leaves of a tree: its leaf nodes in node order.
uint32_t GetLeafCount(const BlendTreeConstant& tree);
// The largest child count of the tree's nodes and its node count: the workspace size it needs.
uint32_t GetWorkspaceCount(const BlendTreeConstant& tree);

// The weight of every leaf for the parameters, multiplied down the tree, and the blended duration.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* animationSet);

void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);
void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x);
float WeightForIndex(const float* thresholds, uint32_t count, uint32_t index, float x);
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y);
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, math::float2* scratch, float x, float y);
float GetWeightFreeformDirectional(const Blend2dDataConstant& data, const math::float2* scratch, int i, int j,
                                   const math::float2& blendPoint);
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, math::float2* scratch, float x, float y);
}
}
