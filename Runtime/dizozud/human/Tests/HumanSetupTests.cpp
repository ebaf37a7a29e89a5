/*
 * Checks what the human set-up derives from a T-pose: masses, axis lengths, mass centre,
 * orientation, colliders and the local bind pose. The expected numbers come from the joint
 * positions in HumanRig.h. Most tests let the rig run the whole set-up, while those that must
 * change something beforehand build it with setup false and call the steps themselves, axes before
 * colliders.
 */
#include <gtest/gtest.h>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/HumanSetup.h"
#include "Runtime/dizozud/human/Tests/HumanRig.h"

using namespace dizozud;
using namespace dizozud::human;
using dizozud::human::testing::HumanRig;
using math::float4;

TEST(HumanSetupTest, CollidersNumberThePresentBonesInBoneOrder)
{
    struct Case
    {
        const char* what;
        std::initializer_list<int> absent;
        int bone;
        int collider;
    };
    // An absent bone gets -1 and those after it move down. Without chest and neck the head goes
    // from 10 to 8; without the eyes the jaw goes from 23 to 21.
    const Case cases[] = {
        {"all bones: the hips", {}, kHips, 0},
        {"all bones: the jaw", {}, kJaw, 23},
        {"all bones: the head", {}, kHead, 10},
        {"without chest and neck: the head", {kChest, kNeck}, kHead, 8},
        {"without chest and neck: the chest", {kChest, kNeck}, kChest, -1},
        {"without eyes: the jaw", {kLeftEye, kRightEye}, kJaw, 21},
    };
    for (const Case& c : cases)
    {
        HumanRig rig(c.absent);
        EXPECT_EQ(c.collider, rig.human->m_ColliderIndex[c.bone]) << c.what;
    }
    HumanRig full;
    for (int bone = 0; bone < kLastBone; ++bone)
        EXPECT_EQ(bone, full.human->m_ColliderIndex[bone]);
}

TEST(HumanSetupTest, CollidersTakeTheirShapesFromBoneLengthsAndBodyWidths)
{
    HumanRig rig;
    const Human& h = *rig.human;
    const math::Collider& hips = h.m_ColliderArray[h.m_ColliderIndex[kHips]];
    EXPECT_EQ(1u, hips.m_Type);
    // The upper legs stand at x = -0.1 and 0.1.
    EXPECT_NEAR(0.2f, hips.m_X.s.y, 1e-5f);    // the upper legs' distance
    EXPECT_NEAR(0.3f, hips.m_X.s.z, 1e-5f);
    EXPECT_NEAR(0.1f, hips.m_X.s.x, 1e-5f);    // hips to spine
    const math::Collider& arm = h.m_ColliderArray[h.m_ColliderIndex[kRightLowerArm]];
    EXPECT_EQ(4u, arm.m_Type);
    EXPECT_EQ(1u, arm.m_YMotionType);
    EXPECT_EQ(130.0f, arm.m_MaxLimitX);
    // The collider sits at the middle of the bone: the elbow is at 0.5 and the hand at 0.75, so it
    // lies 0.125 along x.
    EXPECT_NEAR(0.125f, arm.m_X.t.x, 1e-5f);    // half of the forearm's 0.25
    const math::Collider& head = h.m_ColliderArray[h.m_ColliderIndex[kHead]];
    EXPECT_NEAR(0.6f * 0.4f, head.m_X.s.x, 1e-5f);    // from the upper arms' distance 0.4
    // The head's size is 0.6 * 0.4 = 0.24, and its centre is raised by a fifth of that, 0.048.
    EXPECT_NEAR(0.2f * 0.6f * 0.4f, head.m_X.t.y, 1e-5f);
    EXPECT_EQ(1.0f, head.m_X.q.w);
}

TEST(HumanSetupTest, AFullHumanStopsAtItsLastCollider)
{
    HumanRig rig({}, false);
    // The count acts as a limit on the numbers handed out, so it must be set before the colliders
    // are set up. Five colliders serve bones 0 to 4, and the left foot, bone 5, gets none.
    rig.human->m_ColliderCount = 5;
    HumanSetupAxes(*rig.human, *rig.global);
    HumanSetupCollider(*rig.human, *rig.global);
    EXPECT_EQ(4, rig.human->m_ColliderIndex[kRightLowerLeg]);
    EXPECT_EQ(-1, rig.human->m_ColliderIndex[kLeftFoot]);
}

TEST(HumanSetupTest, AbsentBonesHandTheirMassesOnInOrder)
{
    // Built without the set-up, so its masses are still those from before any were handed on.
    HumanRig before({}, false);
    const float* m = before.human->m_HumanBoneMass;
    const float neck = m[kNeck], chest = m[kChest], spine = m[kSpine], toes = m[kLeftToes], foot = m[kLeftFoot];
    HumanRig rig({kNeck, kChest, kLeftToes});
    const float* adjusted = rig.human->m_HumanBoneMass;
    EXPECT_EQ(0.0f, adjusted[kNeck]);
    EXPECT_EQ(0.0f, adjusted[kChest]);
    // The neck's mass goes to the chest and from there to the spine. If the chest passed on its
    // mass first, the neck's share would be left on an absent bone.
    EXPECT_FLOAT_EQ(spine + chest + neck, adjusted[kSpine]);
    EXPECT_FLOAT_EQ(foot + toes, adjusted[kLeftFoot]);
    EXPECT_EQ(m[kRightToes], adjusted[kRightToes]);
}

TEST(HumanSetupTest, ASymmetricTPoseHasItsMassCentreOnTheMidlineAndNoTurn)
{
    // Without the chest its mass and the neck's lie lower on the same midline, so x must remain
    // zero.
    for (bool withChest : {true, false})
    {
        HumanRig rig(withChest ? std::initializer_list<int>{} : std::initializer_list<int>{kChest, kNeck});
        const Human& h = *rig.human;
        EXPECT_NEAR(0.0f, h.m_RootX.t.x, 1e-6f);
        EXPECT_GT(h.m_RootX.t.y, 0.9f);
        EXPECT_LT(h.m_RootX.t.y, 1.3f);
        // The human's scale is the height of its mass centre, taken over exactly.
        EXPECT_EQ(h.m_RootX.t.y, h.m_Scale);
        EXPECT_NEAR(1.0f, h.m_RootX.q.w, 1e-6f);
        const float4 q = HumanComputeOrientation(h, *rig.global);
        EXPECT_NEAR(1.0f, q.w, 1e-6f);
    }
}

TEST(HumanSetupTest, TheOrientationFollowsABodyTurnedAboutTheVertical)
{
    HumanRig rig;
    // A quarter turn about +Y: +Z (the front) becomes +X.
    const float4 turn = math::quatNormalize(float4(0, 0.70710678f, 0, 0.70710678f));
    // Only positions are turned; the joint rotations keep their values. The orientation must
    // therefore be found from where the bones are.
    for (uint32_t n = 0; n < HumanRig::kNodes; ++n)
        rig.global->m_X[n].t = math::quatMulVec(turn, rig.global->m_X[n].t);
    const float4 q = HumanComputeOrientation(*rig.human, *rig.global);
    const float4 front = math::quatMulVec(q, float4(0, 0, 1, 0));
    EXPECT_NEAR(1.0f, front.x, 1e-5f);
    EXPECT_NEAR(0.0f, front.z, 1e-5f);
}

TEST(HumanSetupTest, BoneAxesTakeTheirLengthsFromTheirTargets)
{
    struct Case
    {
        const char* what;
        std::initializer_list<int> absent;
        int bone;
        float length;
    };
    // Worked from the rig's positions: the leg is 0.95 - 0.5, the hand half of 0.25, and the toes
    // half the root of 0.06² + 0.12². The head is 1.6 - 1.5 with a neck and half of 1.6 - 1.3
    // without one; the spine without a chest is 1.5 - 1.1.
    const Case cases[] = {
        {"an upper leg reaches its knee", {}, kLeftUpperLeg, 0.45f},
        {"a foot's length is its height", {}, kRightFoot, 0.08f},
        {"a hand is half its forearm", {}, kLeftHand, 0.125f},
        {"toes are half the way to the foot", {}, kLeftToes, 0.5f * 0.13416408f},
        {"the head is the neck's length", {}, kHead, 0.1f},
        {"without a neck the head is half the chest's distance", {kNeck}, kHead, 0.15f},
        {"without a chest the spine reaches the neck", {kChest}, kSpine, 0.4f},
        {"the eyes are fixed", {}, kLeftEye, 0.1f},
    };
    for (const Case& c : cases)
    {
        HumanRig rig(c.absent);
        EXPECT_NEAR(c.length, GetAxes(*rig.human, c.bone).m_Length, 1e-5f) << c.what;
    }
}

TEST(HumanSetupTest, AFootAtHeightZeroHasLengthZero)
{
    HumanRig rig({}, false);
    // Changed before the axes are set up, since a foot's length is read from its height at that
    // moment.
    rig.global->m_X[rig.Node(kLeftFoot)].t.y = 0.0f;
    HumanSetupAxes(*rig.human, *rig.global);
    EXPECT_EQ(0.0f, GetAxes(*rig.human, kLeftFoot).m_Length);
    EXPECT_EQ(0.0f, HumanGetFootHeight(*rig.human, true));
}

TEST(HumanSetupTest, TheBindPoseIsStoredLocally)
{
    HumanRig rig;
    const skeleton::SkeletonPose& local = *rig.human->m_SkeletonPose;
    // The rig supplies global positions, and the stored pose holds offsets from the parent: the
    // knee gives 0.5 - 0.95 = -0.45. The hips hang from node 0 at the origin and so keep their
    // height of 1.
    EXPECT_NEAR(-0.45f, local.m_X[rig.Node(kLeftLowerLeg)].t.y, 1e-6f);
    EXPECT_NEAR(1.0f, local.m_X[rig.Node(kHips)].t.y, 1e-6f);
}
