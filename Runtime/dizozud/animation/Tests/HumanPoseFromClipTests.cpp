/*
 * Builds a human pose from an index table that maps channels to slots in a list of values. The
 * test first fills a few channels from plain floats, then reads the same channels from the start
 * values of the clip's deltas. The pose is reused for the second call, so a result left over from
 * the first would show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/HumanPoseFromClip.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

using namespace muscletest;
using math::float4;

TEST(HumanPoseFromClipTest, ChannelsFillTheirPartsAndMissingRotationsAreIdentity)
{
    ClipMuscleConstant constant;
    std::vector<float> values = {1.0f, 2.0f, 3.0f, 0.5f, 0.25f};
    constant.m_IndexArray[kRootCurveStart + 1] = 1;          // RootT.y
    constant.m_IndexArray[kGoalCurveStart + 7 * 2] = 0;      // LeftHandT.x
    constant.m_IndexArray[kMuscleCurveStart + 51] = 3;       // Right Hand In-Out
    constant.m_IndexArray[kRightFingerCurveStart + 19] = 4;  // RightHand.Little.3 Stretched
    // Three channels per entry: 20 = 6 * 3 + 2, hence the z of entry 6 below.
    constant.m_IndexArray[kTDoFCurveStart + 20] = 2;         // RightShoulderTDOF.z
    human::HumanPose pose;
    pose.m_LookAtWeight = float4(0.5f, 0, 0, 0);
    GetHumanPose(constant, values.data(), pose);
    EXPECT_EQ(float4(0, 2, 0, 0), pose.m_RootX.t);
    EXPECT_EQ(float4(0, 0, 0, 1), pose.m_RootX.q);
    EXPECT_EQ(1.0f, pose.m_GoalArray[2].m_X.t.x);
    EXPECT_EQ(0.5f, pose.m_DoFArray[51]);
    EXPECT_EQ(0.25f, pose.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(3.0f, pose.m_TDoFArray[6].z);
    EXPECT_EQ(0.5f, pose.m_LookAtWeight.x);   // not a channel: untouched

    // From the start values; a curve index past the deltas counts as 0.
    memory::DizozudAllocator heap(kMemTempAlloc);
    memory::ChainedAllocator chain(heap);
    SetArray<ValueDelta>(chain, constant.m_ValueArrayDeltaCount, constant.m_ValueArrayDelta, {ValueDelta{7, 8}, ValueDelta{9, 10}});
    // Two deltas exist, so indices 1 and 0 give 9 and 7, while index 3 gives 0 and must overwrite
    // the 0.5 left by the first call.
    GetHumanPose(constant, constant.m_ValueArrayDelta.Get(), pose);
    EXPECT_EQ(9.0f, pose.m_RootX.t.y);
    EXPECT_EQ(7.0f, pose.m_GoalArray[2].m_X.t.x);
    EXPECT_EQ(0.0f, pose.m_DoFArray[51]);
}
