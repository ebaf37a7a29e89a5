#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/ClipMuscleEvaluation.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/animation/RootMotion.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

using namespace muscletest;
using math::float4;

namespace
{
// A humanoid clip of constant curves: the root at (0.5, 1, 0), the left foot goal at x 0.3 and
// the right one at x −0.4 (relative to the root), one muscle at 0.2.
class ClipMuscleEvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        constant = chain.Construct<ClipMuscleConstant>();
        Clip* clip = chain.Construct<Clip>();
        constant->m_Clip.Set(clip);
        SetArray<float>(chain, clip->m_ConstantClip.dataSize, clip->m_ConstantClip.data, {0.5f, 1.0f, 0.3f, -0.4f, 0.2f});
        constant->m_IndexArray[kRootCurveStart + 0] = 0;
        constant->m_IndexArray[kRootCurveStart + 1] = 1;
        constant->m_IndexArray[kGoalCurveStart + 0] = 2;
        constant->m_IndexArray[kGoalCurveStart + 7] = 3;
        constant->m_IndexArray[kMuscleCurveStart + 5] = 4;
        memory = CreateClipMemory(*clip, 5, heap);
        values = {0.5f, 1.0f, 0.3f, -0.4f, 0.2f};
    }
    void TearDown() override { DestroyClipMemory(memory, heap); }

    human::HumanPose Evaluate(const ClipMuscleInput& input)
    {
        EvaluateClipMusclePrevTime(*constant, input, out, *memory);
        human::HumanPose pose;
        EvaluateClipMuscle(*constant, input, values.data(), out, pose, *memory);
        return pose;
    }

    memory::DizozudAllocator heap{kMemTempAlloc};
    memory::ChainedAllocator chain{heap};
    ClipMuscleConstant* constant = nullptr;
    ClipMemory* memory = nullptr;
    std::vector<float> values;
    MotionOutput out;
};
}

TEST_F(ClipMuscleEvaluationTest, ARootWithoutTiltOrOffsetsLeavesThePoseRootAtIdentity)
{
    ClipMuscleInput input;
    input.m_PreviousTime = 0.25f;
    input.m_Time = 0.5f;
    const human::HumanPose pose = Evaluate(input);
    EXPECT_NEAR(0.0f, pose.m_RootX.t.x, 1e-6f);
    EXPECT_NEAR(0.0f, pose.m_RootX.t.y, 1e-6f);
    EXPECT_EQ(float4(0, 0, 0, 1), pose.m_RootX.q);
    EXPECT_NEAR(0.3f, pose.m_GoalArray[0].m_X.t.x, 1e-6f);
    EXPECT_NEAR(0.2f, pose.m_DoFArray[5], 1e-6f);
    EXPECT_EQ(1.0f, out.m_XZMotionWeight);
    // Nothing moves between the two times.
    EXPECT_NEAR(0.0f, out.m_Velocity.x, 1e-5f);
    // Without a target, the target is the start transform (the origin) seen from the motion
    // transform at (0.5, 1, 0).
    EXPECT_NEAR(-0.5f, out.m_TargetX.t.x, 1e-6f);
    EXPECT_NEAR(-1.0f, out.m_TargetX.t.y, 1e-6f);
}

TEST_F(ClipMuscleEvaluationTest, MirroringIsTheExclusiveOrOfTheClipAndTheRequest)
{
    struct Case
    {
        bool clipMirror, inputMirror;
        float leftFootX, rightFootX;
    };
    const Case cases[] = {{false, false, 0.3f, -0.4f}, {true, true, 0.3f, -0.4f}, {false, true, 0.4f, -0.3f}, {true, false, 0.4f, -0.3f}};
    for (const Case& c : cases)
    {
        constant->m_Mirror = c.clipMirror;
        ClipMuscleInput input;
        input.m_Time = 0.5f;
        input.m_PreviousTime = 0.5f;
        input.m_Mirror = c.inputMirror;
        const human::HumanPose pose = Evaluate(input);
        EXPECT_NEAR(c.leftFootX, pose.m_GoalArray[0].m_X.t.x, 1e-6f) << c.clipMirror << c.inputMirror;
        EXPECT_NEAR(c.rightFootX, pose.m_GoalArray[1].m_X.t.x, 1e-6f) << c.clipMirror << c.inputMirror;
    }
}

TEST_F(ClipMuscleEvaluationTest, TheLoopPoseAddsTheDeltaPoseByTheFraction)
{
    constant->m_LoopTime = true;
    constant->m_LoopBlend = true;
    constant->m_DeltaPose.m_DoFArray[7] = 1.0f;
    for (float time : {0.0f, 0.5f})
    {
        ClipMuscleInput input;
        input.m_Time = input.m_PreviousTime = time;
        const human::HumanPose pose = Evaluate(input);
        EXPECT_NEAR(time, pose.m_DoFArray[7], 1e-6f) << time;
    }
}

TEST_F(ClipMuscleEvaluationTest, AGoalTargetFollowsTheMirroredSide)
{
    for (bool mirror : {false, true})
    {
        ClipMuscleInput input;
        input.m_Time = input.m_PreviousTime = 0.25f;
        input.m_TargetTime = 0.5f;
        input.m_TargetIndex = 2;
        input.m_Mirror = mirror;
        Evaluate(input);
        // Root (0.5, 1, 0) composed with the chosen foot, seen from the motion transform at the
        // root, then mirrored with the pose.
        EXPECT_NEAR(mirror ? 0.4f : 0.3f, out.m_TargetX.t.x, 1e-5f) << mirror;
    }
}

// A root target is the root taken to its heading and adjusted as the motion transform is, against
// the same start: with the height from the feet that is the start lowered to its lower foot (a
// quarter below it here), so a target at the time being played lies on the motion transform.
TEST_F(ClipMuscleEvaluationTest, ARootTargetIsAdjustedAgainstTheStartTheMotionIs)
{
    constant->m_LeftFootStartX.t.y = -0.25f;
    for (bool heightFromFeet : {false, true})
        for (int index : {0, 1})
        {
            constant->m_HeightFromFeet = heightFromFeet;
            ClipMuscleInput input;
            input.m_PreviousTime = 0.25f;
            input.m_Time = input.m_TargetTime = 0.5f;
            input.m_TargetIndex = index;
            Evaluate(input);
            EXPECT_NEAR(0.0f, out.m_TargetX.t.x, 1e-6f) << heightFromFeet << " " << index;
            EXPECT_NEAR(0.0f, out.m_TargetX.t.y, 1e-6f) << heightFromFeet << " " << index;
            EXPECT_NEAR(1.0f, out.m_TargetX.q.w, 1e-6f) << heightFromFeet << " " << index;
        }
}

// A foot's turning speed is the angle it turned through over the step, for every angle (the
// half angle's arc tangent taken exactly, as the other rotation vectors of the feet are).
TEST(MotionOutputFootSpeedTest, AFootTurningSpeedIsItsAngleOverTheStep)
{
    for (float angle : {0.25f, 1.5f, 2.5f})
    {
        MotionOutput out;
        out.m_DeltaTime = 0.5f;
        human::HumanPose pose;
        pose.m_GoalArray[1].m_X.q = float4(0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle));
        MotionOutputSetFootSpeeds(out, math::trsX(), pose);
        EXPECT_NEAR(0.0f, out.m_LeftFootSpeedQ, 1e-6f) << angle;
        EXPECT_NEAR(angle / 0.5f, out.m_RightFootSpeedQ, 2e-5f) << angle;
        EXPECT_NEAR(0.0f, out.m_RightFootSpeedT, 1e-6f) << angle;
    }
}
