#include "Runtime/Animation/Tests/AnimatorTestSupport.h"

using namespace animatortest;

namespace
{
// A puppet whose body walks along x from 0 to 10 over a looping second.
class AnimatorRecorderTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        root = &NewObject("Puppet");
        body = &TransformOf(NewObject("Body", &TransformOf(*root), false));
        AnimationClip& walk = PositionClip("Walk", "Body", {{0.0f, 0.0f}, {1.0f, 10.0f}});
        animator = &AnimatorOf(*root);
        animator->SetRuntimeAnimatorController(MakeController("Walk", {}, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}}, {&walk}));
        ASSERT_TRUE(animator->Prepare());
    }

    float BodyX() const { return body->GetLocalPosition().x; }

    // Four frames a quarter second apart: x 0, 2.5, 5 and 7.5 at recorded times 0 to 0.75.
    void RecordFourFrames()
    {
        animator->StartRecording(0);
        animator->UpdateWithDelta(0.0f);
        for (int i = 0; i < 3; ++i)
            animator->UpdateWithDelta(0.25f);
        animator->StopRecording();
    }

    Derud::GameObject* root = nullptr;
    Transform* body = nullptr;
    Animator* animator = nullptr;
};
}

// Playing back puts the state machine in the frame at or before the playback time and evaluates
// it on by what lies between the two (past the last frame the walk goes on from there), holds
// that pose however far the animator is updated, and after playback the walk goes on from the
// last time played, 0 s.
TEST_F(AnimatorRecorderTest, PlayingBackPosesTheRecordedFrames)
{
    EXPECT_EQ(-1.0f, animator->GetRecorderStartTime());
    EXPECT_EQ(-1.0f, animator->GetRecorderStopTime());
    RecordFourFrames();
    EXPECT_EQ(0.0f, animator->GetRecorderStartTime());
    EXPECT_FLOAT_EQ(0.75f, animator->GetRecorderStopTime());
    EXPECT_NEAR(7.5f, BodyX(), 1e-5f);
    EXPECT_EQ(-1.0f, animator->GetPlaybackTime());

    animator->StartPlayback();
    EXPECT_EQ(Animator::kRecorderPlayback, animator->GetRecorderMode());
    struct Case
    {
        float time;
        float x;
    };
    const Case cases[] = {{0.3f, 3.0f}, {0.5f, 5.0f}, {0.74f, 7.4f}, {1.5f, 5.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        animator->SetPlaybackTime(c.time);
        EXPECT_EQ(c.time, animator->GetPlaybackTime());
        animator->UpdateWithDelta(0.0f);
        EXPECT_NEAR(c.x, BodyX(), 1e-4f) << c.time;
        animator->UpdateWithDelta(0.5f);
        EXPECT_NEAR(c.x, BodyX(), 1e-4f) << c.time << " after an update";
    }
    animator->StopPlayback();
    EXPECT_EQ(Animator::kRecorderOff, animator->GetRecorderMode());
    EXPECT_EQ(-1.0f, animator->GetPlaybackTime());
    animator->UpdateWithDelta(0.1f);
    EXPECT_NEAR(1.0f, BodyX(), 1e-4f);
}

// With root motion the root's place in the world is recorded and played back with the pose.
TEST_F(AnimatorRecorderTest, PlayingBackPutsTheRootWhereItWasRecorded)
{
    AnimationClip& glide = WalkingClip(PositionClip("Glide", "", {{0.0f, 0.0f}, {1.0f, 4.0f}}));
    animator->SetRuntimeAnimatorController(MakeController("Glide", {}, {TestLayer{"Base Layer", {{"Glide", 0}}, {}}}, {&glide}));
    animator->SetApplyRootMotion(true);
    ASSERT_TRUE(animator->Prepare());
    Transform& puppet = TransformOf(*root);
    animator->StartRecording(2);
    animator->UpdateWithDelta(0.0f);
    animator->UpdateWithDelta(0.25f);
    animator->UpdateWithDelta(0.25f);
    animator->StopRecording();
    EXPECT_NEAR(2.0f, puppet.GetPosition().x, 1e-5f);
    animator->UpdateWithDelta(0.25f);
    EXPECT_NEAR(3.0f, puppet.GetPosition().x, 1e-5f);
    // A ring of two keeps the last two frames: 0.25 s (x 1) and 0.5 s (x 2).
    EXPECT_FLOAT_EQ(0.25f, animator->GetRecorderStartTime());
    animator->StartPlayback();
    animator->SetPlaybackTime(0.3f);
    animator->UpdateWithDelta(0.25f);
    EXPECT_NEAR(1.0f, puppet.GetPosition().x, 1e-5f);
    animator->SetPlaybackTime(0.6f);
    animator->UpdateWithDelta(0.25f);
    EXPECT_NEAR(2.0f, puppet.GetPosition().x, 1e-5f);
}

// Recording with a negative speed replays: each update moves back through the frames by the
// speed's share of its step, and records nothing new.
TEST_F(AnimatorRecorderTest, ABackwardSpeedWhileRecordingReplaysTheRecording)
{
    animator->StartRecording(0);
    animator->UpdateWithDelta(0.0f);
    for (int i = 0; i < 3; ++i)
        animator->UpdateWithDelta(0.25f);
    animator->SetSpeed(-1.0f);
    EXPECT_EQ(-1.0f, animator->GetSpeed());
    animator->UpdateWithDelta(0.25f);
    EXPECT_NEAR(5.0f, BodyX(), 1e-5f);
    animator->UpdateWithDelta(0.25f);
    EXPECT_NEAR(2.5f, BodyX(), 1e-5f);
    EXPECT_FLOAT_EQ(0.75f, animator->GetRecorderStopTime());
    // Forward again, the walk goes on from the frame replayed last: 0.25 s + 0.125 s.
    animator->SetSpeed(1.0f);
    animator->UpdateWithDelta(0.125f);
    EXPECT_NEAR(3.75f, BodyX(), 1e-4f);
    animator->StopRecording();
}

// What each mode refuses, and the speed a backward mode leaves behind.
TEST_F(AnimatorRecorderTest, TheModesRefuseEachOther)
{
    animator->StartPlayback();
    animator->StartRecording(10);
    EXPECT_EQ(Animator::kRecorderPlayback, animator->GetRecorderMode());
    // Nothing recorded: playing back poses nothing and reports time 0.
    animator->SetPlaybackTime(0.5f);
    EXPECT_EQ(0.0f, animator->GetPlaybackTime());
    animator->SetSpeed(-2.0f);
    EXPECT_EQ(-2.0f, animator->GetSpeed());
    animator->StopPlayback();
    EXPECT_EQ(0.0f, animator->GetSpeed());

    animator->StartRecording(10);
    animator->StartPlayback();
    EXPECT_EQ(Animator::kRecorderRecord, animator->GetRecorderMode());
    animator->SetPlaybackTime(0.5f);   // only in playback
    EXPECT_EQ(-1.0f, animator->GetPlaybackTime());
    animator->StopRecording();
    animator->SetSpeed(-1.0f);
    EXPECT_EQ(0.0f, animator->GetSpeed());

    // Without evaluation data there is nothing to record.
    Derud::GameObject& lone = NewObject("Lone");
    AnimatorOf(lone).StartRecording(10);
    EXPECT_EQ(Animator::kRecorderOff, AnimatorOf(lone).GetRecorderMode());
}
