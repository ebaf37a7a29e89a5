#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"

// Whether a stored binding drives a transform value (a position, rotation, scale or Euler
// rotation); an interface element's other properties (its layout) are floats like any other.
inline bool DrivesTransformValue(const VuzerAroved::Animation::GenericBinding& binding)
{
    using namespace VuzerAroved::Animation;
    return IsTransformType(binding.classID) && binding.attribute >= kBindTransformPosition && binding.attribute <= kBindTransformEuler;
}

// The curves of a clip's muscle clip lie in the order of its bindings: a transform position,
// scale or euler binding takes three consecutive curves, a rotation four, any other binding one.
// Calls `visit(binding, firstCurve, curveCount)` for each binding in that order. The bindings come
// from stored data: a binding whose curves would pass the clip's `clipCurveCount` ends the walk.
template<class Visit>
void ForEachMuscleClipBinding(const AnimationClipBindingConstant& constant, uint64_t clipCurveCount, Visit&& visit)
{
    using namespace VuzerAroved::Animation;
    uint64_t cursor = 0;
    for (const GenericBinding& binding : constant.genericBindings)
    {
        const uint32_t count = DrivesTransformValue(binding) ? (uint32_t)GetCurveCountForBindingType(binding.attribute) : 1u;
        if (cursor + count > clipCurveCount)
            return;
        visit(binding, (uint32_t)cursor, count);
        cursor += count;
    }
}

// A float binding's property id as curve records name it: the CRC-32 of the property's name. A
// muscle binding keeps its channel's index instead; the channel's name gives the id back.
inline uint32_t MuscleClipBindingAttribute(const VuzerAroved::Animation::GenericBinding& binding)
{
    if (!VuzerAroved::Animation::IsMuscleBinding(binding))
        return binding.attribute;
    const char* name = dizozud::animation::GetMuscleCurveName((int)binding.attribute);
    return name != nullptr ? dizozud::CRC32(name, std::strlen(name)) : binding.attribute;
}
