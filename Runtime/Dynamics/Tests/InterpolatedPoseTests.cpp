/*
 * Checks the pose arithmetic between fixed steps: the clamped fraction of a step, the blend of two
 * poses and the extrapolation from velocities.
 */
#include "Runtime/Dynamics/InterpolatedPose.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(InterpolatedPose, TheFractionOfTheFixedStepIsClamped)
{
    // The first row is (10.01 - 10.0) / 0.02 = 0.5; the next two would give -0.5 and 25 unclamped.
    // A step of zero length answers 1, the current pose.
    const struct
    {
        double frame, fixed;
        float delta, fraction;
    } cases[] = {
        {10.01, 10.0, 0.02f, 0.5f}, {9.99, 10.0, 0.02f, 0.0f}, {10.5, 10.0, 0.02f, 1.0f}, {10.0, 10.0, 0.02f, 0.0f},
        {10.0, 9.0, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(InterpolationFraction(c.frame, c.fixed, c.delta), c.fraction, 1e-3f) << c.frame << " " << c.fixed;
}

TEST(InterpolatedPose, InterpolationBlendsAndExtrapolationMovesOn)
{
    const float h = std::sqrt(0.5f);
    const BodyPose previous{Vector3f(0, 0, 0), Quaternionf::identity};
    const BodyPose current{Vector3f(2, 4, 0), Quaternionf(0, h, 0, h)};   // a quarter turn about y
    const BodyPose half = InterpolatePose(previous, current, 0.5f);
    EXPECT_FLOAT_EQ(half.position.x, 1);
    EXPECT_FLOAT_EQ(half.position.y, 2);
    EXPECT_NEAR(half.rotation.y, std::sin(3.14159265f / 8), 1e-5f) << "an eighth turn";

    // Half a second at 1 unit/s takes x from 2 to 2.5, and at π rad/s adds a quarter turn. The
    // sign of y is dropped below because q and -q are the same rotation.
    const BodyPose moved = ExtrapolatePose(current, Vector3f(1, 0, 0), Vector3f(0, 3.14159265f, 0), 0.5f);
    EXPECT_FLOAT_EQ(moved.position.x, 2.5f);
    // A quarter turn more about y: half a turn in all.
    EXPECT_NEAR(std::fabs(moved.rotation.y), 1.0f, 1e-5f);
    EXPECT_NEAR(moved.rotation.w, 0.0f, 1e-5f);

    const BodyPose still = ExtrapolatePose(current, Vector3f(), Vector3f(0, 1e-6f, 0), 10);
    EXPECT_EQ(still.rotation.y, current.rotation.y) << "below the epsilon there is no turn";
}

} // namespace
