/*
 * Tests the vector types and, mostly, the operations on Vector3f that have thresholds, branches
 * and fall-backs. Fixed cases pin down each branch with inputs whose results can be worked out by
 * hand, and seeded random inputs check general properties such as unit length and
 * perpendicularity. Exact comparison is used mainly where a value is handed through or computed
 * without rounding, and VectorNear or EXPECT_NEAR where rounding is expected. The tests share no
 * state and can run in any order.
 */
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include "Runtime/Math/Tests/MathTestExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using mathtest::VectorNear;

TEST(Vector3f, ArrayIsAPlainRunOfFloatTriples)
{
    // The numbers follow storage order, so a gap between elements or a swapped member would shift
    // a value in the loop.
    Vector3f points[3] = {Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)};
    const float* floats = points[0].GetPtr();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(static_cast<float>(i + 1), floats[i]);
}

TEST(Vector3f, ConstantsHoldTheirDocumentedValues)
{
    EXPECT_EQ(0.00001f, Vector3f::epsilon);
    EXPECT_EQ(0.00001f, Vector2f::epsilon);
    // std::isinf accepts negative infinity too, hence the separate sign check.
    EXPECT_TRUE(std::isinf(Vector3f::infinity) && Vector3f::infinity > 0);
    EXPECT_TRUE(std::isinf(Vector3f::infinityVec.z));
    EXPECT_EQ(Vector3f(0, 0, 1), Vector3f::zAxis);
    EXPECT_EQ(Vector3f(1, 1, 1), Vector3f::one);
}

TEST(Vector3f, CrossFollowsTheRightHandRule)
{
    EXPECT_EQ(Vector3f::zAxis, Cross(Vector3f::xAxis, Vector3f::yAxis));
    EXPECT_EQ(Vector3f::xAxis, Cross(Vector3f::yAxis, Vector3f::zAxis));
    // Swapping the operands flips the sign. The zero components may differ in sign as well, which
    // operator== ignores.
    EXPECT_EQ(-Vector3f::zAxis, Cross(Vector3f::yAxis, Vector3f::xAxis));
}

TEST(Vector3f, NormalizeSafeFallsBackBelowEpsilon)
{
    // The length 0.000005 is under the 0.00001 limit, so the default comes back as given, without
    // being normalised itself.
    EXPECT_EQ(Vector3f(7, 7, 7), NormalizeSafe(Vector3f(0.000005f, 0, 0), Vector3f(7, 7, 7)));
    EXPECT_TRUE(VectorNear(Vector3f(0, 0.6f, 0.8f), NormalizeSafe(Vector3f(0, 3, 4)), 1e-7f));
}

TEST(Vector2f, CrossIsPositiveCounterClockwise)
{
    // 1 * 1 - 0 * 0 = 1; swapping the operands gives 0 * 0 - 1 * 1 = -1.
    EXPECT_EQ(1.0f, Cross(Vector2f(1, 0), Vector2f(0, 1)));
    EXPECT_EQ(-1.0f, Cross(Vector2f(0, 1), Vector2f(1, 0)));
}

// --- OrthoNormalVectorFast -------------------------------------------------------------------

TEST(OrthoNormalVectorFast, PicksThePlaneByTheZComponent)
{
    struct Case { Vector3f n; Vector3f expected; };
    // Above the threshold the result is (0, -z, y) scaled to unit length, otherwise (-y, x, 0). So
    // (0, 0, 1) gives (0, -1, 0) and (0, 1, 0) gives (-1, 0, 0).
    const Case cases[] = {
        {Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
        {Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(0, 1, 0), Vector3f(-1, 0, 0)},
        // |z| exactly 1/sqrt(2) as a float is not above the threshold: the x-y plane is used.
        {Vector3f(0.70710677f, 0, 0.70710677f), Vector3f(0, 1, 0)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(VectorNear(c.expected, OrthoNormalVectorFast(c.n), 1e-6f)) << mathtest::Describe(c.n);
}

// For unit n, the two components used by the chosen branch have squares that sum to about 0.5 or
// more. The division therefore stays well conditioned, which is what allows the tight tolerance.
TEST(OrthoNormalVectorFast, IsPerpendicularAndUnitForUnitInput)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i)
    {
        const Vector3f n = Normalize(Vector3f(dist(rng), dist(rng), dist(rng)));
        const Vector3f p = OrthoNormalVectorFast(n);
        EXPECT_NEAR(0.0f, Dot(n, p), 1e-6f);
        EXPECT_NEAR(1.0f, Magnitude(p), 1e-6f);
    }
}

// --- OrthoNormalize --------------------------------------------------------------------------

TEST(OrthoNormalize, TwoVectorsBecomeOrthonormalKeepingA)
{
    // a becomes (0, 0, 1); its dot product with b is 1, so b loses (0, 0, 1) and is left as (1, 0,
    // 0).
    Vector3f a(0, 0, 3);
    Vector3f b(1, 0, 1);
    OrthoNormalize(&a, &b);
    EXPECT_TRUE(VectorNear(Vector3f(0, 0, 1), a, 1e-7f));
    EXPECT_TRUE(VectorNear(Vector3f(1, 0, 0), b, 1e-7f));
}

TEST(OrthoNormalize, ZeroAFallsBackToTheXAxis)
{
    Vector3f a(0, 0, 0);
    // b is already perpendicular to the substituted x axis, so it is only scaled.
    Vector3f b(0, 5, 0);
    OrthoNormalize(&a, &b);
    EXPECT_EQ(Vector3f(1, 0, 0), a);
    EXPECT_TRUE(VectorNear(Vector3f(0, 1, 0), b, 1e-7f));
}

TEST(OrthoNormalize, BParallelToAFallsBackToOrthoNormalVectorFast)
{
    Vector3f a(0, 0, 2);
    // The projection removes all of b, leaving length 0. The fall-back is built from the
    // normalised a, not from (0, 0, 2), so the expected value uses (0, 0, 1).
    Vector3f b(0, 0, -7);
    OrthoNormalize(&a, &b);
    EXPECT_EQ(OrthoNormalVectorFast(Vector3f(0, 0, 1)), b);

    // The three-vector form has its own copy of this branch, so it is tested separately.
    Vector3f a3(0, 0, 2), b3(0, 0, 4), c3(1, 0, 0);
    OrthoNormalize(&a3, &b3, &c3);
    EXPECT_EQ(OrthoNormalVectorFast(Vector3f(0, 0, 1)), b3);
}

TEST(OrthoNormalize, ThreeVectorsWithCInThePlaneOfABGetTheirCross)
{
    Vector3f a(2, 0, 0);
    Vector3f b(1, 3, 0);
    // With a = (1, 0, 0) and b = (0, 1, 0), the dot products are 5 and -2, and subtracting both
    // projections leaves zero. The expected cross product takes the finished a and b, so it can be
    // compared exactly.
    Vector3f c(5, -2, 0);
    OrthoNormalize(&a, &b, &c);
    EXPECT_TRUE(VectorNear(Vector3f(1, 0, 0), a, 1e-7f));
    EXPECT_TRUE(VectorNear(Vector3f(0, 1, 0), b, 1e-7f));
    EXPECT_EQ(Cross(a, b), c);
}

TEST(OrthoNormalize, ThreeRandomVectorsBecomeAnOrthonormalBasis)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-10.0f, 10.0f);
    for (int i = 0; i < 100; ++i)
    {
        const Vector3f original(dist(rng), dist(rng), dist(rng));
        // OrthoNormalize works in place, so the untouched original is needed for the direction
        // check at the end of the loop.
        Vector3f a = original, b(dist(rng), dist(rng), dist(rng)), c(dist(rng), dist(rng), dist(rng));
        // Classic Gram-Schmidt loses orthogonality as c approaches the plane of a and b; keep
        // to well-conditioned triples (the degenerate ones have their own tests).
        const Vector3f planeNormal = Normalize(Cross(a, b));
        // Both tests compare the sine of an angle with 0.2, about 11.5 degrees: first between c
        // and the plane of a and b, then between a and b. Lengths are multiplied in so that the
        // vectors' size does not matter.
        if (std::fabs(Dot(planeNormal, c)) < 0.2f * Magnitude(c) || Magnitude(Cross(a, b)) < 0.2f * Magnitude(a) * Magnitude(b))
            continue;
        OrthoNormalize(&a, &b, &c);
        EXPECT_NEAR(1.0f, Magnitude(a), 1e-5f);
        EXPECT_NEAR(1.0f, Magnitude(b), 1e-5f);
        EXPECT_NEAR(1.0f, Magnitude(c), 1e-5f);
        EXPECT_NEAR(0.0f, Dot(a, b), 1e-5f);
        EXPECT_NEAR(0.0f, Dot(a, c), 1e-5f);
        EXPECT_NEAR(0.0f, Dot(b, c), 1e-5f);
        EXPECT_TRUE(VectorNear(Normalize(original), a, 1e-6f));
    }
}

// --- MoveTowards -----------------------------------------------------------------------------

TEST(MoveTowards, Cases)
{
    struct Case { Vector3f current; Vector3f target; float maxDelta; Vector3f expected; };
    // The reach test compares squares: (3, 4, 0) with maxDelta 5 gives 25 <= 25 and returns the
    // target. For (10, 0, 0) with 2.5, 100 > 6.25, so the step is the unit direction times 2.5.
    const Case cases[] = {
        // A distance exactly equal to maxDelta reaches the target.
        {Vector3f(0, 0, 0), Vector3f(3, 4, 0), 5.0f, Vector3f(3, 4, 0)},
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0.0f, Vector3f(1, 1, 1)},
        {Vector3f(0, 0, 0), Vector3f(10, 0, 0), 2.5f, Vector3f(2.5f, 0, 0)},
        // A negative maxDelta moves away.
        {Vector3f(0, 0, 0), Vector3f(10, 0, 0), -2.0f, Vector3f(-2, 0, 0)},
        // Closer than the threshold but beyond maxDelta: stay.
        {Vector3f(0, 0, 0), Vector3f(0.000001f, 0, 0), 0.0f, Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(VectorNear(c.expected, MoveTowards(c.current, c.target, c.maxDelta), 1e-6f))
            << mathtest::Describe(c.current) << " -> " << mathtest::Describe(c.target) << " by " << c.maxDelta;
}

TEST(MoveTowards, ReachingTheTargetReturnsItExactly)
{
    const Vector3f target(0.1f, 0.7f, -0.3f);
    // The distance is 0.15, within maxDelta, so the target itself must come back; current +
    // (target - current) could differ in the last bit.
    EXPECT_EQ(target, MoveTowards(Vector3f(0.2f, 0.6f, -0.25f), target, 1.0f));
}

// --- NormalizeRobust -------------------------------------------------------------------------

TEST(NormalizeRobust, Cases)
{
    struct Case { Vector3f v; Vector3f expected; float inverseLength; float inverseTolerance; };
    // Trace of (-3, 0, 4): the pivot is z with 4, the ratios are -0.75 and 0, and the sum of
    // squares is 1.5625. Its inverse root 0.8 gives x = -0.6, z = 0.8 and inverse length 0.8 / 4 =
    // 0.2. The tolerance is set per case because inverse lengths here run from 2e-31 to 20000.
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f, 0.0f},
        // Components within 0.00001 of zero count as zero.
        {Vector3f(0.000001f, 0, -0.000001f), Vector3f(0, 1, 0), 0.0f, 0.0f},
        {Vector3f(0.00001f, -0.00001f, 0.00001f), Vector3f(0, 1, 0), 0.0f, 0.0f},
        {Vector3f(0.0003f, 0.0004f, 0), Vector3f(0.6f, 0.8f, 0), 2000.0f, 0.001f},
        {Vector3f(-3, 0, 4), Vector3f(-0.6f, 0, 0.8f), 0.2f, 1e-7f},
        {Vector3f(0, -2, 0), Vector3f(0, -1, 0), 0.5f, 0.0f},
        // A tie keeps x as the pivot.
        {Vector3f(1, -1, 0), Vector3f(0.70710677f, -0.70710677f, 0), 0.70710677f, 1e-7f},
        // Huge and tiny vectors whose squared length would over- or underflow a float.
        {Vector3f(3e30f, 4e30f, 0), Vector3f(0.6f, 0.8f, 0), 2e-31f, 1e-37f},
        {Vector3f(0, 3e-5f, 4e-5f), Vector3f(0, 0.6f, 0.8f), 20000.0f, 0.01f},
    };
    for (const Case& c : cases)
    {
        // No valid inverse length is negative, so this start value exposes a path that forgets to
        // write the output.
        float inverseLength = -1.0f;
        const Vector3f result = NormalizeRobust(c.v, inverseLength);
        EXPECT_TRUE(VectorNear(c.expected, result, 1e-6f)) << mathtest::Describe(c.v);
        EXPECT_NEAR(c.inverseLength, inverseLength, c.inverseTolerance) << mathtest::Describe(c.v);
    }
}

TEST(NormalizeRobust, ComponentsCountedAsZeroLoseTheirSign)
{
    float inverseLength;
    const Vector3f result = NormalizeRobust(Vector3f(-0.000001f, 5, -0.000002f), inverseLength);
    EXPECT_EQ(Vector3f(0, 1, 0), result);
    // -0.0f compares equal to 0.0f, so the equality above cannot see a leftover sign; signbit can.
    EXPECT_FALSE(std::signbit(result.x));
    EXPECT_FALSE(std::signbit(result.z));
    EXPECT_EQ(0.2f, inverseLength);
}

TEST(NormalizeRobust, AgreesWithPlainNormalizeInTheOrdinaryRange)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
    for (int i = 0; i < 200; ++i)
    {
        const Vector3f v(dist(rng), dist(rng), dist(rng));
        float inverseLength;
        const Vector3f robust = NormalizeRobust(v, inverseLength);
        EXPECT_TRUE(VectorNear(Normalize(v), robust, 2e-7f));
        // Dividing the tolerance by the length makes it a relative error of 1e-6 for short and
        // long vectors alike.
        EXPECT_NEAR(1.0f / Magnitude(v), inverseLength, 1e-6f / Magnitude(v));
    }
}

// --- Vector4f --------------------------------------------------------------------------------

TEST(Vector4f, DotAndXyz)
{
    const Vector4f a(1, 2, 3, 4);
    // 1 + 4 + 9 + 16 = 30, so w takes part in the dot product.
    EXPECT_EQ(30.0f, Dot(a, a));
    EXPECT_EQ(Vector3f(1, 2, 3), a.xyz());
    EXPECT_EQ(Vector4f(2, 4, 6, 8), a + a);
}
