/*
 * Allocates, fills and frees layout constants and the value arrays, masks and weights shaped by
 * them. Section lengths come from counting a constant's entries, so the constant must be complete
 * before anything is made from it. Value arrays start at neutral values, masks at false and
 * weights at zero. Each object has separately allocated arrays, so it must go back through its
 * matching destroy function with the allocator that made it. Masks and weights are later changed
 * in place, without reallocation.
 */
#include <cstring>

#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/generic/ValueArraySection.h"

namespace dizozud
{
namespace
{
// Count and pointer are set together. If the allocation fails the count becomes 0, so a loop over
// the section does nothing instead of following a null pointer.
template<class T>
void MakeSection(uint32_t& count, OffsetPtr<T>& values, uint32_t wanted, const T& initial, memory::Allocator& alloc)
{
    T* elements = alloc.ConstructArray<T>(wanted);
    for (uint32_t i = 0; elements != nullptr && i < wanted; ++i)
        elements[i] = initial;
    values.Set(elements);
    count = elements != nullptr ? wanted : 0;
}

// Serves value arrays, masks and weights alike, since all three have the same six section members.
template<class Sections>
void FreeSections(Sections* sections, memory::Allocator& alloc)
{
    if (sections == nullptr)
        return;
    // The sections go first: their offset pointers lie inside the struct, which must not be read
    // once it has been freed.
    alloc.Deallocate(sections->m_BoolValues.Get());
    alloc.Deallocate(sections->m_IntValues.Get());
    alloc.Deallocate(sections->m_FloatValues.Get());
    alloc.Deallocate(sections->m_PositionValues.Get());
    alloc.Deallocate(sections->m_QuaternionValues.Get());
    alloc.Deallocate(sections->m_ScaleValues.Get());
    alloc.Deallocate(sections);
}

// Masks and weights: no bool section, one element per other value.
template<class Sections, class T>
Sections* CreatePerValue(const ValueArrayConstant* constant, const T& initial, memory::Allocator& alloc)
{
    Sections* sections = alloc.Construct<Sections>();
    if (sections == nullptr)
        return nullptr;
    const SectionCounts counts = CountSections(constant);
    // One initial value fits all five sections, because a mask or weight has a single element per
    // value whatever its type: one flag or one float covers a whole position, quaternion or scale.
    MakeSection(sections->m_IntCount, sections->m_IntValues, counts.count[kIntSection], initial, alloc);
    MakeSection(sections->m_FloatCount, sections->m_FloatValues, counts.count[kFloatSection], initial, alloc);
    MakeSection(sections->m_PositionCount, sections->m_PositionValues, counts.count[kPositionSection], initial, alloc);
    MakeSection(sections->m_QuaternionCount, sections->m_QuaternionValues, counts.count[kQuaternionSection], initial, alloc);
    MakeSection(sections->m_ScaleCount, sections->m_ScaleValues, counts.count[kScaleSection], initial, alloc);
    return sections;
}

// T, the element type of the sections, cannot be deduced, so callers name it. fn gets the element
// by reference, which lets it write in place, and the index within the section, which restarts at
// 0 for each section.
template<class Sections, class T, class Fn>
void ForEachPerValue(Sections* sections, Fn fn)
{
    if (sections == nullptr)
        return;
    auto visit = [&fn](uint32_t count, OffsetPtr<T>& values) {
        for (uint32_t i = 0; i < count; ++i)
            fn(values[i], i);
    };
    visit(sections->m_IntCount, sections->m_IntValues);
    visit(sections->m_FloatCount, sections->m_FloatValues);
    visit(sections->m_PositionCount, sections->m_PositionValues);
    visit(sections->m_QuaternionCount, sections->m_QuaternionValues);
    visit(sections->m_ScaleCount, sections->m_ScaleValues);
}
}

// Makes a layout with a single type, numbering the slots in entry order: kFloatType with count 3
// gives m_Index 0, 1 and 2 in the float section. Every id starts at 0, so FindValueIndex cannot
// tell the entries apart until ids are set. constant must not be null.
void SetupValueArrayConstant(ValueArrayConstant* constant, ValueType type, uint32_t count, memory::Allocator& alloc)
{
    ValueConstant* entries = alloc.ConstructArray<ValueConstant>(count);
    for (uint32_t i = 0; entries != nullptr && i < count; ++i)
        entries[i] = ValueConstant{0, 0, (uint32_t)type, i};
    constant->m_ValueArray.Set(entries);
    constant->m_Count = entries != nullptr ? count : 0;
}

// Null means that the constant itself could not be allocated. If only its entry array fails, the
// result is a constant with m_Count 0.
ValueArrayConstant* CreateValueArrayConstant(ValueType type, uint32_t count, memory::Allocator& alloc)
{
    ValueArrayConstant* constant = alloc.Construct<ValueArrayConstant>();
    if (constant != nullptr)
        SetupValueArrayConstant(constant, type, count, alloc);
    return constant;
}

ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant* source, uint32_t count, memory::Allocator& alloc)
{
    ValueArrayConstant* constant = alloc.Construct<ValueArrayConstant>();
    if (constant == nullptr)
        return nullptr;
    // count is an upper limit: asking for 5 entries of a 3-entry source gives 3, and asking for 2
    // gives the first 2.
    if (source == nullptr || count > source->m_Count)
        count = source != nullptr ? source->m_Count : 0;
    ValueConstant* entries = alloc.ConstructArray<ValueConstant>(count);
    // A byte copy is enough because ValueConstant is four plain integers. The copies keep the
    // m_Index they had in the source.
    if (entries != nullptr)
        std::memcpy(entries, source->m_ValueArray.Get(), count * sizeof(ValueConstant));
    constant->m_ValueArray.Set(entries);
    constant->m_Count = entries != nullptr ? count : 0;
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    alloc.Deallocate(constant->m_ValueArray.Get());
    alloc.Deallocate(constant);
}

// Linear search that returns the position in m_ValueArray, not the entry's m_Index. If an id
// occurs twice, the lower position wins. The -1 for a missing id is a value the indexed copies
// skip, so results can go straight into their indices table.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return (int32_t)i;
    return -1;
}

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    ValueArray* values = alloc.Construct<ValueArray>();
    if (values == nullptr)
        return nullptr;
    // A null constant counts as empty, which gives an array without elements rather than a
    // failure.
    const SectionCounts counts = CountSections(constant);
    MakeSection(values->m_BoolCount, values->m_BoolValues, counts.count[kBoolSection], false, alloc);
    MakeSection(values->m_IntCount, values->m_IntValues, counts.count[kIntSection], 0, alloc);
    MakeSection(values->m_FloatCount, values->m_FloatValues, counts.count[kFloatSection], 0.0f, alloc);
    MakeSection(values->m_PositionCount, values->m_PositionValues, counts.count[kPositionSection], math::float4(0, 0, 0, 0), alloc);
    // Neutral here is not all zeros: the identity rotation has w 1, and a scale of 1 leaves sizes
    // as they are.
    MakeSection(values->m_QuaternionCount, values->m_QuaternionValues, counts.count[kQuaternionSection], math::float4(0, 0, 0, 1), alloc);
    MakeSection(values->m_ScaleCount, values->m_ScaleValues, counts.count[kScaleSection], math::float4(1, 1, 1, 1), alloc);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& alloc)
{
    FreeSections(values, alloc);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    return CreatePerValue<ValueArrayMask>(constant, false, alloc);
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc)
{
    FreeSections(mask, alloc);
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    return CreatePerValue<ValueArrayWeight>(constant, 0.0f, alloc);
}

void DestroyValueArrayWeight(ValueArrayWeight* weight, memory::Allocator& alloc)
{
    FreeSections(weight, alloc);
}

void SetValueMask(ValueArrayMask* mask, bool value)
{
    ForEachPerValue<ValueArrayMask, bool>(mask, [value](bool& entry, uint32_t) { entry = value; });
}

void InvertValueMask(ValueArrayMask* mask)
{
    ForEachPerValue<ValueArrayMask, bool>(mask, [](bool& entry, uint32_t) { entry = !entry; });
}

void SetValueWeight(ValueArrayWeight* weight, float value)
{
    ForEachPerValue<ValueArrayWeight, float>(weight, [value](float& entry, uint32_t) { entry = value; });
}

namespace
{
// dst entry = op(dst entry, src entry) for the first dst-count entries of every section.
template<class Op>
void CombineMasks(ValueArrayMask* destination, const ValueArrayMask* source, Op op)
{
    if (destination == nullptr || source == nullptr)
        return;
    auto combine = [&op](uint32_t count, OffsetPtr<bool>& dst, uint32_t sourceCount, const OffsetPtr<bool>& src) {
        // Flags beyond the source keep their value, for the and operation too: 4 destination flags
        // combined with 2 source flags change only flags 0 and 1.
        const uint32_t n = count < sourceCount ? count : sourceCount;
        for (uint32_t i = 0; i < n; ++i)
            dst[i] = op(dst[i], src[i]);
    };
    combine(destination->m_IntCount, destination->m_IntValues, source->m_IntCount, source->m_IntValues);
    combine(destination->m_FloatCount, destination->m_FloatValues, source->m_FloatCount, source->m_FloatValues);
    combine(destination->m_PositionCount, destination->m_PositionValues, source->m_PositionCount, source->m_PositionValues);
    combine(destination->m_QuaternionCount, destination->m_QuaternionValues, source->m_QuaternionCount, source->m_QuaternionValues);
    combine(destination->m_ScaleCount, destination->m_ScaleValues, source->m_ScaleCount, source->m_ScaleValues);
}
}

void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    // Ignoring the old flag turns the shared loop into a plain copy.
    CombineMasks(destination, source, [](bool, bool s) { return s; });
}

void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    CombineMasks(destination, source, [](bool d, bool s) { return d && s; });
}
}
