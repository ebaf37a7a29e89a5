/*
 * Checks that joint angles read from and written to a single node agree, for the decomposition
 * types 0 to 3. A small fixture owns a one-node skeleton with its axes and pose, and the tests
 * change a rotation, sign or limit before calling SkeletonGetDoF or SkeletonSetDoF.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/skeleton/SkeletonDoF.h"

using namespace dizozud;
using namespace dizozud::skeleton;
using math::float4;

namespace
{
constexpr float kRadians = 0.0174532924f;

// The axis must have unit length for the result to be a unit quaternion.
float4 AxisAngle(float x, float y, float z, float degrees)
{
    const float half = degrees * kRadians * 0.5f;
    return float4(x * std::sin(half), y * std::sin(half), z * std::sin(half), std::cos(half));
}

// One node with joint axes of the given type and limits (±60° on every axis).
struct OneJoint
{
    // The limits are set in radians, and the signs and pre- and post-rotations keep their
    // defaults.
    explicit OneJoint(uint32_t type)
    {
        skeleton = CreateSkeleton(1, 1, heap);
        skeleton->m_Node[0].m_AxesId = 0;
        math::Axes& axes = skeleton->m_AxesArray[0];
        axes.m_Type = type;
        axes.m_Limit.m_Min = float4(-60 * kRadians, -60 * kRadians, -60 * kRadians, 0);
        axes.m_Limit.m_Max = float4(60 * kRadians, 60 * kRadians, 60 * kRadians, 0);
        pose = CreateSkeletonPose<math::trsX>(*skeleton, heap);
    }
    // The body runs before the members are destroyed, so the heap is still alive for these calls.
    ~OneJoint()
    {
        DestroySkeletonPose(pose, heap);
        DestroySkeleton(skeleton, heap);
    }
    math::Axes& Axes() { return skeleton->m_AxesArray[0]; }

    memory::DizozudAllocator heap{kMemTempAlloc};
    Skeleton* skeleton = nullptr;
    SkeletonPose* pose = nullptr;
};
}

// Without axes there are no limits to scale by: a 60° turn about Y reads back as the half-angle
// tangent, tan(30°) = 0.577, and zero DoFs write the identity.
TEST(SkeletonDoFTest, ANodeWithoutAxesUsesItsRawRotation)
{
    OneJoint joint(1);
    joint.skeleton->m_Node[0].m_AxesId = -1;
    joint.pose->m_X[0].q = AxisAngle(0, 1, 0, 60);
    const float4 dof = SkeletonGetDoF(*joint.skeleton, *joint.pose, 0);
    EXPECT_NEAR(std::tan(30 * kRadians), dof.y, 1e-5f);
    SkeletonSetDoF(*joint.skeleton, *joint.pose, float4(0, 0, 0, 0), 0);
    EXPECT_EQ(float4(0, 0, 0, 1), joint.pose->m_X[0].q);
}

// Writes DoFs and reads them back from the same pose, with positive, negative and zero values.
TEST(SkeletonDoFTest, DoFsRoundTripThroughEveryDecomposition)
{
    for (uint32_t type : {0u, 1u, 2u, 3u})
    {
        OneJoint joint(type);
        // Type 3 is given a wider tolerance than the other types.
        const float tolerance = type == 3 ? 5e-3f : 1e-3f;
        for (const float4& dof : {float4(0.5f, -0.25f, 0.75f, 0), float4(-0.8f, 0.1f, -0.3f, 0), float4(0, 0, 0, 0)})
        {
            SkeletonSetDoF(*joint.skeleton, *joint.pose, dof, 0);
            const float4 back = SkeletonGetDoF(*joint.skeleton, *joint.pose, 0);
            EXPECT_NEAR(dof.x, back.x, tolerance) << type;
            EXPECT_NEAR(dof.y, back.y, tolerance) << type;
            EXPECT_NEAR(dof.z, back.z, tolerance) << type;
        }
    }
}

TEST(SkeletonDoFTest, SignsFlipTheirAxisExceptForTheEulerType)
{
    for (uint32_t type : {1u, 3u})
    {
        OneJoint plain(type);
        OneJoint flipped(type);
        flipped.Axes().m_Sgn = float4(-1, 1, 1, 1);
        // The blend of two rotations is not of unit length, hence the normalization. It gives both
        // X and Z an angle, so the test sees that flipping X leaves Z alone.
        plain.pose->m_X[0].q = flipped.pose->m_X[0].q = math::quatNormalize(AxisAngle(1, 0, 0, 20) + AxisAngle(0, 0, 1, 10) * 0.5f);
        const float4 a = SkeletonGetDoF(*plain.skeleton, *plain.pose, 0);
        const float4 b = SkeletonGetDoF(*flipped.skeleton, *flipped.pose, 0);
        // For type 3 the flipped joint must report the same X as the plain one.
        EXPECT_NEAR(type == 3 ? a.x : -a.x, b.x, 1e-6f) << type;
        EXPECT_NEAR(a.z, b.z, 1e-6f) << type;
    }
}

TEST(SkeletonDoFTest, LimitsProjectAnglesOntoTheirRange)
{
    OneJoint joint(0);
    joint.pose->m_X[0].q = AxisAngle(1, 0, 0, -30);
    // -30° is half of the -60° limit, hence -0.5.
    EXPECT_NEAR(-0.5f, SkeletonGetDoF(*joint.skeleton, *joint.pose, 0).x, 1e-3f);
    joint.Axes().m_Limit.m_Min.x = 0.0f;   // no negative range: every negative angle is 0
    EXPECT_EQ(0.0f, SkeletonGetDoF(*joint.skeleton, *joint.pose, 0).x);
    joint.Axes().m_Limit.m_Min.x = 1.0f;   // a positive minimum passes negative angles unscaled
    EXPECT_NEAR(-30 * kRadians, SkeletonGetDoF(*joint.skeleton, *joint.pose, 0).x, 1e-3f);
}

TEST(SkeletonDoFTest, TheEulerTypeAtNinetyDegreesAboutYReportsNoZ)
{
    // At ±90° about Y, the X and Z rotations act about the same line and cannot be told apart; Z
    // is expected to be exactly 0.
    for (float degrees : {90.0f, -90.0f})
    {
        OneJoint joint(3);
        // Limits of ±1 radian make a DoF equal to its angle in radians, so Y can be compared
        // directly.
        joint.Axes().m_Limit.m_Min = float4(-1, -1, -1, 0);
        joint.Axes().m_Limit.m_Max = float4(1, 1, 1, 0);
        joint.pose->m_X[0].q = math::quatMul(AxisAngle(0, 1, 0, degrees), AxisAngle(1, 0, 0, 20));
        const float4 dof = SkeletonGetDoF(*joint.skeleton, *joint.pose, 0);
        EXPECT_EQ(0.0f, dof.z) << degrees;
        EXPECT_NEAR(degrees * kRadians, dof.y, 2e-3f) << degrees;
        EXPECT_TRUE(std::isfinite(dof.x));
    }
}
