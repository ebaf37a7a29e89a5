/*
 * Pins down how motion outputs are blended, layered, converted between deltas and velocities, and
 * cleared. Blending is a sequence: Begin, one Node call per input with its weight, then End with
 * the weight sum, using the same flags throughout. Velocities are deltas over the step's time, so
 * m_DeltaTime has to be set before a delta is set or read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/MotionOutput.h"

using namespace dizozud;
using namespace dizozud::animation;
using math::float4;

namespace
{
// Compares signs too, so q and -q count as different here although they are the same orientation.
void ExpectNear(const float4& expected, const float4& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

MotionOutput Sample(float velocity, float gravity, float4 rotation, float footSpeed)
{
    MotionOutput out;
    out.m_Velocity = float4(velocity, 0, 0, 0);
    out.m_GravityWeight = gravity;
    out.m_MotionX.q = rotation;
    out.m_LeftFootSpeedT = footSpeed;
    out.m_RightFootSpeedQ = 2.0f * footSpeed;
    return out;
}
}

TEST(MotionOutputTest, BlendsSumWeightsAndFillTheMissingWeightWithIdentity)
{
    const float4 turn = math::quatNormalize(float4(0, 1, 0, 1));
    const MotionOutput a = Sample(1.0f, 1.0f, turn, 3.0f);
    const MotionOutput b = Sample(2.0f, 0.0f, turn, 1.0f);
    struct Case
    {
        float weightA, weightB, sum;
        float expectedVelocity, expectedGravity;
        float4 expectedRotation;
    };
    // At weights 0.25 + 0.25 the missing 0.5 goes to the identity rotation, and the result is
    // normalized.
    const float4 halfTurn = math::quatNormalize(turn * 0.5f + float4(0, 0, 0, 0.5f));
    // Velocity is a plain weighted sum, 0.25 * 1 + 0.25 * 2 = 0.75, not scaled up for the missing
    // weight. The gravity weight is divided by the sum: 0.25 / 0.5 = 0.5.
    const Case cases[] = {
        {0.3f, 0.7f, 1.0f, 0.3f + 1.4f, 0.3f, turn},
        {0.25f, 0.25f, 0.5f, 0.25f + 0.5f, 0.5f, halfTurn},
    };
    human::HumanPoseMask mask = human::FullBodyMask();
    for (const Case& c : cases)
    {
        MotionOutput out;
        MotionOutputBlendBegin(out, true, true);
        MotionOutputBlendNode(out, a, c.weightA, true, true, mask);
        MotionOutputBlendNode(out, b, c.weightB, true, true, mask);
        MotionOutputBlendEnd(out, true, true, mask, c.sum);
        EXPECT_NEAR(c.expectedVelocity, out.m_Velocity.x, 1e-5f) << c.sum;
        EXPECT_NEAR(c.expectedGravity, out.m_GravityWeight, 1e-5f) << c.sum;
        ExpectNear(c.expectedRotation, out.m_MotionX.q, 1e-5f);
        EXPECT_EQ(3.0f, out.m_LeftFootSpeedT);   // the largest, whatever the weights
        EXPECT_EQ(6.0f, out.m_RightFootSpeedQ);
    }
}

TEST(MotionOutputTest, OppositeRotationsAccumulateToTheSameOrientation)
{
    const float4 q = math::quatNormalize(float4(0.2f, 0.4f, 0, 0.8f));
    MotionOutput out;
    MotionOutputBlendBegin(out, true, false);
    human::HumanPoseMask mask;
    MotionOutputBlendNode(out, Sample(0, 0, q, 0), 0.5f, true, false, mask);
    // Added as they stand, the halves of q and -q would cancel to zero, so the blend has to bring
    // both to the same sign first.
    MotionOutputBlendNode(out, Sample(0, 0, -q, 0), 0.5f, true, false, mask);
    MotionOutputBlendEnd(out, true, false, mask, 1.0f);
    ExpectNear(q, out.m_MotionX.q, 1e-5f);
}

TEST(MotionOutputTest, OverrideLayersCopyAtFullWeightAndKeepAtZero)
{
    const human::HumanPoseMask mask = human::FullBodyMask();
    const MotionOutput layer = Sample(4.0f, 1.0f, math::quatNormalize(float4(0, 1, 0, 1)), 2.0f);
    // A weight of 1.5 must copy the layer just as 1 does, not extrapolate the velocity to 1 + 1.5
    // * 3 = 5.5.
    for (float w : {1.0f, 1.5f, 0.0f})
    {
        MotionOutput out = Sample(1.0f, 0.0f, float4(0, 0, 0, 1), 0.0f);
        MotionAddOverrideLayer(out, layer, w, true, true, mask);
        EXPECT_EQ(w >= 1.0f ? 4.0f : 1.0f, out.m_Velocity.x) << w;
        ExpectNear(w >= 1.0f ? layer.m_MotionX.q : float4(0, 0, 0, 1), out.m_MotionX.q, 1e-6f);
    }
}

TEST(MotionOutputTest, DeltasRoundTripThroughVelocitiesAndAZeroDeltaTimeGivesNone)
{
    MotionOutput out;
    out.m_DeltaTime = 0.0f;
    // Dividing by a zero step would give infinities, so the delta is dropped and reads back as
    // zero.
    MotionOutputSetDeltaPosition(out, float4(1, 2, 3, 0));
    EXPECT_EQ(float4(), MotionOutputGetDeltaPosition(out));

    out.m_DeltaTime = 0.5f;
    const float4 quarterY(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    MotionOutputSetDeltaRotation(out, quarterY);
    // A quarter turn is pi / 2, which over 0.5 seconds makes pi per second.
    EXPECT_NEAR(3.14159265f, out.m_AngularVelocity.y, 5e-3f);
    EXPECT_EQ(0.0f, out.m_AngularVelocity.x);
    ExpectNear(quarterY, MotionOutputGetDeltaRotation(out), 2e-3f);
    // Identity must also clear the velocity left by the quarter turn above.
    MotionOutputSetDeltaRotation(out, float4(0, 0, 0, 1));
    EXPECT_EQ(float4(), out.m_AngularVelocity);
}

// A frame's turn is small: set and read back, each turn is the one given, its angle whole (an
// arcsine that loses a share of every small angle would turn an avatar short step by step).
TEST(MotionOutputTest, AStepsSmallTurnReadsBackWhole)
{
    for (float degrees : {0.5f, 3.0f, 15.0f, 60.0f})
    {
        SCOPED_TRACE(degrees);
        MotionOutput out;
        out.m_DeltaTime = 1.0f / 30.0f;
        const float half = degrees * 0.5f * 3.14159265f / 180.0f;
        const float4 turn(0.0f, std::sin(half), 0.0f, std::cos(half));
        MotionOutputSetDeltaRotation(out, turn);
        // The tolerance scales with the speed, so small turns are held to the same relative error:
        // 0.5 degrees in 1/30 s is about 0.262 rad/s, give or take 0.000026.
        EXPECT_NEAR(2.0f * half / out.m_DeltaTime, out.m_AngularVelocity.y, 1e-4f * (2.0f * half / out.m_DeltaTime));
        ExpectNear(turn, MotionOutputGetDeltaRotation(out), 1e-6f);
    }
}

TEST(MotionOutputTest, ClearingKeepsThePreviousMotionAndTheFootSpeeds)
{
    MotionOutput out = Sample(1.0f, 1.0f, float4(0, 1, 0, 0), 5.0f);
    out.m_PrevMotionX.t = float4(7, 0, 0, 0);
    out.m_DeltaTime = 0.1f;
    MotionOutputClear(out);
    EXPECT_EQ(0.0f, out.m_DeltaTime);
    EXPECT_EQ(float4(), out.m_Velocity);
    EXPECT_EQ(float4(0, 0, 0, 1), out.m_MotionX.q);
    EXPECT_EQ(7.0f, out.m_PrevMotionX.t.x);
    EXPECT_EQ(5.0f, out.m_LeftFootSpeedT);
}
