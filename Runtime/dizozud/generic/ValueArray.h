#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/generic/ValueArrayConstant.h"

namespace dizozud
{
// Six sections, each a count and its elements: bools (and triggers), integers, floats,
// positions, quaternions, scales. A value array holds the values, a mask one flag per value, a
// weight array one float per value; masks and weights have no bool entries.
template<class BoolT, class IntT, class FloatT, class VectorT>
struct ValueArraySections
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<BoolT> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<IntT> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<FloatT> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<VectorT> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<VectorT> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<VectorT> m_ScaleValues;

    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_BoolCount, m_BoolValues, "m_BoolValues", transfer);
        // One byte per bool: the stream is padded back to four bytes before the integers.
        if constexpr (std::is_same_v<BoolT, bool>)
            transfer.Align();
        TransferOffsetPtrArray(m_IntCount, m_IntValues, "m_IntValues", transfer);
        TransferOffsetPtrArray(m_FloatCount, m_FloatValues, "m_FloatValues", transfer);
        TransferOffsetPtrArray(m_PositionCount, m_PositionValues, "m_PositionValues", transfer);
        TransferOffsetPtrArray(m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues", transfer);
        TransferOffsetPtrArray(m_ScaleCount, m_ScaleValues, "m_ScaleValues", transfer);
    }
};

struct ValueArray : ValueArraySections<bool, int32_t, float, math::float4>
{
    static const char* GetTypeString() { return "ValueArray"; }
};
struct ValueArrayMask : ValueArraySections<bool, bool, bool, bool>
{
    static const char* GetTypeString() { return "ValueArrayMask"; }
};
struct ValueArrayWeight : ValueArraySections<float, float, float, float>
{
    static const char* GetTypeString() { return "ValueArrayWeight"; }
};
static_assert(sizeof(ValueArray) == 96 && sizeof(ValueArrayMask) == 96 && sizeof(ValueArrayWeight) == 96,
              "six sections of a count and an 8-byte offset");

// --- constants --------------------------------------------------------------------------------

// `count` entries of `type` with indices 0 to count − 1 (null entries for 0).
void SetupValueArrayConstant(ValueArrayConstant* constant, ValueType type, uint32_t count, memory::Allocator& alloc);
ValueArrayConstant* CreateValueArrayConstant(ValueType type, uint32_t count, memory::Allocator& alloc);
// A copy of the first `count` entries of `source`.
ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant* source, uint32_t count, memory::Allocator& alloc);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc);
// The first entry with this id; -1 for a null or empty constant or no such entry.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// --- value arrays, masks, weights -------------------------------------------------------------

// One section per kind with as many elements as the constant has entries of it; quaternions
// start as (0, 0, 0, 1), scales as (1, 1, 1, 1), everything else 0.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArray(ValueArray* values, memory::Allocator& alloc);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArrayWeight(ValueArrayWeight* weight, memory::Allocator& alloc);

void SetValueMask(ValueArrayMask* mask, bool value);
void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void InvertValueMask(ValueArrayMask* mask);
void SetValueWeight(ValueArrayWeight* weight, float value);

// --- copies -----------------------------------------------------------------------------------

// Section by section, the first min(source, destination) elements.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination);
// Destination entry i takes source entry indices[i] (skipped for −1 or another type).
void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* indices);
// Source entry i goes to destination entry indices[i] (skipped for −1 or another type).
void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                           const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* indices);
// Integers, floats and vectors whose mask entry is set (bools are not masked and not copied).
void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);

// --- blending ---------------------------------------------------------------------------------

void ValueArrayBlendBegin(ValueArrayMask* mask);
void ValueArrayBlendNode(ValueArray* out, ValueArrayWeight* weight, ValueArrayMask* outMask, const ValueArray* in,
                         const ValueArrayMask* inMask, float w);
// What `ValueArrayBlendNode` adds of one quaternion: `in` by `w` onto the running `sum`, turned
// into the sum's hemisphere.
math::float4 ValueBlendQuaternion(const math::float4& sum, const math::float4& in, float w);
void ValueArrayBlendEnd(ValueArray* out, const ValueArrayMask* outMask, const ValueArrayWeight* weight,
                        const ValueArray* defaults);
void ValueArrayAdd(const ValueArray* defaults, const ValueArray* in, const ValueArrayMask* inMask, float w,
                   bool additive, ValueArray* out, ValueArrayMask* outMask);
void ValueArraySub(const ValueArray* reference, ValueArray* values, const ValueArrayMask* mask);
// What `ValueArrayAdd` makes of one quaternion: the layer's value `in` over the source `s` by `w`.
math::float4 ValueLayerQuaternion(const math::float4& s, const math::float4& in, float w, bool additive);
// What `ValueArrayAdd` makes of one position or scale, likewise.
math::float4 ValueLayerVector(const math::float4& s, const math::float4& in, float w, bool additive);
// What `ValueArraySub` makes of one quaternion `q`: its change from `reference`.
math::float4 ValueSubQuaternion(const math::float4& reference, const math::float4& q);
// What `ValueArrayLoop` makes of one quaternion `q` of a clip whose loop runs from `start` to `stop`.
math::float4 ValueLoopQuaternion(const math::float4& q, const math::float4& start, const math::float4& stop, float t);
void ValueArrayLoop(const ValueArray* start, const ValueArray* stop, ValueArray* values, float t, const ValueArrayMask* mask);
}
