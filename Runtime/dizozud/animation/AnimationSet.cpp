/*
 * Builds and frees a set of clips and the per-animator memory needed to evaluate them. A set
 * starts with blank clip entries, which have to be attached before CreateAnimationSetMemory, since
 * that sizes its buffers from them. When an array cannot be allocated its count becomes 0, so
 * later loops skip it and a partly built object can still be destroyed. Destruction needs the
 * allocator used for creation.
 */
#include "Runtime/dizozud/animation/AnimationSet.h"

#include <algorithm>
#include <cstdint>

namespace dizozud
{
namespace animation
{
AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t parameterCount, memory::Allocator& alloc)
{
    AnimationSet* set = alloc.Construct<AnimationSet>();
    if (set == nullptr)
        return nullptr;
    set->m_ClipConstArray = alloc.ConstructArray<AnimationSetClip>(clipCount);
    set->m_ClipCount = set->m_ClipConstArray != nullptr ? clipCount : 0;
    set->m_AdditionalIndexArray = alloc.ConstructArray<int32_t>(parameterCount);
    set->m_AdditionalCount = set->m_AdditionalIndexArray != nullptr ? parameterCount : 0;
    // -1 marks a parameter that no curve drives.
    for (uint32_t i = 0; i < set->m_AdditionalCount; ++i)
        set->m_AdditionalIndexArray[i] = -1;
    set->m_DynamicFullValuesConstant = alloc.Construct<ValueArrayConstant>();
    set->m_LayerMaskArray = alloc.ConstructArray<ValueArrayMask*>(layerCount);
    set->m_LayerCount = set->m_LayerMaskArray != nullptr ? layerCount : 0;
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->m_LayerCount; ++i)
        DestroyValueArrayMask(set->m_LayerMaskArray[i], alloc);
    // The binding arrays go first because their pointers live in the clip array freed next. The
    // clip and its muscle clip are borrowed and stay untouched.
    for (uint32_t i = 0; i < set->m_ClipCount; ++i)
        alloc.Deallocate(set->m_ClipConstArray[i].m_BindingIndices);
    alloc.Deallocate(set->m_ClipConstArray);
    alloc.Deallocate(set->m_AdditionalIndexArray);
    alloc.Deallocate(set->m_LayerMaskArray);
    DestroyValueArrayConstant(set->m_DynamicFullValuesConstant, alloc);
    alloc.Deallocate(set);
}

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useStoredCurveCounts, memory::Allocator& alloc)
{
    AnimationSetMemory* memory = alloc.Construct<AnimationSetMemory>();
    if (memory == nullptr)
        return nullptr;
    memory->m_ClipMemory = alloc.ConstructArray<ClipMemory*>(set.m_ClipCount);
    memory->m_ClipCount = memory->m_ClipMemory != nullptr ? set.m_ClipCount : 0;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < memory->m_ClipCount; ++i)
    {
        const AnimationSetClip& entry = set.m_ClipConstArray[i];
        if (entry.m_ClipConstant == nullptr || entry.m_ClipConstant->m_Clip.IsNull())
            continue;
        const Clip& clip = *entry.m_ClipConstant->m_Clip;
        // Counting in 64 bits lets the clamp to INT32_MAX below work; a larger count would
        // otherwise turn negative in the cast.
        const int64_t own = (int64_t)GetClipCurveCount(clip);
        const int64_t count = useStoredCurveCounts ? entry.m_TotalCount : own;
        ClipMemory* clipMemory = CreateClipMemory(clip, (int32_t)std::min<int64_t>(count, INT32_MAX), alloc);
        memory->m_ClipMemory[i] = clipMemory;
        if (clipMemory == nullptr)
            continue;
        // What evaluating the clip writes: all streamed and dense values and its constants, even
        // when a stored count is smaller than the streamed and dense curves together.
        const uint32_t written = (uint32_t)(own - clip.m_ConstantClip.dataSize) + (uint32_t)clipMemory->m_ConstantClipValueCount;
        // A clip of 10 curves, 4 of them constant, whose memory keeps 1 constant writes 6 + 1 = 7
        // values. The clips share one output, so the largest such number sets its size.
        largest = std::max(largest, written);
    }
    memory->m_ClipOutput = CreateClipOutput(largest, alloc);
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->m_ClipCount; ++i)
        DestroyClipMemory(memory->m_ClipMemory[i], alloc);
    alloc.Deallocate(memory->m_ClipMemory);
    DestroyClipOutput(memory->m_ClipOutput, alloc);
    alloc.Deallocate(memory);
}
}
}
