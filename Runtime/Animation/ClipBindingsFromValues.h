#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Utilities/CRC.h"

// The keyword id of a value type: the CRC-32 of its text.
inline uint32_t AnimationKeywordID(const char* keyword)
{
    return ComputeCRC32(keyword, std::strlen(keyword));
}

// Older clips carry no generic bindings beside their precompiled values: the tolerant read makes
// them from the value array. A position or scale takes three values and a rotation four, each
// described by its first value; every other value is one Animator property.
//
// `Value` is any record with the value's id (m_ID, a path hash for transform values) and type id
// (m_TypeID). The values come from the stored data, so the array may end inside a transform
// group: the walk stops as soon as the cursor reaches or passes the count and never reads past
// it. Appends to `bindings`; returns how many were appended.
template<class Value>
size_t AppendBindingsFromValues(const Value* values, size_t count, std::vector<VuzerAroved::Animation::GenericBinding>& bindings)
{
    using namespace VuzerAroved::Animation;
    const uint32_t positionID = AnimationKeywordID("PositionX");
    const uint32_t rotationID = AnimationKeywordID("QuaternionX");
    const uint32_t scaleID = AnimationKeywordID("ScaleX");

    const size_t before = bindings.size();
    size_t cursor = 0;
    while (cursor < count)
    {
        const Value& value = values[cursor];
        GenericBinding& binding = bindings.emplace_back();
        if (value.m_TypeID == positionID || value.m_TypeID == rotationID || value.m_TypeID == scaleID)
        {
            binding.path = value.m_ID;
            binding.classID = CLASS_Transform;
            const bool rotation = value.m_TypeID == rotationID;
            binding.attribute = rotation ? kBindTransformRotation : value.m_TypeID == positionID ? kBindTransformPosition : kBindTransformScale;
            cursor += rotation ? 4 : 3;
        }
        else
        {
            binding.attribute = value.m_ID;
            binding.classID = CLASS_Animator;
            cursor += 1;
        }
    }
    return bindings.size() - before;
}
