/*
 * Checks that the limb fixes remove rotation a bone cannot hold while the limb keeps its shape.
 * The tests bend or twist one bone of a fresh rig, record the rotations or directions that must
 * survive, run a fix in place and measure again. The helper struct owns the poses and does the
 * measuring, so the tests share one definition of relative rotation, bone direction and twist.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/HumanDoFFix.h"
#include "Runtime/dizozud/human/Tests/HumanRig.h"
#include "Runtime/dizozud/skeleton/SkeletonDoF.h"

using namespace dizozud;
using namespace dizozud::human;
using dizozud::human::testing::HumanRig;
using math::float4;

namespace
{
// The axis must have unit length, or the angle changes: normalising at the end does not restore
// it. 90 degrees about Z gives about (0, 0, 0.707, 0.707).
float4 AxisAngle(float x, float y, float z, float degrees)
{
    const float h = degrees * 0.5f * 0.0174532924f;
    const float s = std::sin(h);
    return math::quatNormalize(float4(x * s, y * s, z * s, std::cos(h)));
}

// A local pose of the rig with scratch room, and the measures the fixes promise to keep.
struct Limb
{
    // Declared first because the poses below are created from its skeleton and heap.
    HumanRig rig;
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose<math::trsX>(*rig.skeleton, rig.heap);
    skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose<math::trsX>(*rig.skeleton, rig.heap);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<math::trsX>(*rig.skeleton, rig.heap);

    Limb() { skeleton::SkeletonPoseCopy(*rig.human->m_SkeletonPose, *local); }
    ~Limb()
    {
        skeleton::DestroySkeletonPose(local, rig.heap);
        skeleton::DestroySkeletonPose(scratch, rig.heap);
        skeleton::DestroySkeletonPose(global, rig.heap);
    }

    float4& Q(int bone) { return local->m_X[rig.Node(bone)].q; }

    // The bone's rotation relative to the parent of `top`.
    float4 Relative(int top, int bone)
    {
        // Recomputed at each call, as the fixes change the local pose. Measuring from above `top`
        // lets that bone turn while the results stay comparable.
        skeleton::SkeletonPoseComputeGlobal(*rig.skeleton, *local, *global);
        const int32_t parent = rig.skeleton->m_Node[rig.Node(top)].m_ParentId;
        return math::quatNormalize(math::quatMul(math::quatConj(global->m_X[parent].q), global->m_X[rig.Node(bone)].q));
    }

    // The bone's axis direction in its parent's frame.
    float4 Direction(int bone)
    {
        const math::Axes axes = GetAxes(*rig.human, bone);
        // A twist about the bone's own axis does not show here, since it leaves the joint frame's
        // X axis in place.
        return math::quatMulVec(math::quatMul(Q(bone), axes.m_PostQ), float4(1, 0, 0, 0));
    }

    // Half-angle tangents of the twist-then-swing split in the bone's joint frame.
    float4 Tangents(int bone)
    {
        const math::Axes axes = GetAxes(*rig.human, bone);
        const float4 qa = math::quatNormalize(math::quatMul(math::quatMul(math::quatConj(axes.m_PreQ), Q(bone)), axes.m_PostQ));
        // Dividing by w needs a rotation short of a half turn. With twist a and swing (y, z), b is
        // y + a z and c is z - a y, which the return line solves: a = 0.5, y = 0.2, z = 0.4 give b
        // = 0.4 and c = 0.3, and (0.4 - 0.15) / 1.25 is 0.2 again.
        const float a = qa.x / qa.w, b = qa.y / qa.w, c = qa.z / qa.w;
        return float4(a, (b - c * a) / (1 + a * a), (c + b * a) / (1 + a * a), 0);
    }
};

void ExpectSameRotation(const float4& a, const float4& b, float tolerance, const char* what)
{
    // A quaternion and its negative are the same rotation, hence the absolute value. A tolerance
    // of 1e-4 allows about 1.6 degrees.
    EXPECT_NEAR(1.0f, std::fabs(math::dot(a, b)), tolerance) << what;
}

void ExpectSameDirection(const float4& a, const float4& b, const char* what)
{
    // No absolute value here: an opposite direction has to fail. 1e-4 allows about 0.8 degrees.
    EXPECT_NEAR(1.0f, math::dot3(a, b), 1e-4f) << what;
}
}

TEST(HumanDoFFixTest, AMiddleBoneWithinToleranceLeavesTheLimbUntouched)
{
    Limb limb;
    // A bend about the joint frame's main axis is what the elbow can hold.
    const math::Axes axes = GetAxes(*limb.rig.human, kLeftLowerArm);
    // Conjugating by PostQ makes the turn act in the joint frame once it is multiplied onto the
    // right of the local rotation.
    const float4 bend = math::quatMul(math::quatMul(axes.m_PostQ, AxisAngle(0, 0, 1, 30)), math::quatConj(axes.m_PostQ));
    limb.Q(kLeftLowerArm) = math::quatNormalize(math::quatMul(limb.Q(kLeftLowerArm), bend));
    const float4 top = limb.Q(kLeftUpperArm), mid = limb.Q(kLeftLowerArm);
    ASSERT_LT(std::fabs(limb.Tangents(kLeftLowerArm).y), 1e-4f);
    HumanFixMidDoF(*limb.rig.human, *limb.local, *limb.scratch, kLeftUpperArm, kLeftLowerArm, 0.1f, 10);
    // Exact equality: within tolerance the rotations must not pick up even a rounding error.
    EXPECT_EQ(top, limb.Q(kLeftUpperArm));
    EXPECT_EQ(mid, limb.Q(kLeftLowerArm));
}

TEST(HumanDoFFixTest, TheFixesMoveWhatABoneCannotHoldAndKeepTheChainsLastBone)
{
    struct Case
    {
        const char* what;
        int top, last;
        float4 turn;    // applied to `last` in its joint frame's terms
        int tested;     // the bone that holds the unexpressible part
    };
    const Case cases[] = {
        {"an elbow bent sideways", kLeftUpperArm, kLeftLowerArm, AxisAngle(0, 1, 0, 25), kLeftLowerArm},
        {"a knee bent sideways", kRightUpperLeg, kRightLowerLeg, AxisAngle(0, 1, 0, -20), kRightLowerLeg},
        {"a twisted hand", kLeftLowerArm, kLeftHand, AxisAngle(1, 0, 0, 40), kLeftHand},
        {"a twisted foot", kRightLowerLeg, kRightFoot, AxisAngle(1, 0, 0, -35), kRightFoot},
    };
    for (const Case& c : cases)
    {
        Limb limb;
        const math::Axes axes = GetAxes(*limb.rig.human, c.last);
        // The turn about the joint frame's axis: post-rotated into the bone's local terms.
        const float4 inFrame = math::quatMul(math::quatMul(axes.m_PostQ, c.turn), math::quatConj(axes.m_PostQ));
        limb.Q(c.last) = math::quatNormalize(math::quatMul(limb.Q(c.last), inFrame));
        const float4 before = limb.Relative(c.top, c.last);
        const float4 direction = limb.Direction(c.top);
        // True for the elbow and knee rows, whose sideways swing (y) is measured; the hand and
        // foot rows measure twist (x).
        const bool mid = c.tested == c.last && (c.last == kLeftLowerArm || c.last == kRightLowerLeg);
        if (mid)
            HumanFixMidDoF(*limb.rig.human, *limb.local, *limb.scratch, c.top, c.last, 0.1f, 10);
        else
            HumanFixEndDoF(*limb.rig.human, *limb.local, *limb.scratch, c.top, c.last, 0.1f, 5);
        ExpectSameRotation(before, limb.Relative(c.top, c.last), 1e-4f, c.what);
        ExpectSameDirection(direction, limb.Direction(c.top), c.what);
        // Each step gives part of the angle back through the realignment: what is left is a
        // small fraction of the angle put in.
        const float4 t = limb.Tangents(c.tested);
        const float4 put = c.turn;
        // Dividing by w gives the half-angle tangent that was put in: for 25 degrees, tan 12.5 is
        // about 0.222, so less than 0.0222 may remain.
        EXPECT_LT(std::fabs(mid ? t.y : t.x), 0.1f * std::fabs((mid ? put.y : put.x) / put.w)) << c.what;
    }
}

TEST(HumanDoFFixTest, OneEndStepRestartsFromRestAndStillCarriesTheEndsOrientation)
{
    Limb limb;
    const math::Axes axes = GetAxes(*limb.rig.human, kLeftHand);
    const float4 twist = math::quatMul(math::quatMul(axes.m_PostQ, AxisAngle(1, 0, 0, 30)), math::quatConj(axes.m_PostQ));
    limb.Q(kLeftHand) = math::quatNormalize(math::quatMul(limb.Q(kLeftHand), twist));
    const float4 before = limb.Relative(kLeftLowerArm, kLeftHand);
    const float4 direction = limb.Direction(kLeftLowerArm);
    HumanFixEndDoF(*limb.rig.human, *limb.local, *limb.scratch, kLeftLowerArm, kLeftHand, 0.05f, 1);
    ExpectSameRotation(before, limb.Relative(kLeftLowerArm, kLeftHand), 1e-4f, "the hand");
    ExpectSameDirection(direction, limb.Direction(kLeftLowerArm), "the forearm");
    // One step must at least halve the tangent: tan 15 degrees is about 0.268, so the rest stays
    // under 0.134.
    EXPECT_LT(std::fabs(limb.Tangents(kLeftHand).x), std::tan(0.5f * 30.0f * 0.0174532924f) * 0.5f);

    Limb none;
    none.Q(kLeftHand) = math::quatNormalize(math::quatMul(none.Q(kLeftHand), twist));
    const float4 hand = none.Q(kLeftHand), arm = none.Q(kLeftLowerArm);
    // Zero steps must leave both bones exactly as they were.
    HumanFixEndDoF(*none.rig.human, *none.local, *none.scratch, kLeftLowerArm, kLeftHand, 0.05f, 0);
    EXPECT_EQ(hand, none.Q(kLeftHand));
    EXPECT_EQ(arm, none.Q(kLeftLowerArm));
}

TEST(HumanDoFFixTest, TwistWeightsKeepTheirFractionOfTheBonesTwist)
{
    for (float weight : {0.0f, 0.5f, 1.0f})
    {
        Limb limb;
        const int32_t node = limb.rig.Node(kLeftLowerArm);
        skeleton::SkeletonSetDoF(*limb.rig.skeleton, *limb.local, float4(0.6f, 0.0f, 0.3f, 0.0f), node);
        // Taken after the twist is set, so the hand must keep an orientation that includes it,
        // whatever share the forearm gives up.
        const float4 before = limb.Relative(kLeftLowerArm, kLeftHand);
        const float4 direction = limb.Direction(kLeftLowerArm);
        HumanFixTwist(*limb.rig.human, *limb.local, *limb.scratch, kLeftLowerArm, kLeftHand, weight);
        const float4 dof = skeleton::SkeletonGetDoF(*limb.rig.skeleton, *limb.local, node);
        // Weights 0, 0.5 and 1 leave a twist of 0, 0.3 and 0.6.
        EXPECT_NEAR(0.6f * weight, dof.x, 2e-3f) << weight;
        ExpectSameRotation(before, limb.Relative(kLeftLowerArm, kLeftHand), 1e-4f, "the hand keeps its orientation");
        ExpectSameDirection(direction, limb.Direction(kLeftLowerArm), "the forearm keeps its direction");
    }
}
