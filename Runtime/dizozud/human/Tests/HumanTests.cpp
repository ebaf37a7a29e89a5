/*
 * Builds a three-bone human and checks its defaults, the conversion between muscles and skeleton
 * rotations, and the handling of unmapped bones. The fixture owns the skeleton, its pose and the
 * human, and each test makes a fresh one, so changes to the bone mapping stay inside a test.
 * Muscle values go through Human2SkeletonPose into the local pose and come back through
 * Skeleton2HumanPose.
 */
#include <gtest/gtest.h>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/Human.h"

using namespace dizozud;
using namespace dizozud::human;
using math::float4;
using math::trsX;

namespace
{
// A human skeleton of the hips (node 0), spine (1) and chest (2); no other bone is mapped.
struct SmallHuman
{
    // The order matters: the pose is created from the skeleton, and the human from both.
    SmallHuman()
    {
        skeleton = skeleton::CreateSkeleton(3, 3, heap);
        for (uint32_t i = 0; i < 3; ++i)
        {
            // Gives parents −1, 0 and 1: a single chain in which each parent precedes its child.
            skeleton->m_Node[i].m_ParentId = (int32_t)i - 1;
            skeleton->m_Node[i].m_AxesId = (int32_t)i;
            // The joint frames tilt more with each node, so a pre-rotation left out of the
            // conversion would show on the spine and chest; node 0 gets the identity.
            skeleton->m_AxesArray[i].m_PreQ = math::quatNormalize(float4(0, 0, 0.2f * (float)i, 1));
            // With limits of ±1 radian a muscle value equals its angle: 0.3 stands for 0.3
            // radians.
            skeleton->m_AxesArray[i].m_Limit.m_Min = float4(-1, -1, -1, 0);
            skeleton->m_AxesArray[i].m_Limit.m_Max = float4(1, 1, 1, 0);
        }
        pose = skeleton::CreateSkeletonPose<trsX>(*skeleton, heap);
        human = CreateHuman(skeleton, pose, 2, 1, heap);
        human->m_HumanBoneIndex[kHips] = 0;
        human->m_HumanBoneIndex[kSpine] = 1;
        human->m_HumanBoneIndex[kChest] = 2;
    }
    ~SmallHuman()
    {
        DestroyHuman(human, heap);
        skeleton::DestroySkeletonPose(pose, heap);
        skeleton::DestroySkeleton(skeleton, heap);
    }

    // Members are destroyed after the destructor's body, so the allocator is still alive for the
    // three calls there.
    memory::DizozudAllocator heap{kMemTempAlloc};
    skeleton::Skeleton* skeleton = nullptr;
    skeleton::SkeletonPose* pose = nullptr;
    Human* human = nullptr;
};
}

TEST(HumanTest, ANewHumanHasItsDefaultsAndMassesSumToOne)
{
    SmallHuman small;
    const Human& h = *small.human;
    EXPECT_EQ(-1, h.m_HumanBoneIndex[kJaw]);
    EXPECT_EQ(-1, h.m_ColliderIndex[kHips]);
    EXPECT_EQ(0xFFFFFFFFu, h.m_Handles[1].m_ID);
    EXPECT_EQ(1u, h.m_ColliderArray[0].m_Type);
    float sum = 0.0f;
    for (float mass : h.m_HumanBoneMass)
        sum += mass;
    EXPECT_NEAR(1.0f, sum, 1e-5f);
    EXPECT_EQ(0.05f, h.m_LegStretch);
    // The head is unmapped, so the expected type and length are those of a default Axes.
    const math::Axes missing = GetAxes(h, kHead);
    EXPECT_EQ(3u, missing.m_Type);
    EXPECT_EQ(1.0f, missing.m_Length);
}

TEST(HumanTest, AClearedPoseWritesEachMappedBonesZeroRotationAndLeavesTheHips)
{
    SmallHuman small;
    // A rotation other than the identity, so that a write to the hips would be noticed.
    small.pose->m_X[0].q = math::quatNormalize(float4(0.3f, 0, 0, 1));
    HumanPose cleared;
    Human2SkeletonPose(*small.human, cleared, *small.pose);
    EXPECT_EQ(math::quatNormalize(float4(0.3f, 0, 0, 1)), small.pose->m_X[0].q);
    const math::Axes& chest = small.skeleton->m_AxesArray[2];
    // Zero angles give an identity joint rotation, which leaves just the pre-rotation times the
    // conjugate post-rotation.
    const float4 zero = math::quatNormalize(math::quatMul(chest.m_PreQ, math::quatConj(chest.m_PostQ)));
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR((&zero.x)[c], (&small.pose->m_X[2].q.x)[c], 1e-5f);

    HumanPose muscles;
    // One positive and one negative value, so that both the maximum and the minimum side of the
    // limits are used.
    muscles.m_DoFArray[0] = 0.3f;
    muscles.m_DoFArray[4] = -0.2f;
    Human2SkeletonPose(*small.human, muscles, *small.pose);
    HumanPose back;
    Skeleton2HumanPose(*small.human, *small.pose, back);
    // The Euler decomposition's polynomial arc functions agree to about 5e-3.
    EXPECT_NEAR(0.3f, back.m_DoFArray[0], 1e-2f);
    EXPECT_NEAR(-0.2f, back.m_DoFArray[4], 1e-2f);
}

TEST(HumanTest, AbsentBonesKeepTheirMusclesAndMoveThemOntoTheirNeighbours)
{
    SmallHuman small;
    small.human->m_HumanBoneIndex[kChest] = -1;
    HumanPose pose;
    pose.m_DoFArray[3] = 0.7f;
    Skeleton2HumanPose(*small.human, *small.pose, pose);
    EXPECT_EQ(0.7f, pose.m_DoFArray[3]);   // no chest: its muscle keeps its value

    HumanPose moved;
    moved.m_DoFArray[6] = 0.25f;   // neck nod
    moved.m_DoFArray[3] = 0.5f;    // chest front-back
    moved.m_DoFArray[34] = 1.0f;   // left shoulder down-up
    // The full value moves from 6 to 9 and from 3 to 0, while the shoulder passes on 0.15 of its
    // value.
    HumanPoseAdjustForMissingBones(*small.human, moved);
    EXPECT_EQ(0.25f, moved.m_DoFArray[9]);
    EXPECT_EQ(0.0f, moved.m_DoFArray[6]);
    EXPECT_EQ(0.5f, moved.m_DoFArray[0]);
    EXPECT_NEAR(0.15f, moved.m_DoFArray[36], 1e-7f);
    EXPECT_EQ(0.0f, moved.m_DoFArray[34]);
    EXPECT_EQ(float4(0.5f, -0.5f, 0.5f, 0.5f), HumanGetGoalOrientationOffset(1));
}
