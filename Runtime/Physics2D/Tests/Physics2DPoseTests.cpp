/*
 * Checks the conversions between a 3D rotation and the angle a 2D body has about the Z axis, and
 * the factor used to interpolate between two steps. Rotations are built from known Z and X turns,
 * passed through the functions and compared as rotations, since a quaternion and its negation mean
 * the same turn. Angles are radians in the calls and degrees in most of the tables.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Physics2D/Physics2DPose.h"

using namespace physics2d_pose;

namespace
{
const float kPi = 3.14159265f;

// A turn about X has the half angle in its components: 20 degrees gives x = sin(10°) = 0.174 and w
// = cos(10°) = 0.985.
Quaternionf XRotation(float radians)
{
    return Quaternionf(std::sin(0.5f * radians), 0.0f, 0.0f, std::cos(0.5f * radians));
}

void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual)
{
    // q and -q are one rotation.
    const float sign = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, 1e-6f);
    EXPECT_NEAR(expected.y, sign * actual.y, 1e-6f);
    EXPECT_NEAR(expected.z, sign * actual.z, 1e-6f);
    EXPECT_NEAR(expected.w, sign * actual.w, 1e-6f);
}
}

TEST(Physics2DPose, TheZAngleIsTheTwistOfEitherSignOfTheRotation)
{
    struct Case
    {
        float degrees;
        float expected;
    };
    // The result is folded into the half turn on either side of zero, so 270 comes back as -90,
    // while 179 is still short of the fold.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{45.0f, 45.0f}, Case{-90.0f, -90.0f}, Case{270.0f, -90.0f}, Case{179.0f, 179.0f}})
    {
        SCOPED_TRACE(c.degrees);
        const Quaternionf q = ZRotation(c.degrees * kDegreesToRadians);
        EXPECT_NEAR(c.expected, ZAngleOfRotation(q) * kRadiansToDegrees, 1e-3f);
        EXPECT_NEAR(c.expected, ZAngleOfRotation(-q) * kRadiansToDegrees, 1e-3f);
    }
}

TEST(Physics2DPose, ABodyAt45DegreesGivenNinetyEndsAtExactlyNinety)
{
    // The previous angle must leave no trace in the result, whichever side of the fold it is on.
    for (float previous : {45.0f, -170.0f, 0.0f, 359.0f})
    {
        SCOPED_TRACE(previous);
        const Quaternionf written = WithZAngle(ZRotation(previous * kDegreesToRadians), 0.5f * kPi);
        ExpectSameRotation(ZRotation(0.5f * kPi), written);
        EXPECT_NEAR(90.0f, ZAngleOfRotation(written) * kRadiansToDegrees, 1e-4f);
    }
}

TEST(Physics2DPose, ReplacingTheZAngleKeepsTheTiltOutOfThePlane)
{
    const Quaternionf tilt = XRotation(20.0f * kDegreesToRadians);
    const Quaternionf tilted = ZRotation(30.0f * kDegreesToRadians) * tilt;
    // The tilt is the right-hand factor, so only the Z turn on its left is exchanged: 30 degrees
    // becomes -1 radian and the 20 degree tilt stays.
    ExpectSameRotation(ZRotation(-1.0f) * tilt, WithZAngle(tilted, -1.0f));
    ExpectSameRotation(ZRotation(-1.0f) * tilt, WithZAngle(-tilted, -1.0f));
}

TEST(Physics2DPose, TheInterpolationFactorIsTheFractionOfAStepClampedToZeroAndOne)
{
    struct Case
    {
        float since;
        float step;
        float expected;
    };
    // 0.03 / 0.02 = 1.5 is cut to 1 and a negative time to 0. A zero step must not divide: it
    // gives 0 when no time has passed and 1 otherwise.
    const Case cases[] = {
        {0.01f, 0.02f, 0.5f}, {0.03f, 0.02f, 1.0f}, {0.02f, 0.02f, 1.0f}, {-0.01f, 0.02f, 0.0f},
        {0.0f, 0.02f, 0.0f},  {0.0f, 0.0f, 0.0f},   {0.01f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.since << " / " << c.step);
        EXPECT_FLOAT_EQ(c.expected, InterpolationFactor(c.since, c.step));
    }
}
