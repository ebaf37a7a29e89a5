/*
 * Tests how the floats sampled from a clip become typed values, and how a clip's start, stop and
 * reference values are laid out in the same way. The fixture holds one value of each of five kinds
 * with default values, output values and a mask. Each test describes through ClipBindings where a
 * kind's floats begin, runs the conversion and checks values and mask. For the deltas, the same
 * maps index the clip's delta list instead of the sampled floats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"
#include "Runtime/dizozud/animation/ValuesFromClip.h"

using namespace muscletest;
using math::float4;

namespace
{
// One value of each animatable kind: position, quaternion, scale, float, integer.
class ValuesFromClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        constant = alloc.Construct<ValueArrayConstant>();
        // Sets up five float entries, which the loop then gives their real kinds. Each index is 0
        // because it counts within its own kind, and there is one value of each. The value arrays
        // and the mask are created from this constant, so the types must be final before that.
        SetupValueArrayConstant(constant, kFloatType, 5, alloc);
        const uint32_t types[] = {kPositionType, kQuaternionType, kScaleType, kFloatType, kInt32Type};
        for (uint32_t i = 0; i < 5; ++i)
        {
            constant->m_ValueArray[i].m_Type = types[i];
            constant->m_ValueArray[i].m_Index = 0;
        }
        defaults = CreateValueArray(constant, alloc);
        // Defaults that no clip value in these tests equals, so a result shows whether it came
        // from the defaults.
        defaults->m_FloatValues[0] = -1.0f;
        defaults->m_IntValues[0] = -7;
        values = CreateValueArray(constant, alloc);
        mask = CreateValueArrayMask(constant, alloc);
    }
    void TearDown() override
    {
        DestroyValueArray(defaults, alloc);
        DestroyValueArray(values, alloc);
        DestroyValueArrayMask(mask, alloc);
        // Goes last, as the arrays and the mask were made from it.
        DestroyValueArrayConstant(constant, alloc);
    }
    // Takes the floats by value, so they stay alive through the call and can be handed over as a
    // mutable pointer. An empty list stands for a clip with no curves.
    void Run(std::vector<float> floats, const ClipBindings& bindings, bool defaultMask = false)
    {
        ClipOutput output{floats.data(), (uint32_t)floats.size()};
        ValuesFromClip(*defaults, nullptr, output, bindings, 4, *values, *mask, defaultMask);
    }

    memory::DizozudAllocator alloc{kMemTempAlloc};
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;
    // An entry of -1 means that the clip does not animate this value. The array itself is present,
    // unlike a null map.
    const int16_t none[1] = {-1};
};
}

TEST_F(ValuesFromClipTest, AClipThatAnimatesNothingGivesTheDefaultsUnderTheDefaultMask)
{
    ClipBindings bindings{none, none, none, none, none, none, none, nullptr, 0};
    for (bool defaultMask : {false, true})
    {
        // With nothing animated, the mask must repeat defaultMask, while the values are the
        // defaults in both runs.
        Run({}, bindings, defaultMask);
        EXPECT_EQ(-1.0f, values->m_FloatValues[0]);
        EXPECT_EQ(-7, values->m_IntValues[0]);
        EXPECT_EQ(float4(0, 0, 0, 1), values->m_QuaternionValues[0]);
        EXPECT_EQ(defaultMask, mask->m_PositionValues[0]);
        EXPECT_EQ(defaultMask, mask->m_IntValues[0]);
    }
}

TEST_F(ValuesFromClipTest, AnimatedValuesComeFromTheClipFloats)
{
    // Each number is the place of the first float: position takes 0 to 2, the quaternion 3 to 6,
    // scale 7 to 9 and the float 10, eleven in all. The Euler binding also points at 0, so if it
    // were used the rotation would be built from 1, 2 and 3 degrees.
    const int16_t position[1] = {0}, quaternion[1] = {3}, euler[1] = {0}, scale[1] = {7}, floatIndex[1] = {10};
    ClipBindings bindings{position, quaternion, euler, none, scale, floatIndex, none, nullptr, 0};
    Run({1, 2, 3, 0.1f, 0.2f, 0.3f, 0.9f, 4, 5, 6, 9.5f}, bindings);
    // Positions are filled up with w = 0 and scales with w = 1.
    EXPECT_EQ(float4(1, 2, 3, 0), values->m_PositionValues[0]);
    EXPECT_EQ(float4(0.1f, 0.2f, 0.3f, 0.9f), values->m_QuaternionValues[0]);   // the quaternion curves win
    EXPECT_EQ(float4(4, 5, 6, 1), values->m_ScaleValues[0]);
    EXPECT_EQ(9.5f, values->m_FloatValues[0]);
    EXPECT_TRUE(mask->m_PositionValues[0] && mask->m_QuaternionValues[0] && mask->m_ScaleValues[0] && mask->m_FloatValues[0]);

    // Euler curves in degrees when there are no quaternion curves: 90 degrees about Y.
    const int16_t eulerOnly[1] = {0}, order[1] = {4};
    ClipBindings eulerBindings{none, none, eulerOnly, order, none, none, none, nullptr, 0};
    Run({0, 90, 0}, eulerBindings);
    // Half of 90 degrees is 45, whose sine and cosine are both the square root of 0.5.
    EXPECT_NEAR(std::sqrt(0.5f), values->m_QuaternionValues[0].y, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), values->m_QuaternionValues[0].w, 1e-6f);
}

TEST_F(ValuesFromClipTest, IntegerBindingsSelectTableEntriesAndKeepTheDefaultPastTheTable)
{
    const int32_t table[3] = {100, 200, 300};
    const int16_t intIndex[1] = {0};
    // The table is passed as bytes with its size in bytes: 12 bytes are three entries.
    ClipBindings bindings{none, none, none, none, none, none, intIndex, reinterpret_cast<const uint8_t*>(table), sizeof(table)};
    struct Case
    {
        float selector;
        int32_t expected;
        bool animated;
    };
    // The selector is cut towards zero, so 2.9 picks entry 2 and -0.5 picks entry 0. 3.0 is the
    // first one past the table: the default stays and the mask reports the value as not animated.
    // 1e20 and NaN do not fit an integer, so they have to be turned away while still floats.
    const Case cases[] = {{2.9f, 300, true}, {-0.5f, 100, true}, {1.0f, 200, true}, {3.0f, -7, false},
                          {1e20f, -7, false}, {std::numeric_limits<float>::quiet_NaN(), -7, false}};
    for (const Case& c : cases)
    {
        Run({c.selector}, bindings);
        EXPECT_EQ(c.expected, values->m_IntValues[0]) << c.selector;
        EXPECT_EQ(c.animated, mask->m_IntValues[0]) << c.selector;
    }
}

TEST_F(ValuesFromClipTest, DeltasTakeTheStartValuesAsReferenceWhenTheClipHasNoReferencePose)
{
    memory::ChainedAllocator chain(alloc);
    ClipMuscleConstant* muscle = chain.Construct<ClipMuscleConstant>();
    // Each delta holds a start and a stop value for one clip float. Position takes deltas 0 to 2
    // and the float value delta 3, just as the bindings index sampled floats.
    SetArray<ValueDelta>(chain, muscle->m_ValueArrayDeltaCount, muscle->m_ValueArrayDelta,
                         {ValueDelta{1, 2}, ValueDelta{3, 4}, ValueDelta{5, 6}, ValueDelta{7, 8}});
    const int16_t position[1] = {0}, floatIndex[1] = {3};
    ClipBindings bindings{position, none, none, none, none, floatIndex, none, nullptr, 0};
    // Opens the mask for all kinds, so what is written depends on the bindings alone.
    SetValueMask(mask, true);
    ValueArray* start = CreateValueArray(constant, alloc);
    ValueArray* stop = CreateValueArray(constant, alloc);
    ValueArray* reference = CreateValueArray(constant, alloc);
    DeltasFromClip(*muscle, bindings, *mask, *start, *stop, *reference);
    EXPECT_EQ(float4(1, 3, 5, 0), start->m_PositionValues[0]);
    EXPECT_EQ(float4(2, 4, 6, 0), stop->m_PositionValues[0]);
    // The reference equals the start values here because the clip's reference pose is empty.
    EXPECT_EQ(float4(1, 3, 5, 0), reference->m_PositionValues[0]);
    EXPECT_EQ(7.0f, reference->m_FloatValues[0]);
    EXPECT_EQ(8.0f, stop->m_FloatValues[0]);

    // Now the clip has a reference pose, read through the same indices: entry 3 gives 0.5 for the
    // float, in place of the start value 7.
    SetArray<float>(chain, muscle->m_ValueArrayReferencePoseCount, muscle->m_ValueArrayReferencePose, {9, 9, 9, 0.5f});
    DeltasFromClip(*muscle, bindings, *mask, *start, *stop, *reference);
    EXPECT_EQ(0.5f, reference->m_FloatValues[0]);
    DestroyValueArray(start, alloc);
    DestroyValueArray(stop, alloc);
    DestroyValueArray(reference, alloc);
}

// A clip of floats alone has no position, rotation or scale maps: under a full mask only its float
// takes deltas, and the other kinds keep what they held.
TEST_F(ValuesFromClipTest, DeltasOfAClipWithoutMapsForSomeKindsLeaveThoseKindsAlone)
{
    memory::ChainedAllocator chain(alloc);
    ClipMuscleConstant* muscle = chain.Construct<ClipMuscleConstant>();
    SetArray<ValueDelta>(chain, muscle->m_ValueArrayDeltaCount, muscle->m_ValueArrayDelta, {ValueDelta{7, 8}});
    const int16_t floatIndex[1] = {0};
    // The maps here are null instead of arrays holding -1, so the code must check the pointer
    // before it looks up an index, even though the mask asks for those kinds.
    ClipBindings bindings{nullptr, nullptr, nullptr, nullptr, nullptr, floatIndex, nullptr, nullptr, 0};
    SetValueMask(mask, true);
    ValueArray* start = CreateValueArray(constant, alloc);
    ValueArray* stop = CreateValueArray(constant, alloc);
    ValueArray* reference = CreateValueArray(constant, alloc);
    const float4 held(0.25f, 0.5f, 0.75f, 1.0f);
    // Four different components, so that even a partial overwrite of one of these values shows.
    start->m_PositionValues[0] = start->m_QuaternionValues[0] = start->m_ScaleValues[0] = held;
    DeltasFromClip(*muscle, bindings, *mask, *start, *stop, *reference);
    EXPECT_EQ(held, start->m_PositionValues[0]);
    EXPECT_EQ(held, start->m_QuaternionValues[0]);
    EXPECT_EQ(held, start->m_ScaleValues[0]);
    EXPECT_EQ(7.0f, start->m_FloatValues[0]);
    EXPECT_EQ(8.0f, stop->m_FloatValues[0]);
    EXPECT_EQ(7.0f, reference->m_FloatValues[0]);
    DestroyValueArray(start, alloc);
    DestroyValueArray(stop, alloc);
    DestroyValueArray(reference, alloc);
}
