/*
 * Moves values between value arrays, section by section, in three ways. A plain copy pairs
 * elements by position and needs no constants. An indexed copy walks the entries of one constant,
 * finds each partner in the other through an index table, and lets the entry's type and m_Index
 * pick the section and slot. A masked copy overwrites the elements whose flag is true. All three
 * stay within the counts of both arrays, and a destination element without a counterpart keeps its
 * value.
 */
#include <algorithm>

#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/generic/ValueArraySection.h"

namespace dizozud
{
namespace
{
// Elements past the shorter count are left alone: with 5 source and 3 destination elements, 0 to 2
// are written; with 2 and 3, destination element 2 keeps its old value.
template<class T>
void CopyFirst(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t destinationCount, OffsetPtr<T>& destination)
{
    const uint32_t n = std::min(sourceCount, destinationCount);
    for (uint32_t i = 0; i < n; ++i)
        destination[i] = source[i];
}

template<class T>
void CopyElement(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t sourceIndex, uint32_t destinationCount,
                 OffsetPtr<T>& destination, uint32_t destinationIndex)
{
    // Both indices come from constants a builder made; the counts keep a mismatched pair inside.
    if (sourceIndex < sourceCount && destinationIndex < destinationCount)
        destination[destinationIndex] = source[sourceIndex];
}

// Copies the value of one source entry to one destination entry of the same type.
void CopyEntry(const ValueConstant& sourceEntry, const ValueArray& source, const ValueConstant& destinationEntry,
               ValueArray& destination)
{
    // The exact type must agree, not just the section: bools and triggers share a section, yet a
    // bool entry is not copied into a trigger entry.
    if (sourceEntry.m_Type != destinationEntry.m_Type)
        return;
    // m_Index counts within the section, not within the constant, so the two slots may differ: a
    // float in slot 4 can land in slot 0 of the other array.
    const uint32_t from = sourceEntry.m_Index;
    const uint32_t to = destinationEntry.m_Index;
    switch (SectionOfType(sourceEntry.m_Type))
    {
        case kBoolSection:
            CopyElement(source.m_BoolCount, source.m_BoolValues, from, destination.m_BoolCount, destination.m_BoolValues, to);
            break;
        case kIntSection:
            CopyElement(source.m_IntCount, source.m_IntValues, from, destination.m_IntCount, destination.m_IntValues, to);
            break;
        case kFloatSection:
            CopyElement(source.m_FloatCount, source.m_FloatValues, from, destination.m_FloatCount, destination.m_FloatValues, to);
            break;
        case kPositionSection:
            CopyElement(source.m_PositionCount, source.m_PositionValues, from, destination.m_PositionCount,
                        destination.m_PositionValues, to);
            break;
        case kQuaternionSection:
            CopyElement(source.m_QuaternionCount, source.m_QuaternionValues, from, destination.m_QuaternionCount,
                        destination.m_QuaternionValues, to);
            break;
        case kScaleSection:
            CopyElement(source.m_ScaleCount, source.m_ScaleValues, from, destination.m_ScaleCount, destination.m_ScaleValues, to);
            break;
        // Two entries still at kLastType pass the type check above and end here, with nothing
        // written.
        default:
            break;
    }
}

template<class T>
void CopyMasked(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t destinationCount, OffsetPtr<T>& destination,
                uint32_t maskCount, const OffsetPtr<bool>& mask)
{
    // The mask is a third bound: with 6 elements on both sides and a mask of 4, elements 4 and 5
    // are left alone, as if their flags were false.
    const uint32_t n = std::min(destinationCount, std::min(sourceCount, maskCount));
    for (uint32_t i = 0; i < n; ++i)
        if (mask[i])
            destination[i] = source[i];
}
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    // Elements are matched by position alone, so both arrays need the same layout for element i to
    // mean the same value on each side.
    CopyFirst(source->m_BoolCount, source->m_BoolValues, destination->m_BoolCount, destination->m_BoolValues);
    CopyFirst(source->m_IntCount, source->m_IntValues, destination->m_IntCount, destination->m_IntValues);
    CopyFirst(source->m_FloatCount, source->m_FloatValues, destination->m_FloatCount, destination->m_FloatValues);
    CopyFirst(source->m_PositionCount, source->m_PositionValues, destination->m_PositionCount, destination->m_PositionValues);
    CopyFirst(source->m_QuaternionCount, source->m_QuaternionValues, destination->m_QuaternionCount, destination->m_QuaternionValues);
    CopyFirst(source->m_ScaleCount, source->m_ScaleValues, destination->m_ScaleCount, destination->m_ScaleValues);
}

// indices holds one element per destination entry and names the source entry to read, so one
// source entry may feed several destinations. With indices {2, -1}, destination entry 0 is filled
// from source entry 2 and entry 1 stays as it is.
void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* indices)
{
    if (sourceConstant == nullptr || source == nullptr || destinationConstant == nullptr || destination == nullptr)
        return;
    for (uint32_t i = 0; i < destinationConstant->m_Count; ++i)
    {
        const int32_t j = indices[i];
        if (j < 0 || (uint32_t)j >= sourceConstant->m_Count)
            continue;
        CopyEntry(sourceConstant->m_ValueArray[j], *source, destinationConstant->m_ValueArray[i], *destination);
    }
}

// Here indices holds one element per source entry and names the destination entry to write. If two
// source entries of the right type name the same destination entry, the later one wins, because
// the loop runs upward.
void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                           const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* indices)
{
    if (sourceConstant == nullptr || source == nullptr || destinationConstant == nullptr || destination == nullptr)
        return;
    for (uint32_t i = 0; i < sourceConstant->m_Count; ++i)
    {
        const int32_t j = indices[i];
        if (j < 0 || (uint32_t)j >= destinationConstant->m_Count)
            continue;
        CopyEntry(sourceConstant->m_ValueArray[i], *source, destinationConstant->m_ValueArray[j], *destination);
    }
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    if (source == nullptr || destination == nullptr || mask == nullptr)
        return;
    // The bool section is left out because masks carry no flags for it, so a masked copy leaves
    // the destination's bools and triggers unchanged.
    CopyMasked(source->m_IntCount, source->m_IntValues, destination->m_IntCount, destination->m_IntValues, mask->m_IntCount,
               mask->m_IntValues);
    CopyMasked(source->m_FloatCount, source->m_FloatValues, destination->m_FloatCount, destination->m_FloatValues,
               mask->m_FloatCount, mask->m_FloatValues);
    CopyMasked(source->m_PositionCount, source->m_PositionValues, destination->m_PositionCount, destination->m_PositionValues,
               mask->m_PositionCount, mask->m_PositionValues);
    CopyMasked(source->m_QuaternionCount, source->m_QuaternionValues, destination->m_QuaternionCount,
               destination->m_QuaternionValues, mask->m_QuaternionCount, mask->m_QuaternionValues);
    CopyMasked(source->m_ScaleCount, source->m_ScaleValues, destination->m_ScaleCount, destination->m_ScaleValues,
               mask->m_ScaleCount, mask->m_ScaleValues);
}
}
