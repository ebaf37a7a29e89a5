/*
 * Turns one evaluated clip into value arrays through an animator's bindings. ValuesFromClip
 * fetches a clip float index per output value, reads the floats through a bounds-checked view and
 * records in the mask what was animated. DeltasFromClip then uses such a mask and the same
 * bindings to gather start, stop and reference values from the muscle constant. Both treat index
 * −1 as not animated, but the first writes a default there while the second leaves the outputs as
 * they were.
 */
#include "Runtime/dizozud/animation/ValuesFromClip.h"

#include <cstring>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"

namespace dizozud
{
namespace animation
{
namespace
{
// A clip makes an index map only for the kinds it has values of: no map animates nothing.
int IndexAt(const int16_t* map, uint32_t i)
{
    // The −1 for a null map matches the marker inside a map, so callers test one value for both
    // cases.
    return map != nullptr ? map[i] : -1;
}

using math::float4;

constexpr float kDegreesToRadians = 0.017453292f;

// Reads clip floats, giving 0 for an index outside the output (a binding built for another clip).
struct Floats
{
    const ClipOutput& output;
    // The index is 64-bit and signed: a negative one is refused before the cast to unsigned could
    // turn it into a huge number.
    float operator[](int64_t i) const { return i >= 0 && (uint64_t)i < output.m_Count ? output.m_Values[i] : 0.0f; }
};

float4 EulerDegreesToQuaternion(const Floats& f, int e, int order)
{
    const Vector3f radians(f[e] * kDegreesToRadians, f[e + 1] * kDegreesToRadians, f[e + 2] * kDegreesToRadians);
    // A missing order map arrives here as −1 and takes the default order, as does an order past
    // the known count.
    const math::RotationOrder rotationOrder = order >= 0 && order < math::kRotationOrderCount
                                                  ? (math::RotationOrder)order
                                                  : math::kRotationOrderDefault;
    const Quaternionf q = EulerToQuaternion(radians, rotationOrder);
    return float4(q.x, q.y, q.z, q.w);
}

// The table entry a clip float selects: the float truncated, a negative float entry 0. False
// when the entry lies past the table.
bool SelectInteger(const ClipBindings& bindings, float selector, int32_t stride, int32_t& value)
{
    // Written as a negated comparison so that NaN fails too. Rejecting 2^32 and above keeps the
    // cast below defined and, with a 31-bit stride, the offset product within 64 bits.
    if (!(selector < 4294967296.0f))
        return false;
    const uint64_t entry = selector > 0.0f ? (uint64_t)selector : 0;
    // With stride 4 a selector of 2.7 gives entry 2 and offset 8, so the table needs at least 12
    // bytes. A stride of zero or less makes every accepted selector read the start of the table.
    const uint64_t offset = entry * (uint64_t)(stride > 0 ? stride : 0);
    if (bindings.m_IntTable == nullptr || offset + 4 > bindings.m_IntTableSize)
        return false;
    // The table is plain bytes and the stride may be any number, so the integer is copied out
    // instead of being read through a possibly misaligned pointer.
    std::memcpy(&value, bindings.m_IntTable + offset, 4);
    return true;
}

ValueDelta DeltaAt(const ClipMuscleConstant& constant, int64_t i)
{
    // A curve without a stored delta yields a default-constructed one, so callers need no check of
    // their own.
    if (i < 0 || constant.m_ValueArrayDelta.IsNull() || (uint64_t)i >= constant.m_ValueArrayDeltaCount)
        return ValueDelta();
    return constant.m_ValueArrayDelta[i];
}

bool HasReferencePose(const ClipMuscleConstant& constant)
{
    return !constant.m_ValueArrayReferencePose.IsNull() && constant.m_ValueArrayReferencePoseCount > 0;
}

float ReferenceAt(const ClipMuscleConstant& constant, int64_t i)
{
    if (i < 0 || (uint64_t)i >= constant.m_ValueArrayReferencePoseCount || constant.m_ValueArrayReferencePose.IsNull())
        return 0.0f;
    return constant.m_ValueArrayReferencePose[i];
}

// Start, stop and reference of `width` consecutive curves from b; w is `w` where width is 3.
struct Deltas
{
    float4 start, stop, reference;
};

Deltas DeltasOf(const ClipMuscleConstant& constant, int b, int width, float w)
{
    // Only the first `width` lanes are overwritten below; at width 3 the last lane keeps `w`, 0
    // for positions and 1 for scales.
    float s[4] = {0, 0, 0, w}, e[4] = {0, 0, 0, w}, r[4] = {0, 0, 0, w};
    const bool reference = HasReferencePose(constant);
    for (int k = 0; k < width; ++k)
    {
        const ValueDelta delta = DeltaAt(constant, b + k);
        s[k] = delta.m_Start;
        e[k] = delta.m_Stop;
        // The fallback to the start value is chosen for the clip as a whole. When a reference pose
        // exists but is too short for this curve, the result is 0 and not the start.
        r[k] = reference ? ReferenceAt(constant, b + k) : delta.m_Start;
    }
    return Deltas{float4(s[0], s[1], s[2], s[3]), float4(e[0], e[1], e[2], e[3]), float4(r[0], r[1], r[2], r[3])};
}
}

void ValuesFromClip(const ValueArray& defaultValues, const ClipMuscleConstant*, const ClipOutput& clipOutput,
                    const ClipBindings& bindings, int32_t intStride, ValueArray& values, ValueArrayMask& mask,
                    bool defaultMaskValue)
{
    // Loop bounds come from `values` alone, so the defaults, the mask and each non-null binding
    // array need at least as many entries per section.
    const Floats f{clipOutput};
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
    {
        const int b = IndexAt(bindings.m_PositionIndex, i);
        values.m_PositionValues[i] = b == -1 ? defaultValues.m_PositionValues[i] : float4(f[b], f[b + 1], f[b + 2], 0.0f);
        mask.m_PositionValues[i] = b == -1 ? defaultMaskValue : true;
    }
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
    {
        const int q = IndexAt(bindings.m_QuaternionIndex, i);
        const int e = IndexAt(bindings.m_EulerIndex, i);
        // A direct quaternion binding wins over an Euler one when both exist; the Euler angles are
        // converted only when no quaternion curve is bound.
        if (q == -1 && e == -1)
            values.m_QuaternionValues[i] = defaultValues.m_QuaternionValues[i];
        else if (q != -1)
            values.m_QuaternionValues[i] = float4(f[q], f[q + 1], f[q + 2], f[q + 3]);
        else
            values.m_QuaternionValues[i] = EulerDegreesToQuaternion(f, e, IndexAt(bindings.m_RotationOrder, i));
        mask.m_QuaternionValues[i] = q == -1 && e == -1 ? defaultMaskValue : true;
    }
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
    {
        const int b = IndexAt(bindings.m_ScaleIndex, i);
        values.m_ScaleValues[i] = b == -1 ? defaultValues.m_ScaleValues[i] : float4(f[b], f[b + 1], f[b + 2], 1.0f);
        mask.m_ScaleValues[i] = b == -1 ? defaultMaskValue : true;
    }
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        const int b = IndexAt(bindings.m_FloatIndex, i);
        values.m_FloatValues[i] = b == -1 ? defaultValues.m_FloatValues[i] : f[b];
        mask.m_FloatValues[i] = b == -1 ? defaultMaskValue : true;
    }
    for (uint32_t i = 0; i < values.m_IntCount; ++i)
    {
        const int b = IndexAt(bindings.m_IntIndex, i);
        int32_t selected = 0;
        // The clip float is a selector into the table, not the integer itself. When the selection
        // fails, the value counts as not animated: both the default integer and the default mask
        // value are stored.
        const bool animated = b != -1 && SelectInteger(bindings, f[b], intStride, selected);
        values.m_IntValues[i] = animated ? selected : defaultValues.m_IntValues[i];
        mask.m_IntValues[i] = animated ? true : defaultMaskValue;
    }
}

void DeltasFromClip(const ClipMuscleConstant& muscleConstant, const ClipBindings& bindings, const ValueArrayMask& mask,
                    ValueArray& startValues, ValueArray& stopValues, ValueArray& referenceValues)
{
    // Writes one gathered triple to the same index of three arrays, so the stop and reference
    // arrays must be at least as long as the start array that bounds the loops.
    const auto store = [](const Deltas& d, OffsetPtr<float4>& start, OffsetPtr<float4>& stop, OffsetPtr<float4>& reference, uint32_t i) {
        start[i] = d.start;
        stop[i] = d.stop;
        reference[i] = d.reference;
    };
    for (uint32_t i = 0; i < startValues.m_PositionCount; ++i)
        if (mask.m_PositionValues[i] && IndexAt(bindings.m_PositionIndex, i) != -1)
            store(DeltasOf(muscleConstant, bindings.m_PositionIndex[i], 3, 0.0f), startValues.m_PositionValues,
                  stopValues.m_PositionValues, referenceValues.m_PositionValues, i);
    for (uint32_t i = 0; i < startValues.m_QuaternionCount; ++i)
    {
        const int q = IndexAt(bindings.m_QuaternionIndex, i);
        const int e = IndexAt(bindings.m_EulerIndex, i);
        if (mask.m_QuaternionValues[i] && (q != -1 || e != -1))
            store(DeltasOf(muscleConstant, q != -1 ? q : e, 4, 0.0f), startValues.m_QuaternionValues,
                  stopValues.m_QuaternionValues, referenceValues.m_QuaternionValues, i);
    }
    for (uint32_t i = 0; i < startValues.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i] && IndexAt(bindings.m_ScaleIndex, i) != -1)
            store(DeltasOf(muscleConstant, bindings.m_ScaleIndex[i], 3, 1.0f), startValues.m_ScaleValues,
                  stopValues.m_ScaleValues, referenceValues.m_ScaleValues, i);
    for (uint32_t i = 0; i < startValues.m_FloatCount; ++i)
    {
        const int b = IndexAt(bindings.m_FloatIndex, i);
        // Skipped entries keep whatever the three arrays held before. Integers and bools have no
        // pass here at all.
        if (!mask.m_FloatValues[i] || b == -1)
            continue;
        const ValueDelta delta = DeltaAt(muscleConstant, b);
        startValues.m_FloatValues[i] = delta.m_Start;
        stopValues.m_FloatValues[i] = delta.m_Stop;
        referenceValues.m_FloatValues[i] = HasReferencePose(muscleConstant) ? ReferenceAt(muscleConstant, b) : delta.m_Start;
    }
}
}
}
