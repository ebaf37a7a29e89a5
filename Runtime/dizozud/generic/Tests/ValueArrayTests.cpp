/*
 * Checks creation, blending, layering, mapped copies and loop correction of value arrays on one
 * small constant with an entry of each kind. The fixture builds that constant and hands out
 * arrays, masks and weights which it records and frees after each test. Most tests set element 0
 * of a section, run an operation and compare with numbers worked out by hand. Exact comparison is
 * used where a value must be copied or computed without rounding, a tolerance elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/generic/ValueArray.h"

using namespace dizozud;
using math::float4;

namespace
{
// One entry of each kind: float, int, bool, position, quaternion, scale, trigger, unknown.
class ValueArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const uint32_t types[] = {kFloatType, kInt32Type, kBoolType, kPositionType, kQuaternionType, kScaleType, kTriggerType, 2};
        constant = alloc.Construct<ValueArrayConstant>();
        SetupValueArrayConstant(constant, kFloatType, 8, alloc);
        // Next free index of each section, looked up by type value, so the types used here must be
        // below 16.
        uint32_t perSection[16] = {};
        for (uint32_t i = 0; i < 8; ++i)
        {
            ValueConstant& entry = constant->m_ValueArray[i];
            entry.m_ID = 100 + i;
            entry.m_Type = types[i];
            // A trigger is counted as a bool: the bool entry takes index 0 and the trigger index 1
            // of the same section. Every other entry gets index 0 of its own.
            const uint32_t section = types[i] == kTriggerType ? kBoolType : types[i];
            entry.m_Index = perSection[section]++;
        }
    }
    void TearDown() override
    {
        // Whatever the helpers below handed out is released here, so tests destroy only what they
        // create directly.
        for (ValueArray* v : arrays)
            DestroyValueArray(v, alloc);
        for (ValueArrayMask* m : masks)
            DestroyValueArrayMask(m, alloc);
        for (ValueArrayWeight* w : weights)
            DestroyValueArrayWeight(w, alloc);
        DestroyValueArrayConstant(constant, alloc);
    }
    ValueArray* Values()
    {
        arrays.push_back(CreateValueArray(constant, alloc));
        return arrays.back();
    }
    ValueArrayMask* Mask(bool value)
    {
        masks.push_back(CreateValueArrayMask(constant, alloc));
        // Sets every flag explicitly, so a test does not depend on how a new mask starts.
        SetValueMask(masks.back(), value);
        return masks.back();
    }
    ValueArrayWeight* Weight()
    {
        weights.push_back(CreateValueArrayWeight(constant, alloc));
        return weights.back();
    }
    // The blend triple over inputs of the given weights.
    ValueArray* Blend(const std::vector<std::pair<ValueArray*, float>>& inputs, const ValueArray* defaults)
    {
        // A new array starts with unit scales and identity quaternions. They do not leak into the
        // average, because the first input reaching an entry with a clear flag resets it.
        ValueArray* out = Values();
        ValueArrayMask* outMask = Mask(false);
        ValueArrayWeight* weight = Weight();
        ValueArrayBlendBegin(outMask);
        for (const auto& input : inputs)
            ValueArrayBlendNode(out, weight, outMask, input.first, Mask(true), input.second);
        // `defaults` may be null, in which case missing weight is left unfilled.
        ValueArrayBlendEnd(out, outMask, weight, defaults);
        return out;
    }

    memory::DizozudAllocator alloc{kMemTempAlloc};
    ValueArrayConstant* constant = nullptr;
    std::vector<ValueArray*> arrays;
    std::vector<ValueArrayMask*> masks;
    std::vector<ValueArrayWeight*> weights;
};

void ExpectNear(const float4& expected, const float4& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}
}

TEST_F(ValueArrayTest, SectionsFollowTheConstantAndStartAtTheirDefaults)
{
    ValueArray* v = Values();
    EXPECT_EQ(2u, v->m_BoolCount);   // bool and trigger share the section
    EXPECT_EQ(1u, v->m_IntCount);
    EXPECT_EQ(1u, v->m_FloatCount);
    EXPECT_EQ(1u, v->m_PositionCount);
    EXPECT_EQ(float4(0, 0, 0, 0), v->m_PositionValues[0]);
    EXPECT_EQ(float4(0, 0, 0, 1), v->m_QuaternionValues[0]);
    EXPECT_EQ(float4(1, 1, 1, 1), v->m_ScaleValues[0]);
    // The vector sections must start on a 16-byte boundary.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(v->m_QuaternionValues.Get()) % 16);
    ValueArrayMask* mask = Mask(true);
    // Masks carry no bool entries even though the constant has two values in that section.
    EXPECT_EQ(0u, mask->m_BoolCount);
    EXPECT_EQ(1u, mask->m_ScaleCount);
    // Ids run from 100 in entry order, so 103 is entry 3; 99 lies just below the range and is not
    // found.
    EXPECT_EQ(3, FindValueIndex(constant, 103));
    EXPECT_EQ(-1, FindValueIndex(constant, 99));
    EXPECT_EQ(-1, FindValueIndex(nullptr, 103));

    ValueArrayConstant* empty = CreateValueArrayConstant(kFloatType, 0, alloc);
    ValueArray* none = CreateValueArray(empty, alloc);
    EXPECT_TRUE(none->m_BoolValues.IsNull() && none->m_FloatValues.IsNull() && none->m_ScaleValues.IsNull());
    EXPECT_EQ(0u, none->m_BoolCount + none->m_IntCount + none->m_FloatCount + none->m_PositionCount + none->m_QuaternionCount + none->m_ScaleCount);
    // Copying from an array with no elements must do nothing: the smaller count, 0, decides, and
    // the null sections are not read.
    ValueArrayCopy(none, v);
    DestroyValueArray(none, alloc);
    DestroyValueArrayConstant(empty, alloc);
}

TEST_F(ValueArrayTest, TheWeightedAverageFillsMissingWeightFromTheDefaults)
{
    ValueArray* a = Values();
    ValueArray* b = Values();
    ValueArray* defaults = Values();
    a->m_FloatValues[0] = 1.0f;
    b->m_FloatValues[0] = 2.0f;
    defaults->m_FloatValues[0] = 10.0f;
    a->m_PositionValues[0] = float4(1, 0, 0, 0);
    defaults->m_PositionValues[0] = float4(0, 4, 0, 0);
    struct Case
    {
        const char* what;
        std::vector<std::pair<ValueArray*, float>> inputs;
        float expectedFloat;
        float4 expectedPosition;
    };
    // First case: 0.3 · 1 + 0.7 · 2 = 1.7, with the weights reaching one, so the default 10 stays
    // out. Second case: 0.25 · 1 + 0.75 · 10 = 7.75, and the position takes 0.75 · 4 = 3 in y from
    // the defaults.
    const Case cases[] = {
        {"0.3 and 0.7 are untouched by the defaults", {{a, 0.3f}, {b, 0.7f}}, 0.3f * 1.0f + 0.7f * 2.0f, float4(0.3f, 0, 0, 0)},
        {"0.25 alone gets 0.75 of the default", {{a, 0.25f}}, 0.25f + 7.5f, float4(0.25f, 3.0f, 0, 0)},
    };
    for (const Case& c : cases)
    {
        ValueArray* out = Blend(c.inputs, defaults);
        EXPECT_NEAR(c.expectedFloat, out->m_FloatValues[0], 1e-5f) << c.what;
        ExpectNear(c.expectedPosition, out->m_PositionValues[0]);
    }
}

TEST_F(ValueArrayTest, OppositeQuaternionsSumIntoOneHemisphere)
{
    ValueArray* a = Values();
    ValueArray* b = Values();
    const float4 q = math::quatNormalize(float4(0.1f, 0.2f, 0.3f, 0.9f));
    a->m_QuaternionValues[0] = q;
    // q and −q are the same rotation. Added as they stand they would cancel to zero, which the
    // alignment in the blend must prevent.
    b->m_QuaternionValues[0] = -q;
    ValueArray* out = Values();
    // The mask is already clear, so the nodes can run without the begin call.
    ValueArrayMask* outMask = Mask(false);
    ValueArrayWeight* weight = Weight();
    ValueArrayBlendNode(out, weight, outMask, a, Mask(true), 1.0f);
    ValueArrayBlendNode(out, weight, outMask, b, Mask(true), 1.0f);
    // Read before the end step, the output is still the raw sum, twice the unit quaternion.
    ExpectNear(q * 2.0f, out->m_QuaternionValues[0]);
    // Without defaults the end step only normalises, which takes 2q back to q.
    ValueArrayBlendEnd(out, outMask, weight, nullptr);
    ExpectNear(q, out->m_QuaternionValues[0]);
}

TEST_F(ValueArrayTest, IntegersFollowTheHeaviestInputAndLayersAboveOneHalf)
{
    ValueArray* inputs[3] = {Values(), Values(), Values()};
    for (int i = 0; i < 3; ++i)
        inputs[i]->m_IntValues[0] = 10 + i;
    // Inputs 0 and 1 tie at 0.4; the first one seen keeps its place, so the result is 10.
    ValueArray* out = Blend({{inputs[0], 0.4f}, {inputs[1], 0.4f}, {inputs[2], 0.2f}}, nullptr);
    EXPECT_EQ(10, out->m_IntValues[0]);

    struct Case
    {
        float w;
        int32_t expected;
    };
    // The threshold is strict: exactly 0.5 keeps the 7 underneath, and 0.51 switches to the
    // layer's 11. Integers are not mixed.
    for (const Case& c : {Case{0.5f, 7}, Case{0.51f, 11}})
    {
        ValueArray* layered = Values();
        layered->m_IntValues[0] = 7;
        ValueArrayAdd(inputs[0], inputs[1], Mask(true), c.w, false, layered, Mask(false));
        EXPECT_EQ(c.expected, layered->m_IntValues[0]) << c.w;
    }
}

TEST_F(ValueArrayTest, LayeringAtFullWeightCopiesAndAdditiveLayersAdd)
{
    ValueArray* defaults = Values();
    ValueArray* in = Values();
    in->m_PositionValues[0] = float4(1, 2, 3, 0);
    in->m_QuaternionValues[0] = math::quatNormalize(float4(0, 0.6f, 0, 0.8f));
    in->m_ScaleValues[0] = float4(2, 2, 2, 1);
    in->m_FloatValues[0] = 5.0f;
    ValueArray* out = Values();
    out->m_FloatValues[0] = 1.0f;
    ValueArrayMask* outMask = Mask(false);
    ValueArrayAdd(defaults, in, Mask(true), 1.0f, false, out, outMask);
    // Full weight returns the input itself with no arithmetic, so these comparisons can be exact
    // even for the quaternion.
    EXPECT_EQ(in->m_PositionValues[0], out->m_PositionValues[0]);
    EXPECT_EQ(in->m_QuaternionValues[0], out->m_QuaternionValues[0]);
    EXPECT_EQ(in->m_ScaleValues[0], out->m_ScaleValues[0]);
    EXPECT_EQ(5.0f, out->m_FloatValues[0]);
    EXPECT_FALSE(outMask->m_FloatValues[0]);

    // Additive over the current values (mask clear: the source is the output itself).
    ValueArrayAdd(defaults, in, Mask(true), 0.5f, true, out, Mask(false));
    // The output holds 5 from the layer above, and 5 + 0.5 · 5 = 7.5. The position goes the same
    // way: (1, 2, 3) plus half of itself.
    EXPECT_EQ(7.5f, out->m_FloatValues[0]);
    ExpectNear(float4(1.5f, 3, 4.5f, 0), out->m_PositionValues[0]);
    // Over the defaults (mask set) at half weight: half way.
    ValueArray* half = Values();
    ValueArrayAdd(defaults, in, Mask(true), 0.5f, false, half, Mask(true));
    // 0.5 · 5 + 0.5 · 0 = 2.5, with 0 taken from the defaults.
    EXPECT_EQ(2.5f, half->m_FloatValues[0]);
}

TEST_F(ValueArrayTest, MappedCopiesSkipMinusOneAndOtherTypes)
{
    ValueArray* source = Values();
    source->m_FloatValues[0] = 3.0f;
    source->m_IntValues[0] = 9;
    source->m_PositionValues[0] = float4(1, 1, 1, 0);
    ValueArray* destination = Values();
    // Destination entry 0 (float) from source 0; 1 (int) from source 0, a float: skipped;
    // 3 (position) from source 3; the rest -1.
    const int32_t indices[8] = {0, 0, -1, 3, -1, -1, -1, -1};
    ValueArrayCopy(constant, source, constant, destination, indices);
    EXPECT_EQ(3.0f, destination->m_FloatValues[0]);
    // The int entry keeps its initial 0: its index names a source entry of another type, and no
    // conversion takes place.
    EXPECT_EQ(0, destination->m_IntValues[0]);
    EXPECT_EQ(float4(1, 1, 1, 0), destination->m_PositionValues[0]);

    ValueArray* reverse = Values();
    // Here the position in the list is the source entry and the number its destination, so only
    // source entry 1, the integer, is copied.
    const int32_t reverseIndices[8] = {-1, 1, -1, -1, -1, -1, -1, -1};
    ValueArrayReverseCopy(constant, source, constant, reverse, reverseIndices);
    EXPECT_EQ(9, reverse->m_IntValues[0]);
    EXPECT_EQ(0.0f, reverse->m_FloatValues[0]);
}

TEST_F(ValueArrayTest, DifferencesAndLoopCorrectionsUndoEachOther)
{
    ValueArray* reference = Values();
    ValueArray* values = Values();
    reference->m_FloatValues[0] = 1.0f;
    values->m_FloatValues[0] = 4.0f;
    // A turn of 45 degrees about y; the value, r times r, is the 90 degree turn.
    const float4 r = math::quatNormalize(float4(0, 0.38268343f, 0, 0.92387953f));
    reference->m_QuaternionValues[0] = r;
    values->m_QuaternionValues[0] = math::quatMul(r, r);
    ValueArraySub(reference, values, Mask(true));
    EXPECT_EQ(3.0f, values->m_FloatValues[0]);
    // Taking the reference off from the left leaves conj(r) · r · r = r.
    ExpectNear(r, values->m_QuaternionValues[0]);

    ValueArray* start = Values();
    ValueArray* stop = Values();
    start->m_FloatValues[0] = 0.0f;
    stop->m_FloatValues[0] = 2.0f;
    ValueArrayLoop(start, stop, values, 0.5f, Mask(true));
    // The difference 3 from above is corrected by half the loop's gap: 3 + (0 − 2) · 0.5 = 2.
    EXPECT_EQ(2.0f, values->m_FloatValues[0]);
}

TEST(Float4MathTest, NormalisingUsesTwoNewtonStepsAndAZeroQuaternionBecomesTheIdentity)
{
    EXPECT_NEAR(0.5f, math::rsqrt(4.0f), 1e-7f);
    EXPECT_EQ(float4(0, 0, 0, 1), math::quatNormalize(float4(0, 0, 0, 0)));
    // Unlike a quaternion, a zero vector has no identity to fall back on and stays zero.
    EXPECT_EQ(float4(0, 0, 0, 0), math::normalize3(float4(0, 0, 0, 0)));
    // i · j = k fixes the operand order of the product; swapped operands would give −k.
    const float4 k = math::quatMul(float4(1, 0, 0, 0), float4(0, 1, 0, 0));
    EXPECT_EQ(float4(0, 0, 1, 0), k);
}
