/*
 * Checks finger set-up and the muscle round trip on a thumb whose middle bone is absent. The
 * fixture builds a three-node chain with its poses and frees them again, and both tests set up the
 * hand axes before anything is measured or any muscle is written.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/Hand.h"
#include "Runtime/dizozud/skeleton/SkeletonDoF.h"

using namespace dizozud;
using namespace dizozud::hand;
using math::float4;
using math::trsX;

namespace
{
// A wrist (node 0) and the thumb's proximal (1) and distal (2) phalanges along +X; the
// intermediate phalange is missing.
struct Thumb
{
    Thumb()
    {
        skeleton = skeleton::CreateSkeleton(3, 3, heap);
        for (uint32_t i = 0; i < 3; ++i)
        {
            // Each node hangs from the one before it, and node 0 gets -1, the mark of a root.
            skeleton->m_Node[i].m_ParentId = (int32_t)i - 1;
            skeleton->m_Node[i].m_AxesId = (int32_t)i;
        }
        local = skeleton::CreateSkeletonPose<trsX>(*skeleton, heap);
        global = skeleton::CreateSkeletonPose<trsX>(*skeleton, heap);
        // Translations are local, so the distal bone stands at x = 3, which is 2 away from the
        // proximal.
        local->m_X[1].t = float4(1, 0, 0, 0);
        local->m_X[2].t = float4(2, 0, 0, 0);
        skeleton::SkeletonPoseComputeGlobal(*skeleton, *local, *global);
        // Entry 1, the intermediate bone, keeps its default.
        hand.m_HandBoneIndex[0] = 1;
        hand.m_HandBoneIndex[2] = 2;
    }
    ~Thumb()
    {
        skeleton::DestroySkeletonPose(local, heap);
        skeleton::DestroySkeletonPose(global, heap);
        skeleton::DestroySkeleton(skeleton, heap);
    }

    memory::DizozudAllocator heap{kMemTempAlloc};
    skeleton::Skeleton* skeleton = nullptr;
    skeleton::SkeletonPose* local = nullptr;
    skeleton::SkeletonPose* global = nullptr;
    Hand hand;
};
}

TEST(HandTest, AMissingIntermediateLeavesTheProximalUnaimedAndTheDistalAimingBack)
{
    Thumb thumb;
    HandSetupAxes(thumb.hand, *thumb.global, *thumb.skeleton, true);
    const math::Axes& proximal = thumb.skeleton->m_AxesArray[1];
    const math::Axes& distal = thumb.skeleton->m_AxesArray[2];
    EXPECT_EQ(1.0f, proximal.m_Length);
    // 0.75 of the distance 2 back to the proximal bone gives 1.5.
    EXPECT_NEAR(0.75f * 2.0f, distal.m_Length, 1e-6f);
    EXPECT_EQ(1u, distal.m_Type);
    // The distal bone axis points from the proximal through it: +X in the avatar's space.
    const float4 axis = math::quatMulVec(math::quatMul(thumb.global->m_X[2].q, distal.m_PostQ), float4(1, 0, 0, 0));
    EXPECT_NEAR(1.0f, axis.x, 1e-5f);
    // Limits are kept in radians: -40 degrees is about -0.698.
    EXPECT_NEAR(-40.0f * 0.0174532924f, distal.m_Limit.m_Min.z, 1e-6f);
}

TEST(HandTest, MusclesRoundTripThroughTheFingerBonesWithoutTwist)
{
    Thumb thumb;
    HandSetupAxes(thumb.hand, *thumb.global, *thumb.skeleton, true);
    HandPose pose;
    pose.m_DoFArray[0] = 0.4f;    // proximal stretch
    pose.m_DoFArray[1] = -0.3f;   // spread
    pose.m_DoFArray[3] = 0.6f;    // distal stretch
    pose.m_DoFArray[2] = 0.9f;    // intermediate stretch: no bone, kept
    Hand2SkeletonPose(thumb.hand, *thumb.skeleton, pose, *thumb.local);
    HandPose back;
    // Preset because reading back leaves a muscle without a bone alone; otherwise the check for
    // 0.9 below would meet the default.
    back.m_DoFArray[2] = 0.9f;
    Skeleton2HandPose(thumb.hand, *thumb.skeleton, *thumb.local, back, 0.0f);
    for (int m : {0, 1, 3})
        EXPECT_NEAR(pose.m_DoFArray[m], back.m_DoFArray[m], 2e-3f) << m;
    EXPECT_EQ(0.9f, back.m_DoFArray[2]);
    // A twist on the bone is dropped by the way back.
    const float4 dof = skeleton::SkeletonGetDoF(*thumb.skeleton, *thumb.local, 1);
    // Reads the proximal bone's twist in the pose just written: stretch and spread must not add
    // any.
    EXPECT_NEAR(0.0f, dof.x, 1e-3f);

    HandPose copy;
    // A marker value, to show that the copy carries the muscles over but leaves the grab as it
    // was.
    copy.m_Grab = 5.0f;
    HandPoseCopy(pose, copy);
    EXPECT_EQ(0.6f, copy.m_DoFArray[3]);
    EXPECT_EQ(5.0f, copy.m_Grab);
}
