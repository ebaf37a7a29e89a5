#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationEventWalk.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/dizozud/statemachine/StateMachine.h"

using namespace animatortest;

namespace
{
// The clips of a state play as the state says: a negative speed plays them from their end to
// their start (wrapping backward when they loop, resting at the start when they do not), a cycle
// offset moves a looping clip on by that share of a loop, and a mirrored state starts its loop
// half a loop on. Values are compared with the clip's own curve at the time the state's
// normalized time gives.
class AnimatorStateDirectionTest : public AnimatorTest
{
protected:
    // Piecewise linear with unequal pieces, so that any other time gives another value.
    AnimationClip& Clip(const char* name, float length, float a, float b, float c)
    {
        return PositionClip(name, "Probe", {{0.0f, a}, {0.25f * length, b}, {length, c}});
    }

    static float CurveAt(AnimationClip& clip, float time) { return clip.GetPositionCurves()[0].curve.Evaluate(time).x; }
};

// Where in its clip a state's normalized time falls, as a share of the clip.
float ShareOfClip(float normalizedTime, bool loop, float speed, float cycleOffset)
{
    float share;
    if (loop)
    {
        const float shifted = normalizedTime + cycleOffset;
        share = shifted - std::floor(shifted);
    }
    else
        share = normalizedTime < 0.0f ? 0.0f : (normalizedTime > 1.0f ? 1.0f : normalizedTime);
    return speed < 0.0f ? 1.0f - share : share;
}

TEST_F(AnimatorStateDirectionTest, AStatePlaysItsClipsInItsDirectionFromItsCycleOffset)
{
    struct Case
    {
        const char* name;
        bool loop;
        float speed;
        float cycleOffset;
        bool mirror;
        // The share of the loop the state's clips start from.
        float expectedOffset;
    };
    const Case cases[] = {
        {"forward, looping", true, 1.0f, 0.0f, false, 0.0f},
        {"backward, looping", true, -1.0f, 0.0f, false, 0.0f},
        {"half speed backward, looping", true, -0.5f, 0.0f, false, 0.0f},
        {"forward, once", false, 1.0f, 0.0f, false, 0.0f},
        {"backward, once", false, -1.0f, 0.0f, false, 0.0f},
        {"half speed backward, once", false, -0.5f, 0.0f, false, 0.0f},
        {"a quarter loop on", true, 1.0f, 0.25f, false, 0.25f},
        {"a quarter loop on, backward", true, -1.0f, 0.25f, false, 0.25f},
        // An offset moves only a loop: a clip that plays once starts at its start.
        {"a quarter loop on, once", false, 1.0f, 0.25f, false, 0.0f},
        // Mirroring changes no generic value; the loop starts half a loop on.
        {"mirrored", true, 1.0f, 0.0f, true, 0.5f},
        {"mirrored, a quarter loop on, backward", true, -1.0f, 0.25f, true, 0.75f},
    };
    // 2.5 loops at speed 1, none landing on a loop's end.
    const float steps[] = {0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.37f, 0.37f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = Clip("Sway", 2.0f, 1.0f, 4.0f, 2.0f);
        Derud::GameObject& root = NewObject("Swayer");
        Derud::GameObject& probe = NewObject("Probe", &TransformOf(root), false);
        TestState state{"Sway", 0, c.loop, c.speed};
        state.mirror = c.mirror;
        state.cycleOffset = c.cycleOffset;
        Animator& animator = AnimatorOf(root);
        animator.SetRuntimeAnimatorController(MakeController("Swayer", {}, {{"Base Layer", {state}, {}}}, {&clip}));
        ASSERT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        EXPECT_NEAR(CurveAt(clip, 2.0f * ShareOfClip(0.0f, c.loop, c.speed, c.expectedOffset)), TransformOf(probe).GetLocalPosition().x, 1e-4f)
            << "where the state starts";
        for (float step : steps)
        {
            animator.UpdateWithDelta(step);
            AnimatorStateInfo info{};
            ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
            const float time = 2.0f * ShareOfClip(info.normalizedTime, c.loop, c.speed, c.expectedOffset);
            SCOPED_TRACE(testing::Message() << "state at " << info.normalizedTime << ", clip at " << time << " s");
            EXPECT_NEAR(CurveAt(clip, time), TransformOf(probe).GetLocalPosition().x, 1e-4f);
        }
        DestroyObjectHighLevel(&root);
    }
}

// A blend tree state of negative speed plays every clip of the tree backward, each through its
// own length.
TEST_F(AnimatorStateDirectionTest, ABlendTreeStatePlayedBackwardPlaysEachOfItsClipsBackward)
{
    const float speeds[] = {-1.0f, -0.5f, 1.0f};
    for (float speed : speeds)
    {
        SCOPED_TRACE(testing::Message() << "state speed " << speed);
        AnimationClip& slow = Clip("Slow", 2.0f, 1.0f, 4.0f, 2.0f);
        AnimationClip& fast = Clip("Fast", 1.0f, -3.0f, 5.0f, 0.0f);
        Derud::GameObject& root = NewObject("Swayer");
        Derud::GameObject& probe = NewObject("Probe", &TransformOf(root), false);
        TestState state{"Blend", 0, true, speed, "Mix", {{0, 0.0f}, {1, 1.0f}}};
        Animator& animator = AnimatorOf(root);
        animator.SetRuntimeAnimatorController(
            MakeController("Swayer", {{"Mix", kFloatType, 0.25f}}, {{"Base Layer", {state}, {}}}, {&slow, &fast}));
        ASSERT_TRUE(animator.Prepare());
        for (int frame = 0; frame < 14; ++frame)
        {
            animator.UpdateWithDelta(0.23f);
            AnimatorStateInfo info{};
            ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, info));
            const float share = ShareOfClip(info.normalizedTime, true, speed, 0.0f);
            SCOPED_TRACE(testing::Message() << "state at " << info.normalizedTime);
            EXPECT_NEAR(0.75f * CurveAt(slow, 2.0f * share) + 0.25f * CurveAt(fast, 1.0f * share), TransformOf(probe).GetLocalPosition().x,
                        1e-4f);
        }
        DestroyObjectHighLevel(&root);
    }
}

// Across a transition from a state played forward to one played backward, each state's clip
// keeps its own direction and the two blend by the transition's progress.
TEST_F(AnimatorStateDirectionTest, ATransitionBlendsAForwardStateIntoABackwardOne)
{
    AnimationClip& clip = Clip("Sway", 2.0f, 1.0f, 4.0f, 2.0f);
    Derud::GameObject& root = NewObject("Swayer");
    Derud::GameObject& probe = NewObject("Probe", &TransformOf(root), false);
    TestLayer layer{"Base Layer", {{"Forward", 0, true, 1.0f}, {"Backward", 0, true, -1.0f}}, {{0, 1, "Turn", kConditionModeIf, 0.5f}}};
    Animator& animator = AnimatorOf(root);
    animator.SetRuntimeAnimatorController(MakeController("Swayer", {{"Turn", kTriggerType}}, {layer}, {&clip}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    animator.UpdateWithDelta(0.6f);
    ASSERT_EQ(kParameterMatchesType, animator.SetTrigger((int)Hash("Turn")));
    bool blended = false;
    bool ended = false;
    for (int frame = 0; frame < 12; ++frame)
    {
        animator.UpdateWithDelta(0.17f);
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        AnimatorStateInfo current{};
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kCurrentState, current));
        const float forward = CurveAt(clip, 2.0f * ShareOfClip(current.normalizedTime, true, 1.0f, 0.0f));
        AnimatorTransitionInfo transition{};
        if (animator.GetAnimatorTransitionInfo(0, transition))
        {
            AnimatorStateInfo next{};
            ASSERT_TRUE(animator.GetAnimatorStateInfo(0, kNextState, next));
            ASSERT_EQ((int)Hash("Backward"), next.nameHash);
            const float w = transition.normalizedTime < 0.0f ? 0.0f : (transition.normalizedTime > 1.0f ? 1.0f : transition.normalizedTime);
            const float backward = CurveAt(clip, 2.0f * ShareOfClip(next.normalizedTime, true, -1.0f, 0.0f));
            EXPECT_NEAR((1.0f - w) * forward + w * backward, TransformOf(probe).GetLocalPosition().x, 1e-4f);
            blended |= w > 0.0f && w < 1.0f;
        }
        else
        {
            // Before the transition the forward state plays alone, after it the backward one.
            ended = blended;
            ASSERT_EQ((int)Hash(ended ? "Backward" : "Forward"), current.nameHash);
            const float expected = ended ? CurveAt(clip, 2.0f * ShareOfClip(current.normalizedTime, true, -1.0f, 0.0f)) : forward;
            EXPECT_NEAR(expected, TransformOf(probe).GetLocalPosition().x, 1e-4f);
        }
    }
    EXPECT_TRUE(blended) << "the transition blended the two";
    EXPECT_TRUE(ended) << "the backward state plays on alone";
    DestroyObjectHighLevel(&root);
}

// The events a state's clip passes are those of the clip times it samples: played backward the
// walk runs down the clip, and a backward state entered at its clip's end fires the event there
// once, whatever the clip's length.
TEST_F(AnimatorStateDirectionTest, AStatePlayedBackwardPassesItsEventsBackward)
{
    using namespace dizozud::statemachine;
    struct Case
    {
        const char* name;
        float direction;
        bool loop;
        float cycleOffset;
        bool entered;
        double previousTime;   // seconds, as the state machine writes them: normalized times times 2
        double time;
        std::vector<float> fired;
    };
    const Case cases[] = {
        {"forward, entered", 1.0f, true, 0.0f, true, 0.0, 0.6, {0.0f, 0.5f}},
        {"backward, entered", -1.0f, true, 0.0f, true, 0.0, 0.6, {2.0f, 1.5f}},
        {"backward, entered without a step", -1.0f, true, 0.0f, true, 0.0, 0.0, {2.0f}},
        {"backward", -1.0f, true, 0.0f, false, 0.6, 1.6, {0.5f}},
        {"backward across the loop", -1.0f, true, 0.0f, false, 1.6, 2.6, {0.0f, 2.0f, 1.5f}},
        {"forward, a quarter loop on", 1.0f, true, 0.25f, false, 0.6, 1.0, {1.5f}},
        {"backward, once, past its end", -1.0f, false, 0.0f, false, 1.6, 2.6, {0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = Clip("Sway", 2.0f, 1.0f, 4.0f, 2.0f);
        for (float time : {0.0f, 0.5f, 1.5f, 2.0f})
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = "Step";
            clip.AddRuntimeEvent(event);
        }
        AnimationClipPlayable* playable = StoredClipPlayable(&StoreClip(clip, c.loop));
        playable->SetDrivenByStateMachine(true);
        playable->Bind(0, 0.0f, 2.0f);
        ClipPlayableState& state = playable->GetState();
        state.speed = c.direction;
        state.loop = c.loop;
        state.cycleOffset = c.cycleOffset;
        state.previousTime = c.previousTime;
        state.time = c.time;
        playable->SetStateMachineMessage(c.entered ? kEnterMessages : kUpdateMessages);
        std::vector<AnimationClipEventInfo> infos;
        playable->PrepareAnimationEvents(1.0f, infos);
        ASSERT_EQ(1u, infos.size());
        const AnimationClipEventInfo& info = infos[0];
        std::vector<float> fired;
        ForEachEventInPlayedRange(clip.GetEvents(), info.previousTime, info.time, info.reverse,
                                  [&](size_t index) { fired.push_back(clip.GetEvents()[index].time); });
        EXPECT_EQ(c.fired, fired) << "from " << info.previousTime << " to " << info.time << (info.reverse ? " backward" : "");
        DestroyAnimationPlayableRecursive(playable);
    }
}

// A looping state that leaves this frame passes its events only until its transition ended, where
// that end falls inside the clip; its range is not opened beyond the step it made.
TEST_F(AnimatorStateDirectionTest, ALeavingLoopingStatePassesItsEventsUntilItsTransitionEnded)
{
    using namespace dizozud::statemachine;
    struct Case
    {
        const char* name;
        float transitionStart;   // normalized
        float transitionDuration;
        bool fixed;
        double previousTime;     // seconds of the 2 s clip
        double time;
        std::vector<float> fired;
    };
    const Case cases[] = {
        {"ended at 1.3 s", 0.4f, 0.25f, false, 0.8, 1.8, {}},
        {"ended at 1.6 s (fixed)", 0.4f, 0.8f, true, 0.8, 1.8, {1.5f}},
        {"the end passes the stop", 0.9f, 0.25f, false, 0.8, 1.8, {1.5f}},
        {"started at the loop's end", 1.0f, 0.1f, false, 0.8, 1.8, {1.5f}},
        {"ended before the step began", 0.1f, 0.1f, false, 0.8, 1.8, {}},
        {"started a fifth before the loop's start, ended at 1.7 s", -0.2f, 0.05f, false, 0.8, 1.8, {1.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = Clip("Sway", 2.0f, 1.0f, 4.0f, 2.0f);
        for (float time : {0.5f, 1.5f})
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = "Step";
            clip.AddRuntimeEvent(event);
        }
        StateMachineMemory memory;
        memory.m_TransitionStartTime = c.transitionStart;
        memory.m_TransitionDuration = c.transitionDuration;
        memory.m_FixedTransition = c.fixed;
        AnimationClipPlayable* playable = StoredClipPlayable(&clip);
        playable->SetDrivenByStateMachine(true);
        playable->Bind(0, 0.0f, 2.0f);
        ClipPlayableState& state = playable->GetState();
        state.loop = true;
        state.previousTime = c.previousTime;
        state.time = c.time;
        state.stateMachineMemory = &memory;
        playable->SetStateMachineMessage(kExitMessages);
        std::vector<AnimationClipEventInfo> infos;
        playable->PrepareAnimationEvents(0.0f, infos);
        ASSERT_EQ(1u, infos.size());
        const AnimationClipEventInfo& info = infos[0];
        std::vector<float> fired;
        ForEachEventInPlayedRange(clip.GetEvents(), info.previousTime, info.time, info.reverse,
                                  [&](size_t index) { fired.push_back(clip.GetEvents()[index].time); });
        EXPECT_EQ(c.fired, fired) << "from " << info.previousTime << " to " << info.time;
        DestroyAnimationPlayableRecursive(playable);
    }
}
}
