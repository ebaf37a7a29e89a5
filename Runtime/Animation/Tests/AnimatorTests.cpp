/*
 * Plays small clips through an Animator stepped by hand and checks the pose, state and parameters
 * that result. Most tests share a button with two states whose clips give its child "Face"
 * different x positions, so a single number tells which clip plays and how far it has run.
 * Controllers, triggers and jumps are set first and take effect in the following UpdateWithDelta,
 * often one of zero length. Other tests build the generic bindings directly, or check an animator
 * without a controller, override controllers and clips that lack compiled data.
 */
#include <cmath>
#include <limits>

#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Logging/ScopedLogCapture.h"

using namespace animatortest;

namespace
{
class AnimatorButtonTest : public AnimatorTest
{
protected:
    // The base set-up must run first, since it creates the object model these objects live in.
    // "Face" is a child of the root because the clips address it by that path. Normal holds x at 1
    // for a second; Pressed runs from 2 to 3 in half a second, so x = 2 + t / 0.5.
    void SetUp() override
    {
        AnimatorTest::SetUp();
        root = &NewObject("Button");
        face = &NewObject("Face", &TransformOf(*root), false);
        normal = &PositionClip("Normal", "Face", {{0.0f, 1.0f}, {1.0f, 1.0f}});
        pressed = &PositionClip("Pressed", "Face", {{0.0f, 2.0f}, {0.5f, 3.0f}});
        animator = &AnimatorOf(*root);
        animator->SetRuntimeAnimatorController(ButtonController(*normal, *pressed));
    }

    // Reads the transform itself, so a test sees what the animator wrote to the scene and not a
    // value kept inside it.
    float FaceX() { return TransformOf(*face).GetLocalPosition().x; }
    // A failed query is reported here but doesn't stop the test; the caller then gets the zeroed
    // info.
    AnimatorStateInfo Current()
    {
        AnimatorStateInfo info{};
        EXPECT_TRUE(animator->GetAnimatorStateInfo(0, kCurrentState, info));
        return info;
    }

    // Plain pointers into the object model: the fixture deletes none of them, and they end with
    // the model in TearDown.
    Derud::GameObject* root = nullptr;
    Derud::GameObject* face = nullptr;
    AnimationClip* normal = nullptr;
    AnimationClip* pressed = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorButtonTest, UpdateByHandPlaysTheDefaultStateAndATriggerTakesItsTransition)
{
    ASSERT_TRUE(animator->Prepare());
    animator->UpdateWithDelta(0.0f);
    EXPECT_FLOAT_EQ(1.0f, FaceX());
    EXPECT_EQ((int)Hash("Normal"), Current().nameHash);

    EXPECT_EQ(kParameterMatchesType, animator->SetTrigger((int)Hash("Pressed")));
    // The button's fade is 0, so this step completes the transition. Its quarter second isn't
    // spent in Pressed, which stands at time 0 and x 2 afterwards.
    animator->UpdateWithDelta(0.25f);
    EXPECT_EQ((int)Hash("Pressed"), Current().nameHash);
    EXPECT_FLOAT_EQ(2.0f, FaceX()) << "the state a transition enters starts at its beginning";
    bool stillSet = true;
    EXPECT_EQ(kParameterMatchesType, animator->GetBool((int)Hash("Pressed"), stillSet));
    EXPECT_FALSE(stillSet) << "a consumed trigger falls at the end of the update";
    // A quarter of a second into a clip of half a second: normalized time 0.5 and x = 2 + 0.5.
    animator->UpdateWithDelta(0.25f);
    EXPECT_NEAR(2.5f, FaceX(), 1e-4f);
    EXPECT_NEAR(0.5f, Current().normalizedTime, 1e-4f);
    EXPECT_FLOAT_EQ(0.5f, Current().length);
}

// The Pressed state has no transition on the trigger: set again while there, it waits.
TEST_F(AnimatorButtonTest, AnUnconsumedTriggerStaysSetAcrossUpdates)
{
    animator->UpdateWithDelta(0.0f);
    animator->SetTrigger((int)Hash("Pressed"));
    animator->UpdateWithDelta(0.1f);
    // The first trigger was used up on entering Pressed. The two steps that follow reach only 0.2
    // s of 0.5 s, so the state isn't left on exit time and the trigger has nothing to consume it.
    animator->SetTrigger((int)Hash("Pressed"));
    animator->UpdateWithDelta(0.1f);
    animator->UpdateWithDelta(0.1f);
    bool set = false;
    animator->GetBool((int)Hash("Pressed"), set);
    EXPECT_TRUE(set);
    EXPECT_EQ(kParameterMatchesType, animator->ResetTrigger((int)Hash("Pressed")));
    animator->GetBool((int)Hash("Pressed"), set);
    EXPECT_FALSE(set);
}

TEST_F(AnimatorButtonTest, AStateThatEndsLeadsBackOnExitTime)
{
    animator->UpdateWithDelta(0.0f);
    animator->SetTrigger((int)Hash("Pressed"));
    animator->UpdateWithDelta(0.1f);
    // Pressed was entered at time 0 by the step before, so this brings it to 0.45 / 0.5 = 0.9,
    // short of the exit time of 1.
    animator->UpdateWithDelta(0.45f);
    EXPECT_EQ((int)Hash("Pressed"), Current().nameHash);
    // Now 0.55 / 0.5 = 1.1 passes the exit time, and the way back needs no trigger.
    animator->UpdateWithDelta(0.1f);
    EXPECT_EQ((int)Hash("Normal"), Current().nameHash);
    EXPECT_FLOAT_EQ(1.0f, FaceX());
}

TEST_F(AnimatorButtonTest, ParameterRefusalsAnswerTheirBitsSilently)
{
    ScopedLogCapture log;
    struct Case
    {
        const char* what;
        int result;
        int expected;
    };
    // Both start at 7, a value no read may return, so an output left unwritten is noticed.
    float f = 7.0f;
    int i = 7;
    // The calls run while the array is initialized, in the order listed. The last row therefore
    // reads the 3 that the second row stored, and the refused SetFloat on "Count" must not have
    // disturbed it.
    const Case cases[] = {
        {"float on an integer", animator->SetFloat((int)Hash("Count"), 1.0f), kParameterMismatchesType},
        {"integer on an integer", animator->SetInteger((int)Hash("Count"), 3), kParameterMatchesType},
        {"trigger on a float", animator->SetTrigger((int)Hash("Speed")), kParameterMismatchesType},
        {"unknown id", animator->SetFloat((int)Hash("Nothing"), 1.0f), kParameterDoesNotExist},
        {"bool on a trigger", animator->SetBool((int)Hash("Pressed"), true), kParameterMatchesType},
        {"read of an unknown id", animator->GetFloat((int)Hash("Nothing"), f), kParameterDoesNotExist},
        {"read of the integer", animator->GetInteger((int)Hash("Count"), i), kParameterMatchesType},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.result) << c.what;
    EXPECT_EQ(0.0f, f) << "a refused read answers zero";
    EXPECT_EQ(3, i);
    float speed = 0.0f;
    animator->GetFloat((int)Hash("Speed"), speed);
    EXPECT_EQ(1.0f, speed) << "defaults come from the controller";
    // Mismatched types and unknown ids are told by the returned bits alone; a caller that ignores
    // them gets no message.
    EXPECT_TRUE(log.GetLines().empty());
}

TEST_F(AnimatorButtonTest, SetFloatDampMovesPartOfTheWay)
{
    // Speed starts at the controller's default of 1. With a damping time equal to the time step it
    // covers half of the distance: 1 + (3 - 1) / 2 = 2.
    animator->SetFloatDamp((int)Hash("Speed"), 3.0f, 0.1f, 0.1f);
    float value = 0.0f;
    animator->GetFloat((int)Hash("Speed"), value);
    EXPECT_FLOAT_EQ(2.0f, value);
    // Without a damping time there is nothing to smooth, and the value lands on its target at
    // once.
    animator->SetFloatDamp((int)Hash("Speed"), 5.0f, 0.0f, 0.1f);
    animator->GetFloat((int)Hash("Speed"), value);
    EXPECT_FLOAT_EQ(5.0f, value);
}

TEST_F(AnimatorButtonTest, GotoStateWithLayerMinusOneFindsTheLayerOrWarnsTwice)
{
    animator->UpdateWithDelta(0.0f);
    // Layer -1 asks the animator to look for the state in its layers. The jump is only requested
    // here; the zero step that follows carries it out without moving the time past 0.5.
    animator->GotoState(-1, (int)Hash("Pressed"), 0.5f, 0.0f, 0.0f);
    animator->UpdateWithDelta(0.0f);
    EXPECT_EQ((int)Hash("Pressed"), Current().nameHash);
    EXPECT_NEAR(0.5f, Current().normalizedTime, 1e-5f);

    // Capturing starts after the successful jump, so the messages looked for below come from the
    // calls that fail.
    ScopedLogCapture log;
    // The search leaves the layer at -1, which is then reported as an invalid index too, hence two
    // messages for one call.
    animator->GotoState(-1, (int)Hash("Nowhere"), 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(log.Contains("Animator.GotoState: State could not be found"));
    EXPECT_TRUE(log.Contains("Invalid Layer Index '-1'"));
    AnimatorStateInfo info{};
    EXPECT_FALSE(animator->GetAnimatorStateInfo(3, kCurrentState, info));
    EXPECT_TRUE(log.Contains("Invalid Layer Index '3'"));
}

TEST_F(AnimatorButtonTest, MinusInfinityOnTheCurrentStateLeavesItsTime)
{
    const float minusInfinity = -std::numeric_limits<float>::infinity();
    animator->UpdateWithDelta(0.0f);
    // Moves Normal away from its beginning. At time 0 a restart and a kept time would look the
    // same.
    animator->UpdateWithDelta(0.3f);
    const float before = Current().normalizedTime;
    // Minus infinity stands for "no time given": the state already playing keeps its own time, and
    // any other begins at 0.
    animator->GotoState(-1, (int)Hash("Normal"), minusInfinity, 0.0f, 0.0f);
    animator->UpdateWithDelta(0.0f);
    EXPECT_FLOAT_EQ(before, Current().normalizedTime);
    animator->GotoState(-1, (int)Hash("Pressed"), minusInfinity, 0.0f, 0.0f);
    animator->UpdateWithDelta(0.0f);
    EXPECT_EQ((int)Hash("Pressed"), Current().nameHash);
    EXPECT_FLOAT_EQ(0.0f, Current().normalizedTime) << "another state starts from its beginning";
}

TEST_F(AnimatorButtonTest, ADisabledAnimatorStillAdvancesByHand)
{
    // Disabling must not affect steps made by hand; the expected pose is the one an enabled
    // animator reaches.
    animator->SetEnabled(false);
    animator->UpdateWithDelta(0.0f);
    animator->SetTrigger((int)Hash("Pressed"));
    // However long, this step only enters Pressed at time 0. The quarter second after it is what
    // gives x = 2.5.
    animator->UpdateWithDelta(0.5f);
    animator->UpdateWithDelta(0.25f);
    EXPECT_EQ((int)Hash("Pressed"), Current().nameHash);
    EXPECT_NEAR(2.5f, FaceX(), 1e-4f);
}

TEST_F(AnimatorButtonTest, SpeedBelowZeroStopsWithoutARecording)
{
    // A negative speed is stored as 0, not refused, so the previous speed doesn't survive the
    // call.
    animator->SetSpeed(-1.0f);
    EXPECT_EQ(0.0f, animator->GetSpeed());
    animator->SetSpeed(2.0f);
    EXPECT_EQ(2.0f, animator->GetSpeed());
    animator->UpdateWithDelta(0.0f);
    animator->SetTrigger((int)Hash("Pressed"));
    animator->UpdateWithDelta(0.125f);
    // At speed 2 an eighth of a second counts as a quarter: 0.25 / 0.5 puts x at 2.5. The step
    // before was spent on the transition.
    animator->UpdateWithDelta(0.125f);
    EXPECT_NEAR(2.5f, FaceX(), 1e-4f) << "the state machines step by speed times delta";
}

TEST_F(AnimatorButtonTest, LayersAndNamesAnswerFromTheController)
{
    EXPECT_EQ(1, animator->GetLayerCount());
    EXPECT_EQ("Base Layer", animator->GetLayerName(0));
    EXPECT_EQ(0, animator->GetLayerIndex("Base Layer"));
    EXPECT_EQ(-1, animator->GetLayerIndex("Other"));
    EXPECT_EQ(1.0f, animator->GetLayerWeight(0));
    EXPECT_TRUE(animator->HasState(0, (int)Hash("Pressed")));
    EXPECT_FALSE(animator->HasState(0, (int)Hash("Other")));
    EXPECT_EQ("Normal", animator->ResolveHash((int)Hash("Normal")));
    std::vector<AnimatorClipInfo> clips;
    // The clip list describes what is playing, so the animator is stepped into its default state
    // before it is asked.
    animator->UpdateWithDelta(0.0f);
    EXPECT_TRUE(animator->GetAnimatorClipInfo(0, true, clips));
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(normal->GetInstanceID(), clips[0].clipInstanceID);
    EXPECT_FLOAT_EQ(1.0f, clips[0].weight);
}

TEST_F(AnimatorButtonTest, ACrossFadeBlendsBothStates)
{
    // The same button with a fade of 0.5 replaces the fixture's, whose transition is over within
    // one step and never shows a blend.
    animator->SetRuntimeAnimatorController(ButtonController(*normal, *pressed, 0.5f));
    animator->UpdateWithDelta(0.0f);
    animator->SetTrigger((int)Hash("Pressed"));
    // Starts the transition without advancing it, so the next step is the first to move both the
    // fade and the Pressed clip.
    animator->UpdateWithDelta(0.0f);
    animator->UpdateWithDelta(0.125f);
    EXPECT_TRUE(animator->IsInTransition(0));
    AnimatorTransitionInfo transition{};
    ASSERT_TRUE(animator->GetAnimatorTransitionInfo(0, transition));
    // The weight is read back rather than assumed, which keeps the test independent of how the
    // fade's length is measured.
    const float w = transition.normalizedTime;
    EXPECT_GT(w, 0.0f);
    EXPECT_LT(w, 1.0f);
    // Normal is constant at 1 and Pressed, an eighth of a second in, is at 2 + 0.125 / 0.5 = 2.25.
    // A weight of 0.25, for example, would give 0.75 + 0.5625 = 1.3125.
    EXPECT_NEAR((1.0f - w) * 1.0f + w * 2.25f, FaceX(), 1e-4f);
}

// Leaves out the button's set-up: the object has an Animator but no controller was ever assigned.
class AnimatorWithoutControllerTest : public AnimatorTest
{
};

TEST_F(AnimatorWithoutControllerTest, AnswersTheNeutralValues)
{
    Animator& animator = AnimatorOf(NewObject("Plain"));
    // The missing graph is answered ahead of any question about the parameter, so known and
    // made-up ids get the same result.
    EXPECT_EQ(kAnimatorHasNoGraph, animator.SetTrigger((int)Hash("Pressed")));
    EXPECT_EQ(kAnimatorHasNoGraph, animator.SetFloat(1, 1.0f));
    EXPECT_EQ(0, animator.GetLayerCount());
    EXPECT_EQ(-1.0f, animator.GetLayerWeight(0));
    AnimatorStateInfo info{};
    EXPECT_FALSE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
    // Neither the jump nor the step has anything to act on; the test asks that they return and
    // leave the animator usable for the call below.
    animator.GotoState(0, 1, 0.0f, 0.0f, 0.0f);
    animator.UpdateWithDelta(0.5f);
    EXPECT_EQ("", animator.ResolveHash(1));
}

// A plain TEST, since the hash is a static function and needs no object model.
TEST(AnimatorHashTest, NamesHashToTheStandardCrc32)
{
    EXPECT_EQ(0, Animator::ScriptingStringToCRC32(nullptr, 0));
    EXPECT_EQ(0, Animator::ScriptingStringToCRC32("", 0));
    // This is the published check value of CRC-32 for these nine digits. It doesn't fit a signed
    // int as a positive number, hence the cast to the type the function returns.
    EXPECT_EQ((int)0xCBF43926u, Animator::ScriptingStringToCRC32("123456789", 9));
}
}

namespace
{
// One clip turns "Arm" by a quaternion, another by euler angles: both feed one rotation value.
TEST_F(AnimatorTest, AQuaternionAndAnEulerRotationOfOnePathAreOneValue)
{
    Derud::GameObject& root = NewObject("Puppet");
    NewObject("Arm", &TransformOf(root), false);
    AnimationClip& quaternion = *CreateObjectFromCode<AnimationClip>();
    AnimationClip::QuaternionCurve turn;
    turn.path = "Arm";
    // The identity rotation, so a sample taken from this clip can't be mistaken for the quarter
    // turn of the other.
    turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    quaternion.GetRotationCurves().push_back(turn);
    quaternion.ClipWasModified();
    AnimationClip& euler = *CreateObjectFromCode<AnimationClip>();
    AnimationClip::Vector3Curve angles;
    angles.path = "Arm";
    angles.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 90.0f, 0.0f)));
    euler.GetEulerCurves().push_back(angles);
    euler.ClipWasModified();

    AnimatorGenericBindings bindings;
    // The order of the list gives each clip its index: 0 is the quaternion clip and 1 the euler
    // clip.
    bindings.Build({&StoreClip(quaternion), &StoreClip(euler)}, TransformOf(root));
    ASSERT_EQ(1u, bindings.GetTransformCount());
    EXPECT_EQ((uint32_t)kAnimatorBindRotation, bindings.GetTransform(0).kind);
    // Asking for the euler kind must lead to the slot registered as a rotation. Otherwise the two
    // clips would write to separate values and could not be blended.
    EXPECT_EQ(0, bindings.FindTransformSlot(AnimatorPathHash("Arm"), kAnimatorBindEuler));
    AnimatorValueBuffer sampled;
    sampled.Reset(bindings.GetSlotCount());
    // Samples the euler clip, whose angles have to arrive in the shared slot as a quaternion.
    bindings.SampleClip(1, 0.0f, sampled);
    // The slot holds x, y, z, w. A turn of 90 degrees about y has y = sin 45 and w = cos 45, both
    // the square root of 0.5.
    const float* q = sampled.Slot(0);
    EXPECT_NEAR(std::sqrt(0.5f), q[1], 1e-5f) << "90 degrees about y";
    EXPECT_NEAR(std::sqrt(0.5f), q[3], 1e-5f);
}

// A weight below 1 leaves the rest to the default: 0.25 of a clip at 4 over a default of 0.
TEST_F(AnimatorTest, WhatTheWeightsLeaveUncoveredTakesTheDefault)
{
    Derud::GameObject& root = NewObject("Puppet");
    NewObject("Face", &TransformOf(root), false);
    AnimationClip& clip = PositionClip("Far", "Face", {{0.0f, 4.0f}, {1.0f, 4.0f}});
    AnimatorGenericBindings bindings;
    bindings.Build({&StoreClip(clip)}, TransformOf(root));
    AnimatorValueBuffer sampled, blended;
    sampled.Reset(bindings.GetSlotCount());
    blended.Reset(bindings.GetSlotCount());
    bindings.SampleClip(0, 0.5f, sampled);
    {
        // The blend works on the buffer by reference, so it is ended and goes out of scope before
        // Finish turns that buffer into values.
        AnimatorGenericBindings::ValueBlend blend(bindings, blended);
        blend.Add(sampled, 0.25f);
        blend.End(false);
    }
    std::vector<float> values;
    bindings.Finish(blended, values);
    // Position x is 0.25 * 4 + 0.75 * 0 = 1. Dividing by the sum of the weights instead would give
    // 4.
    EXPECT_FLOAT_EQ(1.0f, values[0]);
}

TEST_F(AnimatorTest, AnOverrideControllerWithoutBaseIsRefused)
{
    Animator& animator = AnimatorOf(NewObject("Puppet"));
    AnimatorOverrideController* over = CreateObjectFromCode<AnimatorOverrideController>();
    over->SetName("Lonely");
    ScopedLogCapture log;
    animator.SetRuntimeAnimatorController(over);
    // The refused controller isn't kept, so the animator is left with none rather than with an
    // override that has nothing to play.
    EXPECT_EQ(nullptr, animator.GetRuntimeAnimatorController());
    EXPECT_TRUE(log.Contains("Could not set Runtime Animator Controller. The controller Lonely is an AnimatorOverrideController "
                             "with no AnimatorController to override."));
}
}

namespace
{
// An override controller plays its base's states with its own clips; a change of its clips
// reaches the animator playing it.
TEST_F(AnimatorButtonTest, AnOverrideControllerPlaysTheBaseWithItsClips)
{
    AnimatorController* base = ButtonController(*normal, *pressed);
    AnimationClip& glow = PositionClip("Glow", "Face", {{0.0f, 9.0f}, {1.0f, 9.0f}});
    AnimationClip& dim = PositionClip("Dim", "Face", {{0.0f, -9.0f}, {1.0f, -9.0f}});
    AnimatorOverrideController* over = CreateObjectFromCode<AnimatorOverrideController>();
    // The base comes before the clips: SetClip names the clip it replaces, and that is one of the
    // base's.
    ASSERT_TRUE(over->SetAnimatorController(PPtr<RuntimeAnimatorController>(base)));
    // Only Normal's clip is replaced. The first argument is the base's original clip, the second
    // the one to play for it.
    over->SetClip(PPtr<AnimationClip>(normal), PPtr<AnimationClip>(&StoreClip(glow)));
    over->AwakeFromLoad(kDefaultAwakeFromLoad);
    animator->SetRuntimeAnimatorController(over);
    animator->UpdateWithDelta(0.0f);
    EXPECT_EQ((int)Hash("Normal"), Current().nameHash);
    EXPECT_FLOAT_EQ(9.0f, FaceX()) << "the base's state with the override's clip";

    // The original clip remains the key, although "Glow" is playing in its place. The controller
    // isn't assigned to the animator again; the next step has to pick up the change by itself.
    over->SetClip(PPtr<AnimationClip>(normal), PPtr<AnimationClip>(&StoreClip(dim)));
    animator->UpdateWithDelta(0.0f);
    EXPECT_FLOAT_EQ(-9.0f, FaceX()) << "the change rebuilt the animator's data";
}

// An override controller given another base rebuilds its players over that base: the animator
// plays the new base's states with the new base's clips, not the bindings of the old one.
TEST_F(AnimatorButtonTest, AnOverrideGivenAnotherBasePlaysThatBasesStates)
{
    AnimatorController* first = ButtonController(*normal, *pressed);
    AnimationClip& shine = PositionClip("Shine", "Face", {{0.0f, 7.0f}, {1.0f, 7.0f}});
    AnimationClip& fade = PositionClip("Fade", "Face", {{0.0f, -3.0f}, {1.0f, -3.0f}});
    // The states are listed in the opposite order to the clips: the default state "Fading" uses
    // clip 1. Pairing states and clips by position would show 7 instead of -3.
    AnimatorController* second =
        MakeController("Glowing", {}, {{"Base Layer", {{"Fading", 1}, {"Shining", 0}}, {}}}, {&shine, &fade});
    AnimatorOverrideController* over = CreateObjectFromCode<AnimatorOverrideController>();
    ASSERT_TRUE(over->SetAnimatorController(PPtr<RuntimeAnimatorController>(first)));
    over->AwakeFromLoad(kDefaultAwakeFromLoad);
    animator->SetRuntimeAnimatorController(over);
    animator->UpdateWithDelta(0.0f);
    ASSERT_EQ((int)Hash("Normal"), Current().nameHash);

    // The base is exchanged while the animator holds the override, so the data built for the first
    // base has to be given up.
    ASSERT_TRUE(over->SetAnimatorController(PPtr<RuntimeAnimatorController>(second)));
    ASSERT_TRUE(animator->Prepare());
    animator->UpdateWithDelta(0.0f);
    EXPECT_EQ((int)Hash("Fading"), Current().nameHash);
    EXPECT_FLOAT_EQ(-3.0f, FaceX()) << "the new base's default state with its own clip";
    // The override lists its clips in the order of its present base, where "Fade" is second.
    EXPECT_EQ(fade.GetInstanceID(), over->GetAnimationClips()[1].GetInstanceID());
}

// An override of the controller an animator plays goes on from the state and time it was in:
// half way into "Pressed" (x 2 to 3 over 0.5 s), the override's clip for it (x 12 to 13) shows
// at its half way, 12.5, and an eighth of a second later at 12.75. An override of another
// base starts over from the default state.
TEST_F(AnimatorButtonTest, AnOverrideOfThePlayedControllerGoesOnFromItsState)
{
    // Taken from the animator on purpose: going on from the current state depends on this being
    // the very controller that is playing, not an equal one.
    AnimatorController* base = static_cast<AnimatorController*>(animator->GetRuntimeAnimatorController());
    AnimationClip& glow = PositionClip("PressedGlow", "Face", {{0.0f, 12.0f}, {0.5f, 13.0f}});
    AnimatorOverrideController* over = CreateObjectFromCode<AnimatorOverrideController>();
    ASSERT_TRUE(over->SetAnimatorController(PPtr<RuntimeAnimatorController>(base)));
    over->SetClip(PPtr<AnimationClip>(pressed), PPtr<AnimationClip>(&StoreClip(glow, false)));
    over->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(animator->Prepare());
    animator->UpdateWithDelta(0.0f);
    animator->SetTrigger((int)Hash("Pressed"));
    // The first step enters Pressed at 0 and the second brings it to 0.25 s, half way.
    animator->UpdateWithDelta(0.25f);
    animator->UpdateWithDelta(0.25f);
    ASSERT_EQ((int)Hash("Pressed"), Current().nameHash);
    ASSERT_NEAR(2.5f, FaceX(), 1e-4f);

    animator->SetRuntimeAnimatorController(over);
    EXPECT_EQ(over, animator->GetRuntimeAnimatorController());
    // A zero step applies the new clip without moving the time, so what was carried over can be
    // read exactly.
    animator->UpdateWithDelta(0.0f);
    EXPECT_EQ((int)Hash("Pressed"), Current().nameHash);
    EXPECT_NEAR(0.5f, Current().normalizedTime, 1e-4f);
    EXPECT_NEAR(12.5f, FaceX(), 1e-4f);
    // From 0.25 s to 0.375 s of 0.5 s is three quarters of the way, so x = 12 + 0.75.
    animator->UpdateWithDelta(0.125f);
    EXPECT_NEAR(12.75f, FaceX(), 1e-4f);

    AnimatorOverrideController* other = CreateObjectFromCode<AnimatorOverrideController>();
    // ButtonController makes a new object. Though its states have the same names, it counts as
    // another base, and the time in Pressed is dropped.
    ASSERT_TRUE(other->SetAnimatorController(PPtr<RuntimeAnimatorController>(ButtonController(*normal, glow))));
    other->AwakeFromLoad(kDefaultAwakeFromLoad);
    animator->SetRuntimeAnimatorController(other);
    animator->UpdateWithDelta(0.0f);
    EXPECT_EQ((int)Hash("Normal"), Current().nameHash);
    EXPECT_FLOAT_EQ(1.0f, FaceX());
}
}

namespace
{
// The widget toolkit plays a state from its end and steps the animator backward by hand.
TEST_F(AnimatorButtonTest, NegativeStepsPlayAStateBackward)
{
    animator->UpdateWithDelta(0.0f);
    // Time 1 is the clip's end and also the exit time of the way back to Normal. The zero step
    // below must show the last pose without taking that transition.
    animator->GotoState(0, (int)Hash("Pressed"), 1.0f, 0.0f, 0.0f);
    animator->UpdateWithDelta(0.0f);
    EXPECT_EQ((int)Hash("Pressed"), Current().nameHash);
    EXPECT_FLOAT_EQ(3.0f, FaceX());
    // From 0.5 s back to 0.25 s, which is normalized time 0.5.
    animator->UpdateWithDelta(-0.25f);
    EXPECT_NEAR(0.5f, Current().normalizedTime, 1e-4f);
    EXPECT_NEAR(2.5f, FaceX(), 1e-4f);
    // This goes a quarter of a second past the beginning. The pose stops at the first key, x = 2,
    // instead of wrapping round to the end.
    animator->UpdateWithDelta(-0.5f);
    EXPECT_EQ((int)Hash("Pressed"), Current().nameHash) << "running backward passes no exit time";
    EXPECT_FLOAT_EQ(2.0f, FaceX()) << "a state that does not loop holds its first pose";
}
}

namespace
{
// A clip is compiled into its muscle clip only when the player's data is made: a clip that has
// none (made by a script, or whose curves changed since) plays nothing, whether a state or a
// script's graph plays it. Its target stays where it stood, and the same clip compiled moves it.
TEST_F(AnimatorTest, AClipWithoutAMuscleClipLeavesItsTargetsAsTheyStood)
{
    // The four cases cross two questions: whether the clip has compiled data, and whether a
    // controller's state or a playable set directly plays it.
    struct Case
    {
        const char* what;
        bool stored;
        bool scriptGraph;
    } cases[] = {
        {"a state's clip of records", false, false},
        {"a script graph's clip of records", false, true},
        {"a state's stored clip", true, false},
        {"a script graph's stored clip", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Derud::GameObject& root = NewObject("Puppet");
        Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
        // The clip would put x at 2 after half a second and y at 0, so this start differs from the
        // animated pose in both.
        TransformOf(face).SetLocalPosition(Vector3f(3.0f, 1.0f, 0.0f));
        Animator& animator = AnimatorOf(root);
        AnimationClip& slide = PositionClip("Slide", "Face", {{0.0f, 0.0f}, {1.0f, 4.0f}});
        AnimationClipPlayable* played = nullptr;
        if (c.scriptGraph)
        {
            // A clip used without a controller has to be stored here; in the other branch
            // MakeController leaves it with its compiled data.
            if (c.stored)
                StoreClip(slide);
            // The test creates this playable and has to destroy it, which it does at the end of
            // the loop.
            played = DERUD_NEW(AnimationClipPlayable, kMemDirector)(&slide);
            animator.SetPlayable(played);
        }
        else
        {
            // Loaded as the player loads it, the controller hears of its clips' changes.
            AnimatorController* controller = MakeController("Slider", {}, {TestLayer{"Base Layer", {{"Slide", 0}}, {}}}, {&slide});
            controller->AwakeFromLoad(kDefaultAwakeFromLoad);
            animator.SetRuntimeAnimatorController(controller);
            // Marking the clip as changed drops its compiled data. It comes after the controller
            // is assigned, so the animator already plays the clip when that happens.
            if (!c.stored)
                slide.ClipWasModified();
        }
        // Confirms the case was set up as named; without it a stored clip that lost its data would
        // be blamed on the animator.
        ASSERT_EQ(c.stored, slide.GetRuntimeAsset() != nullptr);
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.5f);
        const Vector3f position = TransformOf(face).GetLocalPosition();
        if (c.stored)
            EXPECT_NEAR(2.0f, position.x, 1e-4f) << "the stored clip moves the face";
        else
            EXPECT_EQ(Vector3f(3.0f, 1.0f, 0.0f), position) << "nothing moved the face";
        if (played != nullptr)
        {
            // The animator lets go of the playable before it is destroyed, so it isn't left
            // pointing at freed memory.
            animator.SetPlayable(nullptr);
            DestroyAnimationPlayableRecursive(played);
        }
        // Removes this case's hierarchy, so that the next one starts with a "Puppet" and "Face" of
        // its own.
        DestroyObjectHighLevel(&root);
    }
}
}
