#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

namespace animatortest
{
// The stored muscle clip fields of a clip.
struct MuscleClipFields
{
    AnimationClip* clip;
    static const char* GetTypeString() { return "AnimationClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        clip->TransferMuscleClip(transfer);
    }
};

// Gives a clip made in code a muscle clip, as a read would: the default one, stored with a size
// above 0 (which marks it present), running over [start, stop]. Null when the read refused it.
inline dizozud::animation::ClipMuscleConstant* GiveMuscleClip(AnimationClip& clip, float start = 0.0f, float stop = 1.0f)
{
    AnimationClip& source = *CreateObjectFromCode<AnimationClip>();
    MuscleClipFields sourceFields{&source};
    sertest::Bytes bytes = sertest::WriteToBytes(sourceFields);
    DestroySingleObject(&source);
    const uint32_t size = 2048;
    for (int i = 0; i < 4; ++i)
        bytes[i] = (uint8_t)(size >> (8 * i));
    MuscleClipFields fields{&clip};
    sertest::ReadFromBytes(bytes, fields);
    dizozud::animation::ClipMuscleConstant* muscle = clip.GetRuntimeAsset();
    if (muscle != nullptr)
    {
        muscle->m_StartTime = start;
        muscle->m_StopTime = stop;
    }
    return muscle;
}

// What a stored clip binds a muscle channel's curve to: the animator's own channel of that index.
inline VuzerAroved::Animation::GenericBinding MuscleChannelBinding(uint32_t channel)
{
    VuzerAroved::Animation::GenericBinding binding;
    binding.classID = CLASS_Animator;
    binding.customType = 8;
    binding.attribute = channel;
    return binding;
}

// Stores the muscle clip `build` makes (from the allocator it is given) into a clip, as a read of
// stored data does, with what each of its curves drives and the objects its object curves select
// from: the form in which a clip comes with its curves in the muscle clip alone. Null when the
// read refused it.
template<class Build>
dizozud::animation::ClipMuscleConstant* StoreMuscleClip(AnimationClip& clip, Build&& build,
                                                         const std::vector<VuzerAroved::Animation::GenericBinding>& bindings,
                                                         const std::vector<PPtr<Object>>& objects = {})
{
    muscletest::MuscleClipOwner owner;
    owner.clip = build(static_cast<dizozud::memory::Allocator&>(owner.allocator));
    owner.size = 4096;
    const sertest::Bytes bytes = sertest::WriteToBytes(owner);
    MuscleClipFields fields{&clip};
    sertest::ReadFromBytes(bytes, fields);
    clip.GetBindingConstant().genericBindings = bindings;
    clip.GetBindingConstant().pptrCurveMapping = objects;
    clip.ClipWasModified(false);
    return clip.GetRuntimeAsset();
}
}
