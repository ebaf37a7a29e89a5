/*
 * Pins down the quaternion conventions that other rotation code depends on: component order,
 * product order, turning direction and the behaviour of Slerp. Basic algebra is checked with exact
 * small numbers, rotations by applying them to vectors or comparing them with a known axis and
 * angle. The Slerp tests choose their angles to land on either side of the 0.95 dot product at
 * which a linear blend takes over.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Tests/MathTestExpectations.h"

#include <gtest/gtest.h>

#include <random>

using mathtest::SameRotation;
using mathtest::VectorNear;

namespace
{
    Quaternionf RandomRotation(std::mt19937& rng)
    {
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        // The order in which these arguments draw from rng is unspecified, so components may
        // differ between compilers even with the same seed. Tests must hold for whatever rotation
        // comes out.
        Quaternionf q(dist(rng), dist(rng), dist(rng), dist(rng));
        return Normalize(q);
    }
}

TEST(Quaternionf, DefaultIsTheIdentityStoredVectorPartFirst)
{
    const Quaternionf q;
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), q);
    // Index 3 is w, so raw data reads x, y, z, w.
    EXPECT_EQ(1.0f, q.GetPtr()[3]);
}

TEST(Quaternionf, ProductIsHamilton)
{
    // These are the imaginary units. The product does not commute: i * j is k while j * i is -k,
    // and i * i is -1, stored as w = -1.
    const Quaternionf i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    EXPECT_EQ(k, i * j);
    EXPECT_EQ(-k, j * i);
    EXPECT_EQ(i, j * k);
    EXPECT_EQ(Quaternionf(0, 0, 0, -1), i * i);
}

TEST(Quaternionf, InAProductTheRightFactorActsFirst)
{
    std::mt19937 rng(11);
    for (int n = 0; n < 50; ++n)
    {
        const Quaternionf a = RandomRotation(rng), b = RandomRotation(rng);
        const Vector3f v(0.3f, -1.2f, 2.0f);
        // Applying b and then a must equal applying a * b once.
        EXPECT_TRUE(VectorNear(RotateVectorByQuat(a, RotateVectorByQuat(b, v)), RotateVectorByQuat(a * b, v), 1e-5f));
    }
}

TEST(Quaternionf, RotatesCounterClockwiseAboutItsAxis)
{
    const Quaternionf q = AxisAngleToQuaternion(Vector3f::zAxis, kHalfPI);
    EXPECT_TRUE(VectorNear(Vector3f::yAxis, RotateVectorByQuat(q, Vector3f::xAxis), 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3f::xAxis, InverseRotateVectorByQuat(q, Vector3f::yAxis), 1e-6f));
}

TEST(Quaternionf, InverseUndoesANonUnitQuaternion)
{
    // The squared length is 30, so the conjugate alone would leave w = 30 in the product. Inverse
    // must also divide by that.
    const Quaternionf q(1, 2, 3, 4);
    EXPECT_TRUE(SameRotation(Quaternionf::identity, q * Inverse(q), 1e-6f));
}

TEST(Quaternionf, AxisAngleRoundTrip)
{
    const Vector3f axis = Normalize(Vector3f(1, 2, -2));
    Vector3f outAxis;
    float outAngle;
    // 2.5 lies below pi, so the same axis and angle can come back instead of the opposite axis
    // with the complementary angle.
    QuaternionToAxisAngle(AxisAngleToQuaternion(axis, 2.5f), &outAxis, &outAngle);
    EXPECT_TRUE(VectorNear(axis, outAxis, 1e-5f));
    EXPECT_NEAR(2.5f, outAngle, 1e-5f);

    // The identity has no axis of its own; the result is defined as the x axis with angle zero.
    QuaternionToAxisAngle(Quaternionf::identity, &outAxis, &outAngle);
    EXPECT_EQ(Vector3f::xAxis, outAxis);
    EXPECT_EQ(0.0f, outAngle);
}

TEST(CreateQuaternionFromAxisQuaternions, StoresAndReturnsTheLeftToRightProduct)
{
    // The inputs are multiples of 0.5, so the products are exact and can be compared with
    // EXPECT_EQ, although none of the inputs has unit length.
    const Quaternionf q1(1, 2, 3, 4), q2(-2, 0.5f, 1, 1), q3(0, 1, -1, 2);
    Quaternionf out;
    const Quaternionf returned = CreateQuaternionFromAxisQuaternions(q1, q2, q3, out);
    const Quaternionf expected = (q1 * q2) * q3;
    EXPECT_EQ(expected, out);
    EXPECT_EQ(expected, returned);
}

// --- Slerp -----------------------------------------------------------------------------------

TEST(QuaternionSlerp, EndpointsAndMidpoint)
{
    const Quaternionf a = AxisAngleToQuaternion(Vector3f::zAxis, 0.0f);
    // The dot product is cos(1), about 0.54, well below the linear-blend range.
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::zAxis, 2.0f);
    EXPECT_TRUE(SameRotation(a, Slerp(a, b, 0.0f), 1e-6f));
    EXPECT_TRUE(SameRotation(b, Slerp(a, b, 1.0f), 1e-6f));
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f::zAxis, 1.0f), Slerp(a, b, 0.5f), 1e-6f));
}

TEST(QuaternionSlerp, TIsNotClampedSoTwoExtrapolates)
{
    const Quaternionf a = Quaternionf::identity;
    // The dot product is cos(0.4), about 0.92, so this still takes the spherical path. With t = 2
    // the angle is 0.8 * 2 = 1.6, and with t = -0.5 it is -0.4.
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::yAxis, 0.8f);
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.6f), Slerp(a, b, 2.0f), 1e-6f));
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f::yAxis, -0.4f), Slerp(a, b, -0.5f), 1e-6f));
}

TEST(QuaternionSlerp, NegativeDotTakesTheShorterArc)
{
    const Quaternionf a = Quaternionf::identity;
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::xAxis, 1.2f);
    // -b is the same rotation as b but has a negative dot product with a. Without a sign flip the
    // midpoint would be a turn by 0.6 - pi instead of 0.6.
    const Quaternionf viaNegated = Slerp(a, -b, 0.5f);
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f::xAxis, 0.6f), viaNegated, 1e-6f));
    // The shorter arc starts at a, not at -a.
    EXPECT_GT(Dot(a, viaNegated), 0.0f);
}

TEST(QuaternionSlerp, NearlyEqualRotationsGetTheNormalisedLinearBlend)
{
    const Quaternionf a = AxisAngleToQuaternion(Vector3f::xAxis, 0.1f);
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::xAxis, 0.5f); // dot = cos(0.2) > 0.95
    ASSERT_GE(Dot(a, b), 0.95f);
    const Quaternionf blend = a + (b - a) * 0.3f;
    // The comparison is exact, so Slerp must evaluate the blend in this same form. The blend cuts
    // across the arc and is about 0.996 long here, hence the division by its magnitude.
    EXPECT_EQ(blend / Magnitude(blend), Slerp(a, b, 0.3f));
    EXPECT_NEAR(1.0f, Magnitude(Slerp(a, b, 0.3f)), 1e-6f);
}
