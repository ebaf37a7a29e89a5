#include <cmath>

#include "Runtime/Animation/AnimatorLoopBlend.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Tests/MuscleClipTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"

using namespace animatortest;

namespace
{
Quaternionf AboutZ(float degrees)
{
    const float half = degrees * 0.5f * 3.14159265f / 180.0f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}

class AnimatorLoopBlendTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        root = &NewObject("Puppet");
        body = &TransformOf(NewObject("Body", &TransformOf(*root), false));
    }

    // Over one second the body goes 0, 3, 1 along x (keys at 0, 0.5 and 1) and turns about z
    // from 0 to 90 degrees by the half second, where it stays.
    AnimationClip& SwayClip()
    {
        AnimationClip& clip = PositionClip("Sway", "Body", {{0.0f, 0.0f}, {0.5f, 3.0f}, {1.0f, 1.0f}});
        AnimationClip::QuaternionCurve turn;
        turn.path = "Body";
        turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, AboutZ(0.0f)));
        turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.5f, AboutZ(90.0f)));
        turn.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, AboutZ(90.0f)));
        clip.GetRotationCurves().push_back(turn);
        clip.ClipWasModified();
        return clip;
    }

    // A muscle clip of the clip's one-second range, with its loop settings.
    static void GiveLoopingMuscleClip(AnimationClip& clip, bool loopTime, bool loopBlend)
    {
        dizozud::animation::ClipMuscleConstant* muscle = StoredMuscleClip(clip);
        ASSERT_NE(nullptr, muscle);
        muscle->m_LoopTime = loopTime;
        muscle->m_LoopBlend = loopBlend;
    }

    Derud::GameObject* root = nullptr;
    Transform* body = nullptr;
};
}

// At t = 0.5 of the loop each value gains half the step from its end back to its start: x is
// 3 + 0.5 * (0 - 1) = 2.5; the turn, whose step back is d = conj(q90) * q0 (-90 degrees about
// z), takes normalize(0.5 d.xyz, d.w), a turn of 2 atan(0.5) = 53.13 degrees back: 36.87
// degrees remain. One and a half seconds in, the loop is at the same point. Without the blend
// flag, or on a clip that does not loop, the clip plays as keyed: 3 and 90 degrees; the state's
// own loop flag changes nothing.
TEST_F(AnimatorLoopBlendTest, ALoopBlendingClipMeetsItsStartAtTheEndOfItsLoop)
{
    struct Case
    {
        const char* what;
        bool loopBlend;
        bool clipLoops;
        bool stateLoops;
        float seconds;
        float x;
        float degrees;
    };
    const Case cases[] = {
        {"blending, half way", true, true, true, 0.5f, 2.5f, 36.8699f},
        {"blending, half way through the second loop", true, true, true, 1.5f, 2.5f, 36.8699f},
        {"blending, at the start", true, true, true, 0.0f, 0.0f, 0.0f},
        {"not blending", false, true, true, 0.5f, 3.0f, 90.0f},
        {"blending on a state that plays once", true, true, false, 0.5f, 2.5f, 36.8699f},
        {"a clip that plays once on a looping state", true, false, true, 0.5f, 3.0f, 90.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip& sway = SwayClip();
        GiveLoopingMuscleClip(sway, c.clipLoops, c.loopBlend);
        EXPECT_EQ(c.loopBlend && c.clipLoops, ClipBlendsItsLoop(sway));
        Animator& animator = AnimatorOf(*root);
        animator.SetRuntimeAnimatorController(nullptr);
        animator.SetRuntimeAnimatorController(
            MakeController("Sway", {}, {TestLayer{"Base Layer", {{"Sway", 0, c.stateLoops}}, {}}}, {&sway}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        if (c.seconds > 0.0f)
            animator.UpdateWithDelta(c.seconds);
        EXPECT_NEAR(c.x, body->GetLocalPosition().x, 1e-4f);
        const Quaternionf q = body->GetLocalRotation();
        EXPECT_NEAR(0.0f, q.x, 1e-5f);
        EXPECT_NEAR(0.0f, q.y, 1e-5f);
        EXPECT_NEAR(c.degrees, 2.0f * std::atan2(q.z, q.w) * 180.0f / 3.14159265f, 1e-3f);
    }
}

// The clip's loop settings alone decide: loop time without loop blend, or loop blend on a clip
// that does not loop, bend nothing; neither does a clip without a muscle clip.
TEST_F(AnimatorLoopBlendTest, OnlyAClipThatLoopsAndBlendsItsLoopIsBent)
{
    AnimationClip& plain = SwayClip();
    EXPECT_FALSE(ClipBlendsItsLoop(plain));
    const bool settings[][3] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& s : settings)
    {
        AnimationClip& clip = SwayClip();
        GiveLoopingMuscleClip(clip, s[0], s[1]);
        EXPECT_EQ(s[2], ClipBlendsItsLoop(clip)) << s[0] << s[1];
    }
}

// An additive layer of a loop-blending clip adds its bent change: over the base's x of 10 (a
// still clip), the sway's change from its start at 0.5 s, 3 - 0, bent by 0.5 * (0 - 1), adds 2.5.
TEST_F(AnimatorLoopBlendTest, AnAdditiveLayerAddsTheBentChange)
{
    AnimationClip& still = PositionClip("Still", "Body", {{0.0f, 10.0f}, {1.0f, 10.0f}});
    AnimationClip& sway = SwayClip();
    GiveLoopingMuscleClip(sway, true, true);
    TestLayer base{"Base Layer", {{"Still", 0}}, {}};
    TestLayer additive{"Sway", {{"Sway", 1}}, {}, 1.0f, true};
    Animator& animator = AnimatorOf(*root);
    animator.SetRuntimeAnimatorController(MakeController("Layers", {}, {base, additive}, {&still, &sway}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    animator.UpdateWithDelta(0.5f);
    EXPECT_NEAR(12.5f, body->GetLocalPosition().x, 1e-4f);
}

// Each clip of a blend tree wraps or stops by its own loop flag, whichever the state's is: at
// 1.5 s of a one-second state mixing two ramps of x from 0 to 1 half and half, the looping one
// is back at 0.5 while the other holds its end, 1: the body stands at 0.75.
TEST_F(AnimatorLoopBlendTest, EachClipOfABlendTreeLoopsByItsOwnFlag)
{
    for (const bool stateLoops : {true, false})
    {
        SCOPED_TRACE(stateLoops ? "on a looping state" : "on a state that plays once");
        AnimationClip& looping = PositionClip("Looping", "Body", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        AnimationClip& once = PositionClip("Once", "Body", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        GiveLoopingMuscleClip(looping, true, false);
        GiveLoopingMuscleClip(once, false, false);
        TestState blend{"Blend", 0, stateLoops};
        blend.blendParameter = "Mix";
        blend.blendLeaves = {{0, 0.0f}, {1, 1.0f}};
        Animator& animator = AnimatorOf(*root);
        animator.SetRuntimeAnimatorController(nullptr);
        animator.SetRuntimeAnimatorController(
            MakeController("Mixed", {{"Mix", kFloatType, 0.5f}}, {TestLayer{"Base Layer", {blend}, {}}}, {&looping, &once}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(1.5f);
        EXPECT_NEAR(0.75f, body->GetLocalPosition().x, 1e-4f);
    }
}
