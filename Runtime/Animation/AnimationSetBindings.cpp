#include "Runtime/Animation/AnimationSetBindings.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/MuscleClipBindings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/KeywordTable.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/animation/RootMotion.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"

using namespace dizozud;
using namespace dizozud::animation;

namespace
{
// The union's order: by component class, then path, script and property.
struct BindingLess
{
    bool operator()(const AnimationSetBindings::Binding& a, const AnimationSetBindings::Binding& b) const
    {
        return std::make_tuple(a.classID, a.path, a.script, a.attribute) < std::make_tuple(b.classID, b.path, b.script, b.attribute);
    }
};
typedef std::map<AnimationSetBindings::Binding, int32_t, BindingLess> BindingUnion;

AnimationSetBindings::Binding BindingOf(const VuzerAroved::Animation::GenericBinding& stored)
{
    AnimationSetBindings::Binding binding;
    binding.path = stored.path;
    binding.classID = stored.classID;
    binding.script = stored.script.GetInstanceID();
    binding.attribute = MuscleClipBindingAttribute(stored);
    return binding;
}

// A float curve on the Animator itself naming a muscle channel feeds the human pose, not a value.
bool IsMuscleBinding(const AnimationSetBindings::Binding& binding)
{
    return binding.classID == CLASS_Animator && binding.path == 0 && FindMuscleIndex(binding.attribute) >= 0;
}

void Flatten(const BindingUnion& bindings, std::vector<AnimationSetBindings::Binding>& out)
{
    out.reserve(bindings.size());
    for (const auto& entry : bindings)
        out.push_back(entry.first);
}

// The set's value constant: the floats (type 1), then the object references (type 3), each with
// its property's id and indices counted per type.
bool FillValueConstant(const AnimationSetBindings& bindings, ValueArrayConstant& constant, memory::Allocator& alloc)
{
    const size_t count = bindings.floatBindings.size() + bindings.pptrBindings.size();
    if (count == 0)
        return true;
    ValueConstant* entries = alloc.ConstructArray<ValueConstant>(count);
    if (entries == nullptr)
        return false;
    size_t e = 0;
    for (size_t i = 0; i < bindings.floatBindings.size(); ++i)
        entries[e++] = ValueConstant{bindings.floatBindings[i].attribute, 0, kFloatType, (uint32_t)i};
    for (size_t i = 0; i < bindings.pptrBindings.size(); ++i)
        entries[e++] = ValueConstant{bindings.pptrBindings[i].attribute, 0, kInt32Type, (uint32_t)i};
    constant.m_ValueArray.Set(entries);
    constant.m_Count = (uint32_t)count;
    return true;
}

// Each clip played from its muscle clip: the curve count its bindings use and, per curve, the
// set value it drives (-1 for a transform's or a muscle's, which are bound per animator; an
// object reference's value counts after the floats, as in the value constant).
bool FillClipBindingIndices(const AnimationSetBindings& bindings, const std::vector<AnimationClip*>& clips, memory::Allocator& alloc)
{
    AnimationSet& set = *bindings.animationSet;
    const auto valueOf = [&](const AnimationSetBindings::Binding& binding, bool object) -> int32_t {
        const std::vector<AnimationSetBindings::Binding>& list = object ? bindings.pptrBindings : bindings.floatBindings;
        const auto found = std::lower_bound(list.begin(), list.end(), binding, BindingLess());
        if (found == list.end() || BindingLess()(binding, *found))
            return -1;
        return (int32_t)(found - list.begin()) + (object ? (int32_t)bindings.floatBindings.size() : 0);
    };
    for (size_t i = 0; i < clips.size(); ++i)
    {
        AnimationClip* clip = clips[i];
        if (clip == nullptr || !clip->PlaysFromMuscleClip())
            continue;
        AnimationSetClip& entry = set.m_ClipConstArray[i];
        const AnimationClipBindingConstant& constant = clip->GetBindingConstant();
        const uint64_t curves = GetClipCurveCount(*clip->GetRuntimeAsset()->m_Clip);
        uint32_t total = 0;
        ForEachMuscleClipBinding(constant, curves, [&](const VuzerAroved::Animation::GenericBinding&, uint32_t, uint32_t count) { total += count; });
        if (total == 0)
            continue;
        entry.m_BindingIndices = alloc.ConstructArray<int16_t>(total);
        if (entry.m_BindingIndices == nullptr)
            return false;
        entry.m_TotalCount = (int32_t)total;
        ForEachMuscleClipBinding(constant, curves, [&](const VuzerAroved::Animation::GenericBinding& stored, uint32_t first, uint32_t count) {
            int32_t value = -1;
            if (!DrivesTransformValue(stored) && !VuzerAroved::Animation::IsMuscleBinding(stored))
                value = valueOf(BindingOf(stored), stored.isPPtrCurve != 0);
            for (uint32_t k = 0; k < count; ++k)
                entry.m_BindingIndices[first + k] = (int16_t)(value <= INT16_MAX ? value : -1);
        });
    }
    return true;
}

// A layer without a skeleton mask passes every value of the set. One with a mask passes the
// floats, and another value only while some path of the mask has weight above 0 and either the
// value's id is 0 or a path of weight above 0 is its id: object references outside it are
// dropped. (The transforms, which the set's values do not hold, each animator masks itself.)
bool FillLayerMasks(AnimationSet& set, const ControllerConstant* controller, memory::Allocator& alloc)
{
    const ValueArrayConstant& values = *set.m_DynamicFullValuesConstant;
    for (uint32_t l = 0; l < set.m_LayerCount; ++l)
    {
        ValueArrayMask* mask = CreateValueArrayMask(&values, alloc);
        set.m_LayerMaskArray[l] = mask;
        if (mask == nullptr)
            return false;
        SetValueMask(mask, true);
        const LayerConstant* layer = controller != nullptr && l < controller->m_LayerCount ? controller->m_LayerArray[l].Get() : nullptr;
        const SkeletonMask* skeleton = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        if (skeleton == nullptr || skeleton->m_Count == 0 || skeleton->m_Data.IsNull())
            continue;
        for (uint32_t v = 0; v < values.m_Count; ++v)
        {
            const ValueConstant& value = values.m_ValueArray[v];
            bool in = value.m_Type == kFloatType;
            for (uint32_t e = 0; !in && e < skeleton->m_Count; ++e)
                in = skeleton->m_Data[e].m_Weight > 0.0f && (value.m_ID == 0 || skeleton->m_Data[e].m_PathHash == value.m_ID);
            switch (value.m_Type)
            {
                case kInt32Type:
                    if (value.m_Index < mask->m_IntCount)
                        mask->m_IntValues[value.m_Index] = in;
                    break;
                case kFloatType:
                    if (value.m_Index < mask->m_FloatCount)
                        mask->m_FloatValues[value.m_Index] = in;
                    break;
                case kPositionType:
                    if (value.m_Index < mask->m_PositionCount)
                        mask->m_PositionValues[value.m_Index] = in;
                    break;
                case kQuaternionType:
                    if (value.m_Index < mask->m_QuaternionCount)
                        mask->m_QuaternionValues[value.m_Index] = in;
                    break;
                case kScaleType:
                    if (value.m_Index < mask->m_ScaleCount)
                        mask->m_ScaleValues[value.m_Index] = in;
                    break;
                default:
                    break;
            }
        }
    }
    return true;
}

// Each controller value whose id is the property of a float curve on an Animator is driven by
// that curve.
void FillParameterMap(const AnimationSetBindings& bindings, const ValueArrayConstant& controllerValues, AnimationSet& set)
{
    for (size_t j = 0; j < bindings.floatBindings.size(); ++j)
    {
        if (bindings.floatBindings[j].classID != CLASS_Animator)
            continue;
        const int32_t value = FindValueIndex(&controllerValues, bindings.floatBindings[j].attribute);
        if (value >= 0 && (uint32_t)value < set.m_AdditionalCount)
            set.m_AdditionalIndexArray[value] = (int32_t)j;
    }
}
}

int32_t AnimationSetBindings::FindFloatValue(uint32_t id) const
{
    for (size_t j = 0; j < floatBindings.size(); ++j)
        if (floatBindings[j].attribute == id)
            return (int32_t)j;
    return -1;
}

namespace
{
AnimationSetBindings* CreateSetBindings(const std::vector<AnimationClip*>& clips, uint32_t layerCount,
                                        const ValueArrayConstant* controllerValues, const ControllerConstant* controller,
                                        memory::Allocator& alloc)
{
    const uint32_t parameterCount = controllerValues != nullptr ? controllerValues->m_Count : 0;
    AnimationSet* set = CreateAnimationSet((uint32_t)clips.size(), layerCount, parameterCount, alloc);
    if (set == nullptr || set->m_ClipCount != clips.size() || set->m_AdditionalCount != parameterCount)
    {
        DestroyAnimationSet(set, alloc);
        return nullptr;
    }
    set->m_IntegerRemapStride = 4;
    std::unique_ptr<ClipMuscleConstant[]> timings(new ClipMuscleConstant[clips.size() + 1]);
    BindingUnion floats;
    BindingUnion objects;
    for (size_t i = 0; i < clips.size(); ++i)
    {
        AnimationClip* clip = clips[i];
        AnimationSetClip& entry = set->m_ClipConstArray[i];
        entry.m_Clip = clip;
        if (clip == nullptr)
            continue;
        if (const ClipMuscleConstant* muscle = clip->GetRuntimeAsset())
        {
            entry.m_ClipConstant = muscle;
            if (HasMotionCurves(*muscle))
                set->m_Flags |= 1;
        }
        else
        {
            const std::pair<float, float> range = clip->GetRange();
            timings[i].m_StartTime = range.first;
            timings[i].m_StopTime = range.second;
            entry.m_ClipConstant = &timings[i];
        }
        if (clip->PlaysFromMuscleClip())
        {
            // What the animator plays: the muscle clip's curves, through what its bindings drive.
            ForEachMuscleClipBinding(clip->GetBindingConstant(), GetClipCurveCount(*clip->GetRuntimeAsset()->m_Clip),
                                     [&](const VuzerAroved::Animation::GenericBinding& stored, uint32_t, uint32_t) {
                                         if (DrivesTransformValue(stored))
                                             return;
                                         const AnimationSetBindings::Binding binding = BindingOf(stored);
                                         if (stored.isPPtrCurve != 0)
                                             objects.emplace(binding, 0);
                                         else if (!IsMuscleBinding(binding))
                                             floats.emplace(binding, 0);
                                     });
        }
    }
    AnimationSetBindings* bindings = alloc.Construct<AnimationSetBindings>();
    if (bindings == nullptr)
    {
        DestroyAnimationSet(set, alloc);
        return nullptr;
    }
    Flatten(floats, bindings->floatBindings);
    Flatten(objects, bindings->pptrBindings);
    bindings->animationSet = set;
    bindings->clipTimings = std::move(timings);
    bindings->allocator = &alloc;
    if (!FillValueConstant(*bindings, *set->m_DynamicFullValuesConstant, alloc))
    {
        DestroyAnimationSetBindings(bindings, alloc);
        return nullptr;
    }
    if (!FillClipBindingIndices(*bindings, clips, alloc) || !FillLayerMasks(*set, controller, alloc))
    {
        DestroyAnimationSetBindings(bindings, alloc);
        return nullptr;
    }
    if (controllerValues != nullptr)
        FillParameterMap(*bindings, *controllerValues, *set);
    set->m_GravityWeightIndex = bindings->FindFloatValue(CRCKey(eGravityWeight));
    return bindings;
}
}

AnimationSetBindings* CreateAnimationSetBindings(const std::vector<AnimationClip*>& clips, uint32_t layerCount,
                                                 const ValueArrayConstant* controllerValues, memory::Allocator& alloc)
{
    return CreateSetBindings(clips, layerCount, controllerValues, nullptr, alloc);
}

AnimationSetBindings* CreateAnimationSetBindings(const ControllerConstant* controller, const std::vector<AnimationClip*>& clips,
                                                 memory::Allocator& alloc)
{
    if (controller == nullptr)
        return nullptr;
    return CreateSetBindings(clips, controller->m_LayerCount, controller->m_Values.Get(), controller, alloc);
}

AnimationSetBindings* CreateAnimationSetBindings(const ControllerConstant* controller, const RuntimeAnimatorController::ClipArray& clips,
                                                 memory::Allocator& alloc)
{
    std::vector<AnimationClip*> resolved;
    resolved.reserve(clips.size());
    for (const PPtr<AnimationClip>& clip : clips)
        resolved.push_back(clip);
    return CreateAnimationSetBindings(controller, resolved, alloc);
}

AnimationSetBindings* CreateAnimationSetBindings(const std::vector<AnimationClip*>& clips, memory::Allocator& alloc)
{
    return CreateAnimationSetBindings(clips, 1, nullptr, alloc);
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& alloc)
{
    if (bindings == nullptr)
        return;
    DestroyAnimationSet(bindings->animationSet, alloc);
    bindings->~AnimationSetBindings();
    alloc.Deallocate(bindings);
}

void RetainAnimationSetBindings(const AnimationSetBindings* bindings)
{
    if (bindings != nullptr)
        bindings->references.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseAnimationSetBindings(const AnimationSetBindings* bindings)
{
    if (bindings != nullptr && bindings->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DestroyAnimationSetBindings(const_cast<AnimationSetBindings*>(bindings), *bindings->allocator);
}

// A layer's motion reaches the root when its skeleton mask is empty, or when the mask's element
// of the avatar's root motion key (its root motion node's name id; 0, the root itself, without
// one) has a weight above 0.
ControllerBindingConstant* CreateControllerBindingConstant(const ControllerConstant* controller, const AnimationSet* set,
                                                           const ValueArrayConstant* values, uint32_t valueCount,
                                                           const AvatarConstant* avatar, memory::Allocator& alloc)
{
    ControllerBindingConstant* binding = alloc.Construct<ControllerBindingConstant>();
    if (binding == nullptr)
        return nullptr;
    binding->m_Controller = controller;
    binding->m_AnimationSet = set;
    binding->m_Avatar = avatar;
    if (values != nullptr)
    {
        binding->m_Values = CreateValueArrayConstantCopy(values, std::min(valueCount, values->m_Count), alloc);
        binding->m_ValueArray = binding->m_Values != nullptr ? CreateValueArray(binding->m_Values, alloc) : nullptr;
    }
    if (avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() && avatar->m_AvatarSkeleton->m_Count > 0)
    {
        binding->m_SkeletonTQSMap = alloc.ConstructArray<SkeletonTQSMap>(avatar->m_AvatarSkeleton->m_Count);
        binding->m_SkeletonTQSMapCount = binding->m_SkeletonTQSMap != nullptr ? avatar->m_AvatarSkeleton->m_Count : 0;
    }
    if (controller != nullptr && controller->m_LayerCount > 0)
    {
        binding->m_LayerRootMotionFlags = alloc.ConstructArray<uint8_t>(controller->m_LayerCount);
        binding->m_LayerCount = binding->m_LayerRootMotionFlags != nullptr ? controller->m_LayerCount : 0;
        uint32_t key = 0;
        if (avatar != nullptr && avatar->m_RootMotionBoneIndex >= 0 && !avatar->m_SkeletonNameIDArray.IsNull() &&
            (uint32_t)avatar->m_RootMotionBoneIndex < avatar->m_SkeletonNameIDCount)
            key = avatar->m_SkeletonNameIDArray[(uint32_t)avatar->m_RootMotionBoneIndex];
        for (uint32_t l = 0; l < binding->m_LayerCount; ++l)
        {
            const LayerConstant* layer = controller->m_LayerArray[l].Get();
            const SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
            uint8_t flag = 1;
            if (mask != nullptr && mask->m_Count > 0 && !mask->m_Data.IsNull())
            {
                flag = 0;
                for (uint32_t i = 0; i < mask->m_Count; ++i)
                    if (mask->m_Data[i].m_PathHash == key)
                    {
                        flag = mask->m_Data[i].m_Weight > 0.0f ? 1 : 0;
                        break;
                    }
            }
            binding->m_LayerRootMotionFlags[l] = flag;
        }
    }
    return binding;
}

void DestroyControllerBindingConstant(ControllerBindingConstant* binding, memory::Allocator& alloc)
{
    if (binding == nullptr)
        return;
    alloc.Deallocate(binding->m_LayerRootMotionFlags);
    alloc.Deallocate(binding->m_SkeletonTQSMap);
    DestroyValueArray(binding->m_ValueArray, alloc);
    DestroyValueArrayConstant(binding->m_Values, alloc);
    alloc.Destroy(binding);
}
