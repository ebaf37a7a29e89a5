#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"

namespace animatortest
{
// The ways a clip's time is made to run faster or slower than the frames.
struct ClipSpeedCase
{
    const char* name;
    float animatorSpeed;
    float parameterSpeed;
    float stateSpeed;
    float playableSpeed;   // 0: a controller plays the clip
    float clipSpeed;       // how much faster than the frames the clip's time runs
};

inline const std::vector<ClipSpeedCase>& ClipSpeedCases()
{
    static const std::vector<ClipSpeedCase> cases = {
        {"animator speed 2", 2.0f, 1.0f, 1.0f, 0.0f, 2.0f},
        {"speed parameter 2", 1.0f, 2.0f, 1.0f, 0.0f, 2.0f},
        {"state speed 2", 1.0f, 1.0f, 2.0f, 0.0f, 2.0f},
        {"animator speed 3, state speed 0.5", 3.0f, 1.0f, 0.5f, 0.0f, 1.5f},
        {"speed parameter 0.5", 1.0f, 0.5f, 1.0f, 0.0f, 0.5f},
        {"script playable speed 2", 1.0f, 1.0f, 1.0f, 2.0f, 2.0f},
    };
    return cases;
}

// `animator` plays `clip` looping as `c` asks: in a controller's state, or as a script's clip
// playable, which is returned (null for a controller) to be let go of with StopPlayingAtSpeed.
inline AnimationClipPlayable* PlayAtSpeed(Animator& animator, AnimationClip& clip, const ClipSpeedCase& c)
{
    AnimationClipPlayable* played = nullptr;
    if (c.playableSpeed != 0.0f)
    {
        played = StoredClipPlayable(&clip);
        played->GetState().loop = true;
        played->SetSpeed(c.playableSpeed);
        animator.Play(played, nullptr);
    }
    else
    {
        TestState state{"Walk", 0};
        state.speed = c.stateSpeed;
        state.speedParameter = "Speed";
        animator.SetRuntimeAnimatorController(
            MakeController("Walker", {{"Speed", kFloatType, c.parameterSpeed}}, {{"Base Layer", {state}, {}}}, {&clip}));
    }
    animator.SetSpeed(c.animatorSpeed);
    return played;
}

inline void StopPlayingAtSpeed(Animator& animator, AnimationClipPlayable* played)
{
    if (played == nullptr)
        return;
    animator.Stop();
    animator.SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(played);
}

// Ten frames of 0.1 s (`frame` runs one through the player loop, returning its step): `moved`
// walks by its clip at `clipSpeed`, `plain` (disabled, its clip at speed 1, stepped by hand as
// far as that clip's time runs each frame) shows where it should stand then.
inline void ExpectWalksAsFarAsItsClip(const std::function<float(double)>& frame, Animator& plain, Transform& moved, Transform& reference,
                                      float clipSpeed)
{
    ASSERT_TRUE(plain.Prepare());
    plain.SetEnabled(false);
    // The first frame moves no root, neither's: both start where it left the clip.
    plain.UpdateWithDelta(frame(0.0) * clipSpeed);
    const Vector3f start = moved.GetPosition();
    for (int f = 1; f <= 10; ++f)
    {
        SCOPED_TRACE(f);
        plain.UpdateWithDelta(frame(0.1) * clipSpeed);
        const Vector3f expected = reference.GetPosition();
        const Vector3f actual = moved.GetPosition();
        EXPECT_NEAR(expected.x, actual.x, 1e-4f);
        EXPECT_NEAR(expected.y, actual.y, 1e-4f);
        EXPECT_NEAR(expected.z, actual.z, 1e-4f);
        EXPECT_NEAR(1.0f, std::fabs(Dot(reference.GetRotation(), moved.GetRotation())), 1e-5f);
    }
    EXPECT_GT(Magnitude(moved.GetPosition() - start), 0.2f * clipSpeed) << "it walked";
}
} // namespace animatortest
