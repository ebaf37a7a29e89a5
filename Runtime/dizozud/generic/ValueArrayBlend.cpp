/*
 * Blends, layers and corrects value arrays section by section, leaving bools alone. A weighted
 * average runs as begin, one node call per input, then end; the weight array and output mask carry
 * its state between calls. ValueArrayAdd instead puts one layer over an output, using its mask to
 * tell which entries still stand for the defaults. ValueArraySub and ValueArrayLoop rewrite values
 * in place against a reference or a clip's loop ends. Each section is limited to the smallest
 * count among the arrays involved, and the per-element quaternion and vector formulas are public
 * functions that these passes call.
 */
#include <algorithm>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/generic/ValueArray.h"

namespace dizozud
{
namespace
{
using math::float4;

// The entries a step may touch: every array it reads or writes has them.
inline uint32_t Common(std::initializer_list<uint32_t> counts)
{
    // The list must not be empty. An array with a missing section has count 0 there, which makes
    // the pass skip that section for all arrays.
    return std::min(counts);
}

// --- the weighted average ---------------------------------------------------------------------

// Positions, scales and floats: a weighted sum.
template<class T>
void BlendNodeSum(uint32_t count, OffsetPtr<T>& out, OffsetPtr<float>& weight, OffsetPtr<bool>& outMask,
                  const OffsetPtr<T>& in, const OffsetPtr<bool>& inMask, float w)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!inMask[i])
            continue;
        // A clear flag means no input has reached this entry since the begin call. Old weight and
        // value are dropped here, so neither array needs clearing beforehand; an entry no input
        // reaches keeps its old value.
        if (!outMask[i])
        {
            weight[i] = 0.0f;
            out[i] = T();
            outMask[i] = true;
        }
        weight[i] += w;
        // Values 1 and 2 at weights 0.3 and 0.7 add up to 1.7. Nothing divides by the total, so
        // weights summing above one give a correspondingly larger result.
        out[i] = out[i] + in[i] * w;
    }
}

// Quaternions: each contribution turned into the running sum's hemisphere.
void BlendNodeQuaternions(uint32_t count, OffsetPtr<float4>& out, OffsetPtr<float>& weight, OffsetPtr<bool>& outMask,
                          const OffsetPtr<float4>& in, const OffsetPtr<bool>& inMask, float w)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!inMask[i])
            continue;
        if (!outMask[i])
        {
            weight[i] = 0.0f;
            // The sum starts from zero and not from the identity, which would otherwise be mixed
            // in as an extra input.
            out[i] = float4(0.0f, 0.0f, 0.0f, 0.0f);
            outMask[i] = true;
        }
        weight[i] += w;
        // The result depends on input order in one respect: the first contribution sets the
        // hemisphere that later ones are turned into.
        out[i] = ValueBlendQuaternion(out[i], in[i], w);
    }
}

// Integers: the heaviest input wins; among equal weights the earliest stays.
void BlendNodeIntegers(uint32_t count, OffsetPtr<int32_t>& out, OffsetPtr<float>& weight, OffsetPtr<bool>& outMask,
                       const OffsetPtr<int32_t>& in, const OffsetPtr<bool>& inMask, float w)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!inMask[i])
            continue;
        if (!outMask[i])
        {
            // Starting below zero lets an input of weight 0 still win over having none.
            weight[i] = -1.0f;
            out[i] = 0;
            outMask[i] = true;
        }
        // For integers the weight entry holds the largest weight so far, not a total. The strict
        // comparison keeps the earlier input on a tie: of 0.4, 0.4 and 0.2 the first stays.
        if (weight[i] < w)
        {
            weight[i] = w;
            out[i] = in[i];
        }
    }
}

template<class T>
void BlendEndDefaults(uint32_t count, OffsetPtr<T>& out, const OffsetPtr<bool>& mask, const OffsetPtr<float>& weight,
                      const OffsetPtr<T>& defaults)
{
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i] && weight[i] < 1.0f)
            out[i] = out[i] + defaults[i] * (1.0f - weight[i]);
}

void BlendEndQuaternionDefaults(uint32_t count, OffsetPtr<float4>& out, const OffsetPtr<bool>& mask,
                                const OffsetPtr<float>& weight, const OffsetPtr<float4>& defaults)
{
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i] && weight[i] < 1.0f)
            out[i] = ValueBlendQuaternion(out[i], defaults[i], 1.0f - weight[i]);
}

// --- layering ---------------------------------------------------------------------------------

float LayerFloat(float s, float in, float w, bool additive)
{
    if (additive)
        return s + w * in;
    // Weights of one and above fall through to the input itself, which makes a full layer an exact
    // copy and prevents overshoot.
    if (w < 1.0f)
        return w * in + (1.0f - w) * s;
    return in;
}

template<class T, class Layer>
void AddSection(uint32_t count, const OffsetPtr<T>& defaults, const OffsetPtr<T>& in, const OffsetPtr<bool>& inMask,
                OffsetPtr<T>& out, OffsetPtr<bool>& outMask, Layer layer)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!inMask[i])
            continue;
        // A set flag means the output entry has not been written yet, so the default stands in for
        // it. With a default of 0, a full layer of 5 and then a half layer of 1 give 5 and 0.5 · 1
        // + 0.5 · 5 = 3.
        const T source = outMask[i] ? defaults[i] : out[i];
        out[i] = layer(source, in[i]);
        // Cleared so that the next layer builds on this result. Entries the layer does not animate
        // keep their flag and still start from the defaults later.
        outMask[i] = false;
    }
}
}

math::float4 ValueBlendQuaternion(const math::float4& sum, const math::float4& in, float w)
{
    // Not normalised on purpose of the running sum: its length carries the weight gathered so far,
    // and the end step normalises once.
    return sum + math::quatAlign(sum, in) * w;
}

math::float4 ValueLayerVector(const math::float4& s, const math::float4& in, float w, bool additive)
{
    if (additive)
        return s + in * w;
    if (w < 1.0f)
        return s + (in - s) * w;
    return in;
}

math::float4 ValueSubQuaternion(const math::float4& reference, const math::float4& q)
{
    // The change is what must be multiplied onto the reference from the right to reach q, for a
    // unit reference. Additive layering multiplies on the same side, so the two fit together.
    return math::quatNormalize(math::quatMul(math::quatConj(reference), q));
}

math::float4 ValueLayerQuaternion(const math::float4& s, const math::float4& in, float w, bool additive)
{
    if (additive)
        return math::quatMul(s, math::quatNormalize(float4(w * in.x, w * in.y, w * in.z, in.w)));
    if (w < 1.0f)
        return math::quatNormalize(s + (math::quatAlign(s, in) - s) * w);
    return in;
}

void ValueArrayBlendBegin(ValueArrayMask* mask)
{
    // Only the flags are reset; the node calls reset weights and values on first use. Leaving this
    // out would add the new inputs onto the previous average.
    SetValueMask(mask, false);
}

void ValueArrayBlendNode(ValueArray* out, ValueArrayWeight* weight, ValueArrayMask* outMask, const ValueArray* in,
                         const ValueArrayMask* inMask, float w)
{
    // One weight serves all sections of the input, but totals are kept per entry, because input
    // masks may differ.
    BlendNodeSum(Common({out->m_PositionCount, in->m_PositionCount, weight->m_PositionCount, outMask->m_PositionCount, inMask->m_PositionCount}),
                 out->m_PositionValues, weight->m_PositionValues, outMask->m_PositionValues, in->m_PositionValues, inMask->m_PositionValues, w);
    BlendNodeQuaternions(Common({out->m_QuaternionCount, in->m_QuaternionCount, weight->m_QuaternionCount, outMask->m_QuaternionCount, inMask->m_QuaternionCount}),
                         out->m_QuaternionValues, weight->m_QuaternionValues, outMask->m_QuaternionValues, in->m_QuaternionValues,
                         inMask->m_QuaternionValues, w);
    BlendNodeSum(Common({out->m_ScaleCount, in->m_ScaleCount, weight->m_ScaleCount, outMask->m_ScaleCount, inMask->m_ScaleCount}),
                 out->m_ScaleValues, weight->m_ScaleValues, outMask->m_ScaleValues, in->m_ScaleValues, inMask->m_ScaleValues, w);
    BlendNodeSum(Common({out->m_FloatCount, in->m_FloatCount, weight->m_FloatCount, outMask->m_FloatCount, inMask->m_FloatCount}),
                 out->m_FloatValues, weight->m_FloatValues, outMask->m_FloatValues, in->m_FloatValues, inMask->m_FloatValues, w);
    BlendNodeIntegers(Common({out->m_IntCount, in->m_IntCount, weight->m_IntCount, outMask->m_IntCount, inMask->m_IntCount}),
                      out->m_IntValues, weight->m_IntValues, outMask->m_IntValues, in->m_IntValues, inMask->m_IntValues, w);
}

void ValueArrayBlendEnd(ValueArray* out, const ValueArrayMask* outMask, const ValueArrayWeight* weight, const ValueArray* defaults)
{
    const uint32_t quaternions = Common({out->m_QuaternionCount, outMask->m_QuaternionCount, weight->m_QuaternionCount});
    // Null defaults skip the filling but not the normalising below. The weights are not updated,
    // so a second end call would add the defaults again.
    if (defaults != nullptr)
    {
        BlendEndDefaults(Common({out->m_PositionCount, outMask->m_PositionCount, weight->m_PositionCount, defaults->m_PositionCount}),
                         out->m_PositionValues, outMask->m_PositionValues, weight->m_PositionValues, defaults->m_PositionValues);
        BlendEndQuaternionDefaults(Common({quaternions, defaults->m_QuaternionCount}), out->m_QuaternionValues,
                                   outMask->m_QuaternionValues, weight->m_QuaternionValues, defaults->m_QuaternionValues);
        BlendEndDefaults(Common({out->m_ScaleCount, outMask->m_ScaleCount, weight->m_ScaleCount, defaults->m_ScaleCount}),
                         out->m_ScaleValues, outMask->m_ScaleValues, weight->m_ScaleValues, defaults->m_ScaleValues);
        BlendEndDefaults(Common({out->m_FloatCount, outMask->m_FloatCount, weight->m_FloatCount, defaults->m_FloatCount}),
                         out->m_FloatValues, outMask->m_FloatValues, weight->m_FloatValues, defaults->m_FloatValues);
    }
    // Comes after the defaults are added, since that addition changes the length. Integers need no
    // end step: the heaviest input is already in place.
    for (uint32_t i = 0; i < quaternions; ++i)
        if (outMask->m_QuaternionValues[i])
            out->m_QuaternionValues[i] = math::quatNormalize(out->m_QuaternionValues[i]);
}

void ValueArrayAdd(const ValueArray* defaults, const ValueArray* in, const ValueArrayMask* inMask, float w, bool additive,
                   ValueArray* out, ValueArrayMask* outMask)
{
    // Shared by positions and scales, so an additive scale layer is added, not multiplied.
    const auto vector = [w, additive](const float4& s, const float4& v) { return ValueLayerVector(s, v, w, additive); };
    // The counts of `defaults` are read whatever the mask says, so it must not be null even when
    // no entry falls back on it.
    AddSection(Common({defaults->m_PositionCount, in->m_PositionCount, inMask->m_PositionCount, out->m_PositionCount, outMask->m_PositionCount}),
               defaults->m_PositionValues, in->m_PositionValues, inMask->m_PositionValues, out->m_PositionValues,
               outMask->m_PositionValues, vector);
    AddSection(Common({defaults->m_QuaternionCount, in->m_QuaternionCount, inMask->m_QuaternionCount, out->m_QuaternionCount, outMask->m_QuaternionCount}),
               defaults->m_QuaternionValues, in->m_QuaternionValues, inMask->m_QuaternionValues, out->m_QuaternionValues,
               outMask->m_QuaternionValues,
               [w, additive](const float4& s, const float4& q) { return ValueLayerQuaternion(s, q, w, additive); });
    AddSection(Common({defaults->m_ScaleCount, in->m_ScaleCount, inMask->m_ScaleCount, out->m_ScaleCount, outMask->m_ScaleCount}),
               defaults->m_ScaleValues, in->m_ScaleValues, inMask->m_ScaleValues, out->m_ScaleValues, outMask->m_ScaleValues, vector);
    AddSection(Common({defaults->m_FloatCount, in->m_FloatCount, inMask->m_FloatCount, out->m_FloatCount, outMask->m_FloatCount}),
               defaults->m_FloatValues, in->m_FloatValues, inMask->m_FloatValues, out->m_FloatValues, outMask->m_FloatValues,
               [w, additive](float s, float v) { return LayerFloat(s, v, w, additive); });
    // Integers ignore `additive`. At 0.5 or below the source is written back, which for an entry
    // with its flag set stores the default in the output.
    AddSection(Common({defaults->m_IntCount, in->m_IntCount, inMask->m_IntCount, out->m_IntCount, outMask->m_IntCount}),
               defaults->m_IntValues, in->m_IntValues, inMask->m_IntValues, out->m_IntValues, outMask->m_IntValues,
               [w](int32_t s, int32_t v) { return w > 0.5f ? v : s; });
}

namespace
{
template<class T, class Op>
void MaskedUpdate(uint32_t count, OffsetPtr<T>& values, const OffsetPtr<bool>& mask, Op op)
{
    // The operation receives the current value and its index, so it can look up matching elements
    // in other arrays.
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i])
            values[i] = op(values[i], i);
}
}

void ValueArraySub(const ValueArray* reference, ValueArray* values, const ValueArrayMask* mask)
{
    // Builds a subtraction bound to one section. It holds the section by reference, so it must be
    // used while the reference array is alive, as it is within these calls.
    const auto difference = [](const auto& referenceValues) {
        return [&referenceValues](const auto& v, uint32_t i) { return v - referenceValues[i]; };
    };
    MaskedUpdate(Common({values->m_PositionCount, reference->m_PositionCount, mask->m_PositionCount}), values->m_PositionValues,
                 mask->m_PositionValues, difference(reference->m_PositionValues));
    MaskedUpdate(Common({values->m_QuaternionCount, reference->m_QuaternionCount, mask->m_QuaternionCount}),
                 values->m_QuaternionValues, mask->m_QuaternionValues,
                 [reference](const float4& q, uint32_t i) { return ValueSubQuaternion(reference->m_QuaternionValues[i], q); });
    MaskedUpdate(Common({values->m_ScaleCount, reference->m_ScaleCount, mask->m_ScaleCount}), values->m_ScaleValues,
                 mask->m_ScaleValues, difference(reference->m_ScaleValues));
    MaskedUpdate(Common({values->m_FloatCount, reference->m_FloatCount, mask->m_FloatCount}), values->m_FloatValues,
                 mask->m_FloatValues, difference(reference->m_FloatValues));
}

math::float4 ValueLoopQuaternion(const math::float4& q, const math::float4& start, const math::float4& stop, float t)
{
    // The turn that leads from the stop back to the start: for unit quaternions stop · d = start,
    // so at t = 1 a value equal to the stop lands on the start, and at t = 0 q is only normalised.
    const float4 d = math::quatMul(math::quatConj(stop), start);
    return math::quatNormalize(math::quatMul(q, math::quatNormalize(float4(t * d.x, t * d.y, t * d.z, d.w))));
}

void ValueArrayLoop(const ValueArray* start, const ValueArray* stop, ValueArray* values, float t, const ValueArrayMask* mask)
{
    const auto correction = [t](const auto& startValues, const auto& stopValues) {
        // Adds a share of the gap between the loop's ends: with start 0, stop 2 and t 0.5 a value
        // of 3 becomes 2. At t = 1 the stop value maps onto the start, closing the loop.
        return [t, &startValues, &stopValues](const auto& v, uint32_t i) { return v + (startValues[i] - stopValues[i]) * t; };
    };
    MaskedUpdate(Common({values->m_PositionCount, start->m_PositionCount, stop->m_PositionCount, mask->m_PositionCount}),
                 values->m_PositionValues, mask->m_PositionValues, correction(start->m_PositionValues, stop->m_PositionValues));
    // Same idea as the other sections, but the correction is a rotation applied on the right of
    // the value.
    MaskedUpdate(Common({values->m_QuaternionCount, start->m_QuaternionCount, stop->m_QuaternionCount, mask->m_QuaternionCount}),
                 values->m_QuaternionValues, mask->m_QuaternionValues, [t, start, stop](const float4& q, uint32_t i) {
                     return ValueLoopQuaternion(q, start->m_QuaternionValues[i], stop->m_QuaternionValues[i], t);
                 });
    MaskedUpdate(Common({values->m_ScaleCount, start->m_ScaleCount, stop->m_ScaleCount, mask->m_ScaleCount}), values->m_ScaleValues,
                 mask->m_ScaleValues, correction(start->m_ScaleValues, stop->m_ScaleValues));
    MaskedUpdate(Common({values->m_FloatCount, start->m_FloatCount, stop->m_FloatCount, mask->m_FloatCount}), values->m_FloatValues,
                 mask->m_FloatValues, correction(start->m_FloatValues, stop->m_FloatValues));
}
}
