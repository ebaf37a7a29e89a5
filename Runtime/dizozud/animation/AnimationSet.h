#pragma once

#include <cstdint>

#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/generic/ValueArray.h"

class AnimationClip;

namespace dizozud
{
namespace animation
{
// One clip of a set. The kernel never reaches into the clip asset: the binding code stores
// the clip's muscle clip (its runtime asset, null when it has none) beside it when it attaches
// the clip, and the binding arrays it attaches are owned (and freed) by the set.
struct AnimationSetClip
{
    AnimationClip* m_Clip = nullptr;
    const ClipMuscleConstant* m_ClipConstant = nullptr;
    int32_t m_TotalCount = 0;    // the curve count the bindings use
    int16_t* m_BindingIndices = nullptr;   // freed with the set
};

// The clips a controller can play for one animator, with their value bindings.
struct AnimationSet
{
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_ClipConstArray = nullptr;
    uint32_t m_AdditionalCount = 0;
    int32_t* m_AdditionalIndexArray = nullptr;   // per controller parameter: the curve value driving it
    ValueArrayConstant* m_DynamicFullValuesConstant = nullptr;
    ValueArrayMask** m_LayerMaskArray = nullptr;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_IntegerRemapStride = -1;
    uint8_t m_Flags = 0;   // bit 0: some clip has root-motion curves
};

// Per animator: one clip memory per clip (null for a clip without a muscle clip) and one clip
// output large enough for the largest clip.
struct AnimationSetMemory
{
    uint32_t m_ClipCount = 0;
    ClipMemory** m_ClipMemory = nullptr;
    ClipOutput* m_ClipOutput = nullptr;
};

AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t parameterCount, memory::Allocator& alloc);
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc);
// `useStoredCurveCounts` sizes each clip memory by its entry's curve count instead of the clip's.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useStoredCurveCounts, memory::Allocator& alloc);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& alloc);
}
}
