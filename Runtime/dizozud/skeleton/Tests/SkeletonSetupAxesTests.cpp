/*
 * Runs SetupAxes on the middle node of a three-node chain and checks the stored axes against
 * values worked out from the pose. The frame is rebuilt from the node's rotation and the
 * post-rotation, then the local pose is moved into the joint frame to test the pre-rotation. Left
 * and right sides, a reversed bone and a forced axis are covered.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/skeleton/SkeletonDoF.h"
#include "Runtime/dizozud/skeleton/SkeletonSetupAxes.h"

using namespace dizozud;
using namespace dizozud::skeleton;
using math::float4;

namespace
{
constexpr float kRadians = 0.0174532924f;

// Expects a unit axis; the quaternion holds the sine and cosine of half the angle.
float4 AxisAngle(float x, float y, float z, float degrees)
{
    const float half = degrees * kRadians * 0.5f;
    return float4(x * std::sin(half), y * std::sin(half), z * std::sin(half), std::cos(half));
}

// The vector must not be zero.
float4 Normalized(const float4& v)
{
    const float length = std::sqrt(math::dot3(v, v));
    return float4(v.x / length, v.y / length, v.z / length, 0.0f);
}

void ExpectNear3(const float4& expected, const float4& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// The same rotation, whichever hemisphere each quaternion is in.
void ExpectSameRotation(const float4& expected, const float4& actual, const char* what)
{
    // For unit quaternions the dot product is the cosine of half the angle between them. It is 1
    // for q against q and -1 for q against -q, so the absolute value accepts both.
    const float dot = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w;
    EXPECT_NEAR(1.0f, std::fabs(dot), 1e-4f) << what;
}
}

// A joint's axes are built from the global pose it is set up in: the limits in radians, the
// signs mirrored for a right side, the length from the target, a bone frame whose X runs along
// the bone (or the forced axis) and whose Y is across the main axis, and a pre-rotation such that
// the set-up pose is, in the joint frame, the inverse pre-rotation seen in the bone frame (no
// pre-rotation: the set-up pose is DoF 0).
TEST(SkeletonSetupAxesTest, TheSetUpPoseIsTheInversePreRotationInTheBoneFrame)
{
    struct Case
    {
        const char* what;
        bool left;
        // Half-angle tangents with an implied w of 1: 0.839 about X is tan(40°), an 80° turn.
        float preQ[3];
        float factor;
        int32_t force;
    };
    const Case cases[] = {
        {"left, no pre-rotation, along the target", true, {0, 0, 0}, 1.0f, 0},
        {"left, pre-rotated", true, {0, 0.268f, 0.364f}, 1.0f, 0},
        {"right, pre-rotated", false, {0, 0.268f, 0.364f}, 1.0f, 0},
        {"right, away from the target at half length", false, {0.839f, 0, 0}, -0.5f, 0},
        {"left, bone axis forced to -Y", true, {0, 0, 0}, 1.0f, -2},
    };
    for (const Case& c : cases)
    {
        memory::DizozudAllocator heap(kMemTempAlloc);
        Skeleton* chain = CreateSkeleton(3, 1, heap);
        // Node i hangs from node i - 1, and node 0 gets -1, so it is the root.
        for (int i = 0; i < 3; ++i)
            chain->m_Node[i].m_ParentId = i - 1;
        chain->m_Node[1].m_AxesId = 0;
        SkeletonPose* global = CreateSkeletonPose<math::trsX>(*chain, heap);
        // The root is turned so that a pre-rotation which ignored the parent would fail. The
        // globals are written directly, not computed from a local pose.
        global->m_X[0].q = AxisAngle(0, 1, 0, 30);
        global->m_X[1].t = float4(0.2f, 1.0f, 0.1f, 0);
        global->m_X[1].q = math::quatNormalize(math::quatMul(AxisAngle(0, 0, 1, 40), AxisAngle(1, 0, 0, -25)));
        // The bone is (0.3, -0.4, 0.2), about 0.539 long; the case with factor -0.5 should store
        // about 0.269.
        global->m_X[2].t = float4(0.5f, 0.6f, 0.3f, 0);

        const SetupAxesInfo info = {{c.preQ[0], c.preQ[1], c.preQ[2], 1},
                                    {0, 0, 1, 0},
                                    {-30, -40, -50, 0},
                                    {60, 70, 80, 0},
                                    {1, -1, 1, 1},
                                    1,
                                    c.force};
        SetupAxes(*chain, *global, info, 1, 2, c.left, c.factor);
        const math::Axes& axes = chain->m_AxesArray[0];

        ExpectNear3(float4(-30 * kRadians, -40 * kRadians, -50 * kRadians, 0), axes.m_Limit.m_Min, 1e-6f, c.what);
        EXPECT_EQ(0.0f, axes.m_Limit.m_Max.w) << c.what;
        EXPECT_NEAR(80 * kRadians, axes.m_Limit.m_Max.z, 1e-6f) << c.what;
        // The right side flips X and Z and leaves Y at the -1 given in info, so all three come out
        // as -1; w turns negative too.
        const float4 sign = c.left ? float4(1, -1, 1, 1) : float4(-1, -1, -1, -1);
        ExpectNear3(sign, axes.m_Sgn, 0.0f, c.what);
        EXPECT_EQ(sign.w, axes.m_Sgn.w) << c.what;
        EXPECT_EQ(1u, axes.m_Type) << c.what;
        const float4 bone = global->m_X[2].t - global->m_X[1].t;
        // The forced-axis case is measured against the target as well, because forcing changes the
        // direction but not the length.
        EXPECT_NEAR(std::fabs(c.factor) * std::sqrt(math::dot3(bone, bone)), axes.m_Length, 1e-5f) << c.what;

        // The node's rotation followed by the post-rotation gives back the bone frame in global
        // space.
        const float4 frame = math::quatMul(global->m_X[1].q, axes.m_PostQ);
        // A negative factor points X away from the target.
        const float4 along = c.force == -2 ? float4(0, -1, 0, 0) : Normalized(bone * (c.factor < 0 ? -1.0f : 1.0f));
        ExpectNear3(along, math::quatMulVec(frame, float4(1, 0, 0, 0)), 1e-4f, c.what);
        // The main axis given above is Z, so the frame's Y must have no Z part.
        EXPECT_NEAR(0.0f, math::dot3(math::quatMulVec(frame, float4(0, 1, 0, 0)), float4(0, 0, 1, 0)), 1e-4f) << c.what;

        SkeletonPose* local = CreateSkeletonPose<math::trsX>(*chain, heap);
        // The pre-rotation is relative to the parent, so the node's local rotation is needed here.
        SkeletonPoseComputeLocal(*chain, *global, *local);
        // Expanding both rotations cancels the parent and node terms and leaves conj(frame) *
        // conj(pre) * frame, which is the value expected below.
        const float4 joint = math::quatMul(math::quatMul(math::quatConj(axes.m_PreQ), local->m_X[1].q), axes.m_PostQ);
        float4 pre = math::quatNormalize(float4(c.preQ[0], c.preQ[1], c.preQ[2], 1));
        // Mirrors what SetupAxes does for a right side, where negating w inverts the rotation.
        if (!c.left)
            pre = float4(pre.x, pre.y, pre.z, -pre.w);
        ExpectSameRotation(math::quatMul(math::quatMul(math::quatConj(frame), math::quatConj(pre)), frame), joint, c.what);
        // With no pre-rotation the joint rotation is the identity, so the DoFs must be zero
        // whatever the limits and signs are.
        if (c.preQ[0] == 0 && c.preQ[1] == 0 && c.preQ[2] == 0)
            ExpectNear3(float4(0, 0, 0, 0), SkeletonGetDoF(*chain, *local, 1), 1e-4f, c.what);
        DestroySkeletonPose(local, heap);
        DestroySkeletonPose(global, heap);
        DestroySkeleton(chain, heap);
    }
}
