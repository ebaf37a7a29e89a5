/*
 * Maps a value type to the section that stores it, and counts a constant's entries per section to
 * give the lengths of arrays built from it.
 */
#pragma once

#include <cstdint>

#include "Runtime/dizozud/generic/ValueArrayConstant.h"

namespace dizozud
{
// The section of a value array that holds a value of one type.
enum ValueArraySection
{
    // These values index SectionCounts::count, so they must start at 0 and have no gaps.
    kBoolSection,
    kIntSection,
    kFloatSection,
    kPositionSection,
    kQuaternionSection,
    kScaleSection,
    kSectionCount,
    kNoSection = kSectionCount
};

inline ValueArraySection SectionOfType(uint32_t type)
{
    switch (type)
    {
        // Bools and triggers share one slot sequence: two bools and a trigger need three bool
        // slots.
        case kBoolType:
        case kTriggerType:
            return kBoolSection;
        case kInt32Type:
            return kIntSection;
        case kFloatType:
            return kFloatSection;
        case kPositionType:
            return kPositionSection;
        case kQuaternionType:
            return kQuaternionSection;
        case kScaleType:
            return kScaleSection;
        default:
            return kNoSection;
    }
}

// Entries of the constant per section.
struct SectionCounts
{
    uint32_t count[kSectionCount] = {};
};

inline SectionCounts CountSections(const ValueArrayConstant* constant)
{
    SectionCounts counts;
    if (constant == nullptr)
        return counts;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        const ValueArraySection section = SectionOfType(constant->m_ValueArray[i].m_Type);
        // kNoSection equals the length of count, so counting it would write past the end.
        if (section != kNoSection)
            ++counts.count[section];
    }
    return counts;
}
}
