#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventReceiver.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationWrapTime.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// Records the time of every event it receives and runs the test's hook (a script receiver's
// side effects) after recording it.
class RecordingReceiver final : public AnimationEventReceiver
{
public:
    void FireAnimationEvent(AnimationEvent& event, AnimationState& state) override
    {
        fired.push_back(event.time);
        if (onEvent)
            onEvent(event, state);
    }

    std::vector<float> fired;
    std::function<void(AnimationEvent&, AnimationState&)> onEvent;
};

ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterTestObjectClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// A clip over (0, 1) (one float curve keyed at both ends) with events at the given times, and a
// state of it, stopped at time 0 of a clock that starts at 0.
class AnimationStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
        clip = CreateObjectFromCode<AnimationClip>();
        AnimationClip::FloatCurve record;
        record.curve.AddKey(KeyframeTpl<float>(0.0f, 0.0f));
        record.curve.AddKey(KeyframeTpl<float>(1.0f, 1.0f));
        clip->GetFloatCurves().push_back(record);
        clip->ClipWasModified();
    }
    void TearDown() override
    {
        state.reset();
        AnimationClip::SetDidModifyClipCallback(nullptr);
        m_Model.reset();
    }

    void SetEvents(const std::vector<float>& times)
    {
        std::vector<AnimationEvent> events;
        for (float t : times)
        {
            AnimationEvent event;
            event.time = t;
            events.push_back(event);
        }
        clip->SetRuntimeEvents(events);
    }
    AnimationState& MakeState(int wrapMode, bool isClone = false)
    {
        state = std::make_unique<AnimationState>();
        state->Init("walk", clip, 0.0, wrapMode, isClone);
        state->SetEnabled(true);
        state->SetWeight(1.0f);
        return *state;
    }
    // Advances the state to each clock time in turn; true when any advance stopped it.
    bool AdvanceTo(const std::vector<double>& clock)
    {
        bool stopped = false;
        for (double now : clock)
            stopped |= state->UpdateAnimationState(now, receiver);
        return stopped;
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
    AnimationClip* clip = nullptr;
    std::unique_ptr<AnimationState> state;
    RecordingReceiver receiver;
};

// Range (1, 3) unless a case names one; a range of no length has nothing to repeat, so loop and
// ping-pong clamp it (where they made NaN).
TEST(AnimationWrapTimeTest, EachModeMapsTimesOutsideTheRange)
{
    struct Case
    {
        int mode;
        float time;
        float wrapped;
        std::pair<float, float> range{1.0f, 3.0f};
    };
    const std::pair<float, float> none(0.5f, 0.5f);
    const Case cases[] = {
        {kWrapModeDefault, 2.5f, 2.5f}, {kWrapModeDefault, 3.0f, 3.0f}, {kWrapModeDefault, 0.5f, 0.5f},
        {kWrapModeOnce, 3.5f, 3.0f}, {kWrapModeOnce, 0.5f, 1.0f}, {kWrapModeOnce, 1.0f, 1.0f},
        {kWrapModeClampForever, 7.0f, 3.0f}, {kWrapModeClampForever, -7.0f, 1.0f},
        {kWrapModeLoop, 3.0f, 1.0f},  // the stop is the next cycle's start
        {kWrapModeLoop, 3.5f, 1.5f}, {kWrapModeLoop, 0.5f, 2.5f}, {kWrapModeLoop, 7.25f, 1.25f},
        {kWrapModePingPong, 3.5f, 2.5f}, {kWrapModePingPong, 5.5f, 1.5f}, {kWrapModePingPong, 0.5f, 1.5f},
        {kWrapModePingPong, 3.0f, 3.0f}, {kWrapModePingPong, 2.0f, 2.0f},
        {3, 9.0f, 9.0f},  // unknown: unchanged
        {kWrapModeLoop, 2.0f, 0.5f, none}, {kWrapModeLoop, -2.0f, 0.5f, none},
        {kWrapModePingPong, 2.0f, 0.5f, none}, {kWrapModePingPong, 0.5f, 0.5f, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " time " << c.time << " range (" << c.range.first << ", " << c.range.second << ")");
        EXPECT_FLOAT_EQ(c.wrapped, WrapTime(c.time, c.range, c.mode));
    }
}

TEST(AnimationWrapTimeTest, PingPongCyclesCountDownFromMinusOneBeforeTheStart)
{
    const std::pair<float, float> range(0.0f, 2.0f);
    const std::pair<double, int> cases[] = {{0.0, 0}, {1.9, 0}, {2.0, 1}, {3.9, 1}, {4.0, 2}, {-0.1, -1}, {-1.9, -1}, {-2.1, -2}};
    for (const auto& [time, cycle] : cases)
    {
        SCOPED_TRACE(time);
        EXPECT_EQ(cycle, PingPongCycle(time, range));
    }
}

// Default and once stop at the range's end in the playing direction; the others never stop.
TEST_F(AnimationStateTest, TheStopTimeFollowsTheWrapModeAndTheSpeedsSign)
{
    struct Case
    {
        int mode;
        float speed;
        float stopTime;
    };
    const Case cases[] = {
        {kWrapModeDefault, 1.0f, 1.0f}, {kWrapModeDefault, -1.0f, 0.0f}, {kWrapModeOnce, 2.0f, 1.0f}, {kWrapModeOnce, -0.5f, 0.0f},
        {kWrapModeLoop, 1.0f, kInf}, {kWrapModeLoop, -1.0f, -kInf}, {kWrapModePingPong, 0.0f, kInf}, {kWrapModePingPong, -1.0f, -kInf},
        {kWrapModeClampForever, 1.0f, kInf}, {kWrapModeClampForever, -1.0f, -kInf},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speed);
        AnimationState& s = MakeState(kWrapModeLoop);
        s.SetSpeed(c.speed);
        s.SetWrapMode(c.mode);
        EXPECT_EQ(c.stopTime, s.GetStopTime());
        s.SetWrapMode(kWrapModeLoop);
        s.SetWrapMode(c.mode);  // and again after the speed was set: the stop is recomputed alike
        EXPECT_EQ(c.stopTime, s.GetStopTime());
    }
}

// What each wrap mode does over a few advances of a clip (0, 1) with events at both ends and in
// the middle: the events fired in order, where the playhead ends and whether the state stopped.
TEST_F(AnimationStateTest, EachWrapModeAdvancesAndFiresItsEvents)
{
    struct Case
    {
        const char* name;
        int mode;
        float speed;
        std::vector<double> clock;
        std::vector<float> fired;
        double time;
        float wrapped;
        bool stopped;
    };
    const Case cases[] = {
        {"default runs on unwrapped", kWrapModeDefault, 1.0f, {0.6}, {0.0f, 0.5f}, 0.6, 0.6f, false},
        {"loop within the cycle", kWrapModeLoop, 1.0f, {0.3, 0.6}, {0.0f, 0.5f}, 0.6, 0.6f, false},
        {"loop crossing fires both ends once", kWrapModeLoop, 1.0f, {0.6, 1.2, 1.4}, {0.0f, 0.5f, 1.0f, 0.0f}, 1.4, 0.4f, false},
        {"loop skips whole cycles", kWrapModeLoop, 1.0f, {0.2, 2.7}, {0.0f, 0.5f, 1.0f, 0.0f, 0.5f}, 2.7, 0.7f, false},
        {"loop backward past the start", kWrapModeLoop, -1.0f, {0.3, 0.6}, {0.0f, 1.0f, 0.5f}, -0.6, 0.4f, false},
        {"ping-pong bounces without repeats", kWrapModePingPong, 1.0f, {0.6, 1.4, 2.2, 2.6}, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f}, 2.6, 0.6f, false},
        {"clamp forever holds the end", kWrapModeClampForever, 1.0f, {0.6, 1.5, 3.0}, {0.0f, 0.5f, 1.0f}, 3.0, 1.0f, false},
        // Fade-out length 0: stopped in the update that passes the stop time, rewound.
        {"once stops rewound at the end", kWrapModeOnce, 1.0f, {0.6, 1.5}, {0.0f, 0.5f, 1.0f}, 0.0, 0.0f, true},
        {"default stops rewound at the end", kWrapModeDefault, 1.0f, {1.25}, {0.0f, 0.5f, 1.0f}, 0.0, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetEvents({0.0f, 0.5f, 1.0f});
        receiver.fired.clear();
        AnimationState& s = MakeState(c.mode);
        s.SetSpeed(c.speed);
        const bool stopped = AdvanceTo(c.clock);
        EXPECT_EQ(c.fired, receiver.fired);
        EXPECT_NEAR(c.time, s.GetTime(), 1e-6);
        EXPECT_NEAR(c.wrapped, s.GetWrappedTime(), 1e-6);
        EXPECT_EQ(c.stopped, stopped);
        EXPECT_EQ(!c.stopped, s.GetEnabled());
    }
}

TEST_F(AnimationStateTest, AStateStoppedByItsEndKeepsTheEndAsItsStoppedTime)
{
    AnimationState& s = MakeState(kWrapModeOnce);
    ASSERT_TRUE(AdvanceTo({1.5}));
    EXPECT_EQ(0.0f, s.GetWeight());
    EXPECT_EQ(1.0f, s.GetStoppedTime());
    // Sampled once more at the time where it stopped, just above the sampling threshold.
    s.SetupUnstoppedState();
    EXPECT_EQ(1.0f, s.GetWrappedTime());
    EXPECT_GT(s.GetWeight(), 0.0001f);
    EXPECT_TRUE(s.GetEnabled());
    s.CleanupUnstoppedState();
    EXPECT_EQ(0.0f, s.GetWrappedTime());
    EXPECT_EQ(0.0f, s.GetWeight());
    EXPECT_FALSE(s.GetEnabled());
}

TEST_F(AnimationStateTest, AnUnknownWrapModeRunsOnUnwrappedFiresNothingAndSaysSoEveryUpdate)
{
    SetEvents({0.0f, 0.5f});
    AnimationState& s = MakeState(3);
    ScopedLogCapture log;
    AdvanceTo({0.25, 0.75});
    EXPECT_TRUE(receiver.fired.empty());
    EXPECT_FLOAT_EQ(0.75f, s.GetWrappedTime());
    ASSERT_EQ(2u, log.Lines().size());
    EXPECT_NE(std::string::npos, log.Lines()[1].find("Unknown wrapMode"));
}

// A receiver sets the speed to 0 at the event at 0.5: the state pauses there; a speed set later
// resumes after it (forward) or before it (backward) without firing it again.
TEST_F(AnimationStateTest, SpeedZeroPausesAtTheEventAndResumesPastIt)
{
    struct Case
    {
        float resumeSpeed;
        std::vector<double> clock;
        std::vector<float> firedAfterResume;
    };
    const Case cases[] = {
        {1.0f, {1.0, 1.4, 1.5}, {1.0f, 0.0f}},
        {-1.0f, {1.0, 1.4, 1.6}, {0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resumeSpeed);
        SetEvents({0.0f, 0.5f, 1.0f});
        AnimationState& s = MakeState(kWrapModeLoop);
        receiver.fired.clear();
        receiver.onEvent = [](AnimationEvent& event, AnimationState& firing) {
            if (event.time == 0.5f)
                firing.SetSpeed(0.0f);
        };
        AdvanceTo({0.6, 0.8});
        EXPECT_EQ((std::vector<float>{0.0f, 0.5f}), receiver.fired);
        EXPECT_EQ(AnimationState::kEventIndexPausedAtEvent, s.GetEventIndexState());
        EXPECT_FLOAT_EQ(0.5f, s.GetWrappedTime());  // moved back to the event, and held there
        EXPECT_NEAR(0.5, s.GetTime(), 1e-6);

        receiver.onEvent = nullptr;
        receiver.fired.clear();
        s.SetSpeed(c.resumeSpeed);
        AdvanceTo(c.clock);
        EXPECT_EQ(c.firedAfterResume, receiver.fired);
    }
}

// A pause at the event at 0.5 while a ping-pong state runs back through its odd cycle: the
// unwrapped time goes to where that cycle passes 0.5 (1.5), so the playhead does not jump when
// it resumes; resuming with a positive speed goes on backward through the clip, past 0.5.
TEST_F(AnimationStateTest, APingPongPausedInItsBackwardCycleResumesWhereItPaused)
{
    SetEvents({0.0f, 0.5f, 1.0f});
    AnimationState& s = MakeState(kWrapModePingPong);
    receiver.onEvent = [](AnimationEvent& event, AnimationState& firing) {
        if (event.time == 0.5f && firing.GetTime() > 1.0)
            firing.SetSpeed(0.0f);
    };
    AdvanceTo({0.6, 1.2, 1.6});
    EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 1.0f, 0.5f}), receiver.fired);
    EXPECT_EQ(AnimationState::kEventIndexPausedAtEvent, s.GetEventIndexState());
    EXPECT_NEAR(1.5, s.GetTime(), 1e-6);
    EXPECT_FLOAT_EQ(0.5f, s.GetWrappedTime());

    receiver.onEvent = nullptr;
    receiver.fired.clear();
    s.SetSpeed(1.0f);
    AdvanceTo({1.8});
    EXPECT_NEAR(0.3f, s.GetWrappedTime(), 1e-5);
    EXPECT_TRUE(receiver.fired.empty());
    AdvanceTo({2.2});
    EXPECT_EQ((std::vector<float>{0.0f}), receiver.fired);
    EXPECT_NEAR(0.1f, s.GetWrappedTime(), 1e-5);
}

// A receiver reversing the speed at 0.5: the playhead moves to the event and plays back from
// its neighbour, so the event before fires again on the way back and 0.5 does not.
TEST_F(AnimationStateTest, AReceiverReversingTheSpeedPlaysBackFromTheEvent)
{
    const int modes[] = {kWrapModeLoop, kWrapModeDefault, kWrapModeClampForever};
    for (int mode : modes)
    {
        SCOPED_TRACE(mode);
        SetEvents({0.2f, 0.5f, 0.8f});
        AnimationState& s = MakeState(mode);
        receiver.fired.clear();
        receiver.onEvent = [](AnimationEvent& event, AnimationState& firing) {
            if (event.time == 0.5f && firing.GetSpeed() > 0.0f)
                firing.SetSpeed(-1.0f);
        };
        AdvanceTo({0.7});
        EXPECT_NEAR(0.5, s.GetTime(), 1e-6);
        EXPECT_FLOAT_EQ(0.5f, s.GetWrappedTime());
        AdvanceTo({0.9, 1.1});
        EXPECT_EQ((std::vector<float>{0.2f, 0.5f, 0.2f}), receiver.fired);
        EXPECT_NEAR(0.1, s.GetTime(), 1e-6);
    }
}

// Setting the time searches the next event afresh: one exactly at the new time fires forward.
TEST_F(AnimationStateTest, SetTimeSearchesTheNextEventFromTheNewTime)
{
    SetEvents({0.2f, 0.5f, 0.8f});
    AnimationState& s = MakeState(kWrapModeLoop);
    AdvanceTo({0.1});
    receiver.fired.clear();
    s.SetTime(0.5f);
    EXPECT_EQ(AnimationState::kEventIndexRecompute, s.GetEventIndexState());
    AdvanceTo({0.2});
    EXPECT_EQ((std::vector<float>{0.5f}), receiver.fired);
    EXPECT_FLOAT_EQ(0.6f, s.GetWrappedTime());
}

// A time set past every event finds none ahead: nothing behind the playhead fires until the
// loop wraps, whatever index the state held before.
TEST_F(AnimationStateTest, NoEventAheadFiresNothingUntilTheLoopWraps)
{
    SetEvents({0.2f, 0.5f});
    AnimationState& s = MakeState(kWrapModeLoop);
    AdvanceTo({0.1});  // the index now names the event at 0.2
    s.SetTime(0.6f);
    AdvanceTo({0.2});
    EXPECT_TRUE(receiver.fired.empty());
    EXPECT_EQ(AnimationState::kEventIndexNoneAhead, s.GetEventIndexState());
    AdvanceTo({0.4, 0.8});
    EXPECT_EQ((std::vector<float>{0.2f}), receiver.fired);
}

// A receiver that destroys the clip or empties its events ends the walk; the state goes on
// advancing without events.
TEST_F(AnimationStateTest, AReceiverDestroyingTheClipOrItsEventsEndsTheWalk)
{
    SetEvents({0.1f, 0.2f, 0.3f});
    AnimationState& s = MakeState(kWrapModeLoop);
    receiver.onEvent = [this](AnimationEvent&, AnimationState&) { clip->SetRuntimeEvents({}); };
    AdvanceTo({0.5});
    EXPECT_EQ((std::vector<float>{0.1f}), receiver.fired);
    EXPECT_FALSE(s.ClipHasEvents());

    SetEvents({0.1f, 0.2f, 0.3f});
    s.SetTime(0.0f);
    receiver.fired.clear();
    receiver.onEvent = [this](AnimationEvent&, AnimationState&) {
        DestroySingleObject(clip);
        clip = nullptr;
    };
    AdvanceTo({1.0, 1.5});
    EXPECT_EQ((std::vector<float>{0.1f}), receiver.fired);
    EXPECT_EQ(nullptr, s.GetClip());
    EXPECT_NEAR(1.0, s.GetTime(), 1e-6);
}

// A clip whose only content is an event at 0 has the range (0, 0): a looping or ping-pong state
// of it holds 0, fires the event once and never fills its times with NaN.
TEST_F(AnimationStateTest, ARepeatingStateOfAClipWithoutLengthHoldsItsStartAndFiresOnce)
{
    const int modes[] = {kWrapModeLoop, kWrapModePingPong};
    for (int mode : modes)
    {
        SCOPED_TRACE(mode);
        clip->ClearCurves();
        SetEvents({0.0f});
        ASSERT_EQ(0.0f, clip->GetLength());
        receiver.fired.clear();
        AnimationState& s = MakeState(mode);
        AdvanceTo({0.25, 0.5, 1.75});
        EXPECT_EQ((std::vector<float>{0.0f}), receiver.fired);
        EXPECT_EQ(0.0f, s.GetWrappedTime());
        EXPECT_NEAR(1.75, s.GetTime(), 1e-6);
        EXPECT_TRUE(s.GetEnabled());
    }
}

// Made anew without a clip, a state leaves the list of the clip it played: that clip's changes
// no longer reach it.
TEST_F(AnimationStateTest, AStateMadeAnewWithoutAClipNoLongerHearsOfItsOldClip)
{
    AnimationState& s = MakeState(kWrapModeLoop);
    ASSERT_EQ(1u, clip->GetStateListeners().size_slow());
    s.Init("", nullptr, 0.0, kWrapModeLoop, true);
    EXPECT_EQ(0u, clip->GetStateListeners().size_slow());
    s.ClearDirtyMask();
    SetEvents({2.5f});
    EXPECT_EQ(0, s.GetDirtyMask());
    EXPECT_EQ(1.0f, s.GetLength());
    EXPECT_EQ("walk", s.GetName());
}

TEST_F(AnimationStateTest, AChangedClipRefreshesRangeAndEventsButNotTheStopTime)
{
    AnimationState& s = MakeState(kWrapModeOnce);
    s.ClearDirtyMask();
    EXPECT_FALSE(s.ClipHasEvents());
    SetEvents({2.5f});
    EXPECT_TRUE(s.ClipHasEvents());
    EXPECT_EQ(2.5f, s.GetLength());
    EXPECT_EQ(1.0f, s.GetStopTime());
    EXPECT_EQ(AnimationState::kCurvesDirty, s.GetDirtyMask());
    s.SetLayer(2);
    EXPECT_EQ(AnimationState::kCurvesDirty | AnimationState::kLayersDirty, s.GetDirtyMask());
}

// Weight fades: (start weight, target, length) then the weight after each weight update of the
// given dt, and whether the fade is still running at the end.
TEST_F(AnimationStateTest, WeightFadesMoveAtTheirRateAndSnapToTheTarget)
{
    struct Case
    {
        const char* name;
        float weight, target, length;
        std::vector<float> steps;
        std::vector<float> weights;
        bool fading;
    };
    const Case cases[] = {
        {"fade in over 0.5", 0.0f, 1.0f, 0.5f, {0.25f, 0.25f, 0.25f}, {0.5f, 1.0f, 1.0f}, false},
        {"fade out over 2", 1.0f, 0.0f, 2.0f, {1.0f, 1.5f}, {0.5f, 0.0f}, false},
        {"length 0.001 completes at once", 0.0f, 1.0f, 0.001f, {0.01f}, {1.0f}, false},
        {"length 0 completes at once", 1.0f, 0.25f, 0.0f, {0.01f}, {0.25f}, false},
        {"already at the target", 1.0f, 1.0f, 3.0f, {0.01f}, {1.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationState& s = MakeState(kWrapModeLoop);
        s.SetWeight(c.weight);
        s.SetWeightTarget(c.target, c.length, false);
        std::vector<float> weights;
        for (float dt : c.steps)
        {
            EXPECT_FALSE(s.UpdateBlendingWeight(dt, false));
            weights.push_back(s.GetWeight());
        }
        ASSERT_EQ(c.weights.size(), weights.size());
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(c.weights[i], weights[i], 1e-5) << "step " << i;
        EXPECT_EQ(c.fading, s.IsFading());
    }
}

TEST_F(AnimationStateTest, ARepeatedFadeTowardTheSameTargetKeepsTheFasterRate)
{
    const std::pair<float, float> orders[] = {{0.1f, 1.0f}, {1.0f, 0.1f}};
    for (const auto& [first, second] : orders)
    {
        SCOPED_TRACE(testing::Message() << first << " then " << second);
        AnimationState& s = MakeState(kWrapModeLoop);
        s.SetWeight(0.0f);
        s.SetWeightTarget(1.0f, first, false);
        s.SetWeightTarget(1.0f, second, false);
        s.UpdateBlendingWeight(0.05f, false);
        EXPECT_NEAR(0.5f, s.GetWeight(), 1e-5);
    }
}

// A fade that stops when faded stops and rewinds the state, keeping the time it stopped at.
TEST_F(AnimationStateTest, AFadeThatStopsWhenFadedStopsAndRewinds)
{
    AnimationState& s = MakeState(kWrapModeLoop);
    AdvanceTo({0.4});
    s.SetWeightTarget(0.0f, 0.5f, true);
    EXPECT_FALSE(AdvanceTo({0.6}));
    EXPECT_NEAR(0.6f, s.GetWeight(), 1e-5);
    EXPECT_TRUE(AdvanceTo({1.1}));
    EXPECT_FALSE(s.GetEnabled());
    EXPECT_EQ(0.0, s.GetTime());
    EXPECT_NEAR(0.1f, s.GetStoppedTime(), 1e-5);  // 1.1 wrapped into the loop
}

// The automatic fade-out of a non-looping state: it begins within the fade-out length of the
// stop time (moving first by the overshoot, then by the full dt) and stops the state when done.
// Speed does not change how long it takes.
TEST_F(AnimationStateTest, ANonLoopingStateFadesOutBeforeItsStopTime)
{
    AnimationState& s = MakeState(kWrapModeOnce);
    s.SetupFadeout(0.3f);
    EXPECT_FALSE(AdvanceTo({0.6}));
    EXPECT_EQ(1.0f, s.GetWeight());
    EXPECT_FALSE(AdvanceTo({0.75}));
    EXPECT_NEAR(1.0f - (0.05f + 0.15f) / 0.3f, s.GetWeight(), 1e-4);
    EXPECT_TRUE(s.IsFading());
    EXPECT_TRUE(AdvanceTo({0.95}));
    EXPECT_FALSE(s.GetEnabled());
    EXPECT_EQ(0.0f, s.GetWeight());
}

// Stop disables and rewinds; an enabled queued clone is marked for destruction, a disabled one
// is not. Weight and fade-out length stay.
TEST_F(AnimationStateTest, StopRewindsAndMarksOnlyAnEnabledAutoCleanupState)
{
    const std::pair<bool, bool> cases[] = {{true, true}, {false, false}};
    for (const auto& [enabled, marked] : cases)
    {
        SCOPED_TRACE(enabled);
        AnimationState& s = MakeState(kWrapModeLoop, true);
        s.SetAutoCleanup(true);
        s.SetEnabled(enabled);
        s.SetupFadeout(0.2f);
        s.SetTime(0.4f);
        s.Stop();
        EXPECT_EQ(marked, s.NeedsCleanup());
        EXPECT_FALSE(s.GetEnabled());
        EXPECT_EQ(0.0, s.GetTime());
        EXPECT_EQ(0.0f, s.GetWrappedTime());
        EXPECT_EQ(1.0f, s.GetWeight());
        EXPECT_TRUE(s.IsClone());
    }
}

TEST_F(AnimationStateTest, ClonesShareTheirSourcesCurvesAndOnlyTheSourceFreesThem)
{
    AnimationState& source = MakeState(kWrapModeLoop);
    source.AllocateCurves(3);
    ASSERT_NE(nullptr, source.GetCurves());
    EXPECT_EQ(nullptr, source.GetCurves()[2]);
    AnimationState clone;
    clone.Init("walk - Queued Clone", clip, 0.0, kWrapModeLoop, true);
    clone.SetClonedCurves(source);
    EXPECT_EQ(source.GetCurves(), clone.GetCurves());
    EXPECT_FALSE(clone.OwnsCurves());
    clone.CleanupCurves();
    EXPECT_EQ(nullptr, clone.GetCurves());
    EXPECT_NE(nullptr, source.GetCurves());
}

TEST_F(AnimationStateTest, ADestroyedClipLeavesItsStatesAdvancingWithoutEvents)
{
    SetEvents({0.5f});
    AnimationState& s = MakeState(kWrapModeLoop);
    DestroySingleObject(clip);
    clip = nullptr;
    EXPECT_EQ(nullptr, s.GetClip());
    EXPECT_FALSE(s.ClipHasEvents());
    AdvanceTo({0.75});
    EXPECT_TRUE(receiver.fired.empty());
    EXPECT_NEAR(0.75, s.GetTime(), 1e-6);
    // A clone made from it keeps the old range and an empty name.
    AnimationState clone;
    clone.Init("walk - Queued Clone", nullptr, 0.0, kWrapModeLoop, true);
    EXPECT_EQ("", clone.GetName());
}

// Mixing transforms over root -> a -> a1 -> a2 and root -> b: which transforms a state with the
// given entries animates.
TEST_F(AnimationStateTest, MixingTransformsLimitTheStateToTheirTransformsAndMaybeTheirDescendants)
{
    Derud::GameObject::InitializeMessageHandlers();
    auto make = [](const char* name, Transform* parent) -> Transform& {
        Transform& transform = *static_cast<Transform*>(CreateGameObject(name, "Transform", nullptr).QueryComponentTransform());
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform.SetParent(parent));
        }
        return transform;
    };
    Transform& root = make("root", nullptr);
    Transform& a = make("a", &root);
    Transform& a1 = make("a1", &a);
    Transform& a2 = make("a2", &a1);
    Transform& b = make("b", &root);
    Transform* all[] = {&root, &a, &a1, &a2, &b};

    struct Case
    {
        const char* name;
        std::vector<std::pair<Transform*, bool>> entries;
        std::vector<bool> mixes;  // root, a, a1, a2, b
    };
    const Case cases[] = {
        {"none: everything", {}, {true, true, true, true, true}},
        {"a recursive", {{&a, true}}, {false, true, true, true, false}},
        {"a alone", {{&a, false}}, {false, true, false, false, false}},
        {"a1 recursive and b alone", {{&a1, true}, {&b, false}}, {false, false, true, true, true}},
        {"a added twice keeps the first", {{&a, false}, {&a, true}}, {false, true, false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationState& s = MakeState(kWrapModeLoop);
        s.ClearDirtyMask();
        for (const auto& [transform, recursive] : c.entries)
            s.AddMixingTransform(*transform, recursive);
        EXPECT_EQ(c.entries.empty() ? 0 : AnimationState::kCurvesDirty, s.GetDirtyMask());
        for (size_t i = 0; i < c.mixes.size(); ++i)
            EXPECT_EQ(c.mixes[i], s.ShouldMixTransform(*all[i])) << all[i]->GetName();
    }
}

TEST_F(AnimationStateTest, RemovingAMixingTransformThatWasNotAddedSaysSoAndStillRebinds)
{
    Derud::GameObject::InitializeMessageHandlers();
    Transform& a = *static_cast<Transform*>(CreateGameObject("Hips", "Transform", nullptr).QueryComponentTransform());
    AnimationState& s = MakeState(kWrapModeLoop);
    s.AddMixingTransform(a, true);
    s.RemoveMixingTransform(a);
    s.ClearDirtyMask();
    ScopedLogCapture log;
    s.RemoveMixingTransform(a);
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_NE(std::string::npos, log.Lines()[0].find("RemoveMixingTransform couldn't find transform 'Hips' in a list of mixing transforms. You can only remove transforms that have been added through AddMixingTransform"));
    EXPECT_EQ(AnimationState::kCurvesDirty, s.GetDirtyMask());
    EXPECT_TRUE(s.ShouldMixTransform(a));
}
}
