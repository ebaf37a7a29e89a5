/*
 * Checks the scalar float helpers (tolerant compare, wrapping, rounding, shortest turn, powers of
 * two, inverse lerp) with hand-worked values, mostly at ties, boundaries and degenerate ranges.
 */
#include "Runtime/Math/FloatConversion.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FloatConversion, CompareApproximatelyAcceptsTheToleranceAndRejectsNaN)
{
    EXPECT_TRUE(CompareApproximately(1.0f, 1.25f, 0.25f));
    // The difference is exactly 0.25, so the bound is inclusive and a slightly smaller tolerance
    // fails.
    EXPECT_FALSE(CompareApproximately(1.0f, 1.25f, 0.2499f));
    EXPECT_FALSE(CompareApproximately(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1e30f));
}

TEST(FloatConversion, RepeatAndPingPongFollowFloor)
{
    EXPECT_FLOAT_EQ(0.5f, Repeat(2.5f, 2.0f));
    // floor(-0.5 / 2) is -1, so one whole length is added: -0.5 + 2 = 1.5.
    EXPECT_FLOAT_EQ(1.5f, Repeat(-0.5f, 2.0f));
    EXPECT_FLOAT_EQ(0.5f, PingPong(3.5f, 2.0f));
    EXPECT_FLOAT_EQ(1.5f, PingPong(1.5f, 2.0f));
}

TEST(FloatConversion, RoundingHelpers)
{
    EXPECT_EQ(3, RoundfToInt(2.5f));
    // Ties go up, not away from zero: floor(-2.5 + 0.5) = -2.
    EXPECT_EQ(-2, RoundfToInt(-2.5f));
    EXPECT_EQ(-3, FloorfToInt(-2.1f));
    EXPECT_EQ(-2, CeilfToInt(-2.9f));
}

TEST(FloatConversion, DeltaAngleRadIsTheShortestSignedTurn)
{
    EXPECT_NEAR(-0.2f, DeltaAngleRad(0.1f, kTwoPI - 0.1f), 1e-5f);
    EXPECT_NEAR(0.5f, DeltaAngleRad(kTwoPI * 3.0f, 0.5f), 1e-5f);
}

TEST(FloatConversion, PowersOfTwo)
{
    EXPECT_EQ(1u, NextPowerOfTwo(0));
    EXPECT_EQ(1u, NextPowerOfTwo(1));
    EXPECT_EQ(64u, NextPowerOfTwo(33));
    EXPECT_EQ(64u, NextPowerOfTwo(64));
    EXPECT_TRUE(IsPowerOfTwo(1024));
    EXPECT_FALSE(IsPowerOfTwo(0));
    EXPECT_FALSE(IsPowerOfTwo(6));
}

TEST(FloatConversion, InverseLerpClampsAndHandlesReversedRanges)
{
    EXPECT_FLOAT_EQ(0.25f, InverseLerp(2.0f, 6.0f, 3.0f));
    EXPECT_EQ(1.0f, InverseLerp(2.0f, 6.0f, 9.0f));
    EXPECT_FLOAT_EQ(0.75f, InverseLerp(6.0f, 2.0f, 3.0f));
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(0.0f, InverseLerp(2.0f, 2.0f, 3.0f));
}
