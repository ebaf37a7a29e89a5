/*
 * Drives a TimeManager with a hand-moved clock and checks its settings, its frame clock, its
 * fixed-step clock and its stored form. Frame advances the clock, calls Update and returns the
 * delta; RunFixedSteps then calls StepFixedTime until it returns false, which hands the current
 * time back to the frame clock. The first Update after a reset only counts the frame and the
 * second gives a nominal delta, so tests that need ordinary frames call StartRunning first.
 * Expected values are often computed with the same float operations as the clock, because several
 * comparisons are exact or nearly so.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace inputtest;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

class TimeManagerTest : public ObjectModelTest
{
protected:
    // The pointer does not own the manager; the object model scope in the base fixture destroys
    // it. Time() may be used only after this has run.
    void SetUp() override { m_Time = &MakeTimeManager(); }

    TimeManager& Time() { return *m_Time; }

    // One frame `seconds` of real time after the previous one; returns the frame's delta.
    float Frame(double seconds)
    {
        // The clock has to move before Update samples it. The returned delta has been scaled and
        // capped, so it can differ from the argument: Frame(5.0) gives 1/3 under the default
        // settings.
        m_Clock.Advance(seconds);
        Time().Update();
        return Time().GetDeltaTime();
    }

    // Runs the fixed-step loop the way the player loop does; returns the number of steps.
    int RunFixedSteps()
    {
        int steps = 0;
        while (Time().StepFixedTime())
        {
            ++steps;
            // Fixed time may catch up with frame time but must not pass it. While the loop runs,
            // the current time is the fixed time.
            EXPECT_LE(Time().GetFixedTime(), Time().GetDynamicTime());
            EXPECT_TRUE(Time().IsUsingFixedTimeStep());
            EXPECT_EQ(Time().GetFixedTime(), Time().GetCurTime());
            // Turns an endless loop into a failure: after this break the fixed step is still
            // active, so the check below the loop reports it.
            if (steps > 100000)
                break;
        }
        EXPECT_FALSE(Time().IsUsingFixedTimeStep());
        EXPECT_EQ(Time().GetDynamicTime(), Time().GetCurTime());
        return steps;
    }

    // Past the first frame (which only consumes the reset flag) and the first fixed step, and
    // past the nominal frame that follows a reset.
    void StartRunning()
    {
        // Under the default settings the first pair leaves both clocks at 0, since the first fixed
        // step does not advance. The second pair moves each by 0.02.
        Frame(0.0);
        RunFixedSteps();
        Frame(0.02);
        RunFixedSteps();
    }

    TimeManager* m_Time = nullptr;
};
}

TEST_F(TimeManagerTest, StartsWithTheDefaults)
{
    EXPECT_FLOAT_EQ(0.02f, Time().GetFixedDeltaTime());
    EXPECT_EQ(1.0f / 3.0f, Time().GetMaximumDeltaTime());
    EXPECT_EQ(1.0f, Time().GetTimeScale());
    EXPECT_EQ(0, Time().GetFrameCount());
    EXPECT_EQ(0, Time().GetRenderedFrameCount());
    EXPECT_EQ(0, Time().GetCaptureFramerate());
    EXPECT_EQ(-1, Time().GetTargetFrameRate());
    EXPECT_EQ(0.0, Time().GetCurTime());
    // The world plays in the player: one nominal frame of delta before the first update.
    EXPECT_FLOAT_EQ(0.02f, Time().GetDeltaTime());
    EXPECT_FLOAT_EQ(50.0f, Time().GetInvDeltaTime());
    EXPECT_FALSE(Time().IsUsingFixedTimeStep());
    EXPECT_EQ(&Time(), GetTimeManagerPtr());
}

TEST_F(TimeManagerTest, ResetRestoresTheSettingsButNotTheClocks)
{
    Time().SetFixedDeltaTime(0.05f);
    Time().SetMaximumDeltaTime(1.0f);
    Time().SetTimeScale(3.0f);
    // Gets the clock off zero, so that comparing it before and after Reset means something.
    StartRunning();
    const double before = Time().GetCurTime();
    Time().Reset();
    EXPECT_FLOAT_EQ(0.02f, Time().GetFixedDeltaTime());
    EXPECT_EQ(1.0f / 3.0f, Time().GetMaximumDeltaTime());
    EXPECT_EQ(1.0f, Time().GetTimeScale());
    EXPECT_EQ(before, Time().GetCurTime());
}

TEST_F(TimeManagerTest, TimeScaleAcceptsZeroToHundredAndRefusesTheRest)
{
    struct Case
    {
        float scale;
        bool accepted;
    };
    // The limits are inclusive, and -0.0 passes because it compares equal to 0. 100.00001f is
    // stored as roughly 100.0000076, the next float above 100, and so is refused. NaN needs its
    // own case because ordered comparisons with it are false, so a test for "below 0 or above 100"
    // would let it through.
    const Case cases[] = {
        {0.0f, true}, {100.0f, true}, {0.5f, true}, {1e-7f, true}, {100.5f, false}, {-0.1f, false},
        {-0.0f, true}, {kNaN, false}, {kInf, false}, {-kInf, false}, {100.00001f, false},
    };
    for (const Case& c : cases)
    {
        // A known good value goes in first, so a refusal shows as an unchanged 7. The log is
        // cleared afterwards so that it holds only what the call under test writes.
        Time().SetTimeScale(7.0f);
        m_Log.Clear();
        Time().SetTimeScale(c.scale);
        if (c.accepted)
        {
            EXPECT_EQ(c.scale, Time().GetTimeScale()) << c.scale;
            EXPECT_TRUE(m_Log.Lines().empty()) << c.scale;
        }
        else
        {
            EXPECT_EQ(7.0f, Time().GetTimeScale()) << c.scale;
            EXPECT_EQ(1, m_Log.Count(TimeManager::kTimeScaleOutOfRangeMessage)) << c.scale;
        }
    }
}

TEST_F(TimeManagerTest, FixedDeltaTimeIsClampedAndCarriesTheMaximumAlong)
{
    struct Case
    {
        float requested;
        float stored;
    };
    // NaN ends at the lower limit and infinity at the upper one. One manager serves all the cases,
    // so a maximum raised by the 20.0 case stays raised for those after it.
    const Case cases[] = {
        {0.0f, 0.0001f}, {20.0f, 10.0f}, {kNaN, 0.0001f}, {-1.0f, 0.0001f}, {0.00005f, 0.0001f},
        {0.0001f, 0.0001f}, {10.0f, 10.0f}, {kInf, 10.0f}, {0.04f, 0.04f},
    };
    for (const Case& c : cases)
    {
        Time().SetFixedDeltaTime(c.requested);
        EXPECT_EQ(c.stored, Time().GetFixedDeltaTime()) << c.requested;
        // The setter must also refresh the values derived from the step: 0.04 gives a smoothed
        // delta of 0.04 and an inverse of 25.
        EXPECT_EQ(c.stored, Time().GetFixedTimeHolder().m_SmoothDeltaTime) << c.requested;
        EXPECT_EQ(1.0f / c.stored, Time().GetFixedTimeHolder().m_InvDeltaTime) << c.requested;
        EXPECT_GE(Time().GetMaximumDeltaTime(), Time().GetFixedDeltaTime()) << c.requested;
    }
}

TEST_F(TimeManagerTest, FixedStepAboveTheMaximumRaisesTheMaximum)
{
    // The default maximum is 1/3, below the new step, so it is pulled up to 0.5.
    Time().SetFixedDeltaTime(0.5f);
    EXPECT_EQ(0.5f, Time().GetMaximumDeltaTime());
    // Lowering the step again leaves the raised maximum.
    Time().SetFixedDeltaTime(0.02f);
    EXPECT_EQ(0.5f, Time().GetMaximumDeltaTime());
}

TEST_F(TimeManagerTest, MaximumDeltaTimeNeverGoesBelowTheFixedStep)
{
    Time().SetMaximumDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(0.02f, Time().GetMaximumDeltaTime());
    Time().SetMaximumDeltaTime(-5.0f);
    EXPECT_FLOAT_EQ(0.02f, Time().GetMaximumDeltaTime());
    // NaN would switch the cap off: it ends at the fixed step as well.
    Time().SetMaximumDeltaTime(kNaN);
    EXPECT_FLOAT_EQ(0.02f, Time().GetMaximumDeltaTime());
    Time().SetMaximumDeltaTime(0.5f);
    EXPECT_EQ(0.5f, Time().GetMaximumDeltaTime());
}

TEST_F(TimeManagerTest, FirstUpdateAfterResetOnlyCountsTheFrame)
{
    // Moves the clock before the reset, so the 0.25 expected below can only be measured from the
    // reset and not from the start.
    m_Clock.Advance(3.0);
    Time().ResetTime(true);
    // Must be a copy: Update changes the holder in place, and the reference taken afterwards shows
    // the new state.
    const TimeManager::TimeHolder before = Time().GetDynamicTimeHolder();
    m_Clock.Advance(0.25);
    Time().Update();
    const TimeManager::TimeHolder& after = Time().GetDynamicTimeHolder();
    EXPECT_EQ(before.m_CurFrameTime, after.m_CurFrameTime);
    EXPECT_EQ(before.m_LastFrameTime, after.m_LastFrameTime);
    EXPECT_EQ(before.m_DeltaTime, after.m_DeltaTime);
    EXPECT_EQ(before.m_SmoothDeltaTime, after.m_SmoothDeltaTime);
    EXPECT_EQ(1, Time().GetFrameCount());
    EXPECT_EQ(1, Time().GetRenderedFrameCount());
    // Only the two real-time fields moved.
    EXPECT_DOUBLE_EQ(0.25, Time().GetUnscaledTime());
    EXPECT_DOUBLE_EQ(0.25, Time().GetUnscaledDeltaTime());
}

TEST_F(TimeManagerTest, ResetTimeWhenNotPlayingHasNoNominalDelta)
{
    Time().ResetTime(false);
    EXPECT_EQ(0.0f, Time().GetDeltaTime());
    // Without a nominal delta the inverse is 0 too, unlike the 1 reported for a running clock
    // whose delta is too small to invert.
    EXPECT_EQ(0.0f, Time().GetInvDeltaTime());
}

TEST_F(TimeManagerTest, FrameAfterResetIsOneNominalFrameThenRealTime)
{
    Frame(0.5);   // consumes the reset flag
    // Still the first frame after the "pause" that a reset implies: 0.02 × scale, whatever
    // real time says.
    EXPECT_FLOAT_EQ(0.02f, Frame(0.2));
    // The 0.18 s that the nominal frame left out is not made up later; this frame counts only its
    // own 0.016.
    EXPECT_FLOAT_EQ(0.016f, Frame(0.016));
    EXPECT_FLOAT_EQ(0.1f, Frame(0.1));
    // The frame that consumed the reset flag is counted as well.
    EXPECT_EQ(4, Time().GetFrameCount());
}

TEST_F(TimeManagerTest, ScaleOneFollowsRealTimeExactly)
{
    StartRunning();
    const double start = Time().GetCurTime();
    for (int i = 0; i < 1000; ++i)
        Frame(1.0 / 60.0);
    // t = now - zero time, no float rounding accumulating over the frames.
    EXPECT_NEAR(start + 1000.0 / 60.0, Time().GetCurTime(), 1e-9);
    // The delta is a float, hence the looser tolerance than for the double-precision time above.
    EXPECT_NEAR(1.0 / 60.0, Time().GetDeltaTime(), 1e-6);
}

TEST_F(TimeManagerTest, ScaledFramesAdvanceByScaledRealTime)
{
    StartRunning();
    Time().SetTimeScale(2.0f);
    const double before = Time().GetCurTime();
    Frame(0.05);
    // 0.05 s of real time at scale 2 is 0.1 s of game time, and the inverse of that is 10.
    EXPECT_NEAR(before + 0.1, Time().GetCurTime(), 1e-9);
    EXPECT_NEAR(0.1f, Time().GetDeltaTime(), 1e-6);
    EXPECT_NEAR(10.0f, Time().GetInvDeltaTime(), 1e-3);
    // Unscaled time follows real time.
    EXPECT_NEAR(0.05, Time().GetUnscaledDeltaTime(), 1e-12);
}

TEST_F(TimeManagerTest, StallIsCappedAtTheMaximumStepAndBoundsTheFixedSteps)
{
    StartRunning();
    // Ordinary frames first, so that the stall begins with both clocks running and perhaps part of
    // a step left over.
    for (int i = 0; i < 10; ++i)
    {
        Frame(0.016);
        RunFixedSteps();
    }
    const double fixedBefore = Time().GetFixedTime();
    EXPECT_FLOAT_EQ(1.0f / 3.0f, Frame(5.0));
    const int steps = RunFixedSteps();
    // 1/3 s of 0.02 steps, plus at most one carried over from the previous frames.
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, 17);
    EXPECT_NEAR(fixedBefore + steps * 0.02, Time().GetFixedTime(), 1e-6);
    // Real time still says five seconds.
    EXPECT_NEAR(5.0, Time().GetUnscaledDeltaTime(), 1e-9);
    // The next frame measures from the end of the stall, not from before it.
    EXPECT_NEAR(0.016f, Frame(0.016), 1e-6);
}

TEST_F(TimeManagerTest, CaptureFramerateIgnoresRealTime)
{
    StartRunning();
    Time().SetCaptureFramerate(30);
    double expected = Time().GetCurTime();
    const double realSteps[] = {0.0, 0.5, 3.0, 0.001};
    for (double real : realSteps)
    {
        Frame(real);
        // The sum uses the float 1/30 widened to double; a true double 1/30 would differ by too
        // much for the comparison below.
        expected += (double)(1.0f / 30.0f);
        EXPECT_DOUBLE_EQ(expected, Time().GetCurTime());
        EXPECT_FLOAT_EQ(1.0f / 30.0f, Time().GetDeltaTime());
    }
    Time().SetTimeScale(0.5f);
    Frame(1.0);
    expected += (double)((1.0f / 30.0f) * 0.5f);
    EXPECT_DOUBLE_EQ(expected, Time().GetCurTime());
    // Capture frames also override the first frame after a reset.
    Time().ResetTime(true);
    Time().SetCaptureFramerate(10);
    Frame(0.0);
    // The scale of 0.5 outlives ResetTime, so ten frames per second give 0.1 * 0.5 = 0.05. A
    // nominal frame would have given 0.01.
    EXPECT_FLOAT_EQ(0.05f, Time().GetDeltaTime());
}

TEST_F(TimeManagerTest, TimeScaleZeroFreezesTimeAndStopsFixedSteps)
{
    StartRunning();
    Time().SetTimeScale(0.0f);
    Frame(0.016);
    RunFixedSteps();   // catch up with what is left
    const double frozen = Time().GetCurTime();
    for (int i = 0; i < 5; ++i)
    {
        // Exactly zero: the smallest delta that very short frames receive at scale 1 does not
        // apply when the scale is 0.
        EXPECT_EQ(0.0f, Frame(0.1));
        EXPECT_EQ(1.0f, Time().GetInvDeltaTime());   // no division by zero
        EXPECT_EQ(0, RunFixedSteps());
    }
    EXPECT_EQ(frozen, Time().GetCurTime());
    // Unscaled time keeps running while game time stands still.
    EXPECT_NEAR(0.1, Time().GetUnscaledDeltaTime(), 1e-12);
}

TEST_F(TimeManagerTest, VeryShortFramesStillAdvance)
{
    StartRunning();
    const double before = Time().GetCurTime();
    // No real time passes at all, yet the frame is given a delta of 1e-5, so the clock still moves
    // forward.
    Frame(0.0);
    EXPECT_FLOAT_EQ(1e-5f, Time().GetDeltaTime());
    EXPECT_NEAR(before + 1e-5, Time().GetCurTime(), 1e-12);
    // Inverse of a delta at the threshold is 1, not 100000.
    EXPECT_EQ(1.0f, Time().GetInvDeltaTime());
}

TEST_F(TimeManagerTest, PauseGivesOneNominalFrameAndRestartsSmoothing)
{
    StartRunning();
    // Builds up a smoothing history at 0.1, which would still be visible in the smoothed delta
    // below if the pause did not discard it.
    for (int i = 0; i < 20; ++i)
        Frame(0.1);
    Time().SetPause(true);
    // The 30 seconds are neither followed nor cut to the maximum of 1/3; the frame gets the
    // nominal 0.02.
    EXPECT_FLOAT_EQ(0.02f, Frame(30.0));
    // The smoothing weight restarted: the next frame's smoothed delta is its own delta.
    const float delta = Frame(0.05);
    EXPECT_FLOAT_EQ(delta, Time().GetSmoothDeltaTime());
    // Unpausing marks the next frame too.
    Time().SetPause(false);
    EXPECT_FLOAT_EQ(0.02f, Frame(1.0));
}

TEST_F(TimeManagerTest, SmoothDeltaFollowsTheWeightedAverage)
{
    StartRunning();
    // Nothing was paused before; the call is here because it marks the next frame as nominal.
    Time().SetPause(false);
    Frame(0.05);   // nominal frame; resets the weight to 0
    float weight = 0.0f;
    float smooth = Time().GetSmoothDeltaTime();
    const double reals[] = {0.01, 0.03, 0.02, 0.2, 0.016, 0.016};
    for (double real : reals)
    {
        const float delta = Frame(real);
        // The weight goes 0.2, 0.36, 0.488 and tends to 1, so the share r of the newest delta goes
        // 1, 0.56, 0.41 and tends to 0.2. After deltas of 0.01 and 0.03 the smoothed value is 0.44
        // * 0.01 + 0.56 * 0.03, about 0.021.
        weight = weight * 0.8f + 0.2f;
        const float r = 0.2f / weight;
        smooth = (1.0f - r) * smooth + r * delta;
        EXPECT_FLOAT_EQ(smooth, Time().GetSmoothDeltaTime());
        EXPECT_FLOAT_EQ(weight, Time().GetDynamicTimeHolder().m_SmoothingWeight);
    }
}

TEST_F(TimeManagerTest, FirstFixedStepAfterResetDoesNotAdvance)
{
    Frame(0.0);
    // The first step reports true, so the caller does its fixed work once at time 0, before fixed
    // time has moved.
    EXPECT_TRUE(Time().StepFixedTime());
    EXPECT_EQ(0.0, Time().GetFixedTime());
    EXPECT_TRUE(Time().IsUsingFixedTimeStep());
    EXPECT_FLOAT_EQ(0.02f, Time().GetDeltaTime());   // readers see the fixed clock
    EXPECT_FALSE(Time().StepFixedTime());
    // A nominal 0.02 frame then allows exactly one step of 0.02.
    Frame(0.02);
    EXPECT_EQ(1, RunFixedSteps());
    EXPECT_NEAR(0.02, Time().GetFixedTime(), 1e-9);
}

TEST_F(TimeManagerTest, FixedStepsKeepPaceWithFrames)
{
    StartRunning();
    int total = 0;
    // A frame of 1/60 s is shorter than a step, so some frames run no step at all. Over 600
    // frames, 10 s / 0.02 gives 500 steps, give or take one at the edges.
    for (int i = 0; i < 600; ++i)
    {
        Frame(1.0 / 60.0);
        total += RunFixedSteps();
    }
    // Ten seconds of 0.02 steps.
    EXPECT_NEAR(500, total, 1);
    // Once the loop has drained, fixed time trails frame time by no more than one step.
    EXPECT_LE(Time().GetDynamicTime() - Time().GetFixedTime(), 0.02 + 1e-9);
}

TEST_F(TimeManagerTest, TimeSinceLevelLoadRestartsAfterASceneLoad)
{
    StartRunning();
    for (int i = 0; i < 10; ++i)
        Frame(0.1);
    ASSERT_GT(Time().GetCurTime(), 0.9);
    // The load acts like a reset for the frames that follow: the first adds nothing, the second is
    // nominal, and the third follows real time again, giving 0 + 0.02 + 0.1 = 0.12.
    Time().DidFinishLoadingScene();
    Frame(2.0);   // the load took two seconds
    EXPECT_EQ(0.0, Time().GetTimeSinceLevelLoad());
    Frame(0.5);   // nominal frame
    EXPECT_NEAR(0.02, Time().GetTimeSinceLevelLoad(), 1e-6);
    Frame(0.1);
    EXPECT_NEAR(0.12, Time().GetTimeSinceLevelLoad(), 1e-6);
}

TEST_F(TimeManagerTest, RealtimeCountsFromTheLastReset)
{
    m_Clock.Advance(7.0);
    Time().ResetTime(true);
    m_Clock.Advance(1.25);
    // GetRealtime reads the clock at the moment of the call, with no Update needed; the unscaled
    // time below moves only when Update runs.
    EXPECT_DOUBLE_EQ(1.25, Time().GetRealtime());
    Time().Update();
    m_Clock.Advance(0.5);
    Time().Update();
    EXPECT_DOUBLE_EQ(1.75, Time().GetUnscaledTime());
    // The delta spans the two updates, at 1.25 and 1.75 s after the reset.
    EXPECT_DOUBLE_EQ(0.5, Time().GetUnscaledDeltaTime());
    EXPECT_DOUBLE_EQ(1.75, Time().GetRealtime());
    EXPECT_EQ(2, Time().GetFrameCount());
}

TEST_F(TimeManagerTest, LoadedValuesAreBroughtIntoRange)
{
    // Out-of-range steps are clamped to 0.0001 and 10, and a maximum below the step is raised to
    // it: 50 and 1 load as 10 and 10. A NaN scale becomes 1, a negative one 0 and an infinite one
    // 100, while a finite 500 is kept although SetTimeScale would refuse it.
    struct Case
    {
        float fixed, maximum, scale;
        float expectedFixed, expectedMaximum, expectedScale;
    };
    const float kInfinity = std::numeric_limits<float>::infinity();
    // All silently: a stored value is mended, never reported.
    const Case cases[] = {
        {0.02f, 0.1f, 1.0f, 0.02f, 0.1f, 1.0f},
        {0.0f, 0.0f, 1.0f, 0.0001f, 0.0001f, 1.0f},
        {50.0f, 1.0f, 1.0f, 10.0f, 10.0f, 1.0f},
        {-1.0f, 0.1f, 1.0f, 0.0001f, 0.1f, 1.0f},
        {kNaN, kNaN, kNaN, 0.0001f, 0.0001f, 1.0f},
        {0.02f, 0.3f, -2.0f, 0.02f, 0.3f, 0.0f},
        // Above what a script may set, yet a working clock: kept.
        {0.02f, 0.3f, 500.0f, 0.02f, 0.3f, 500.0f},
        {0.02f, 0.3f, kInfinity, 0.02f, 0.3f, 100.0f},
    };
    for (const Case& c : cases)
    {
        // The stored form: three floats after the manager base's (empty) fields.
        TimeManager* loaded = CreateObjectFromCode<TimeManager>();
        {
            dynamic_array<uint8_t> data(kMemTempAlloc);
            // Laid out in the order the manager writes: fixed step, maximum, scale.
            const float fields[3] = {c.fixed, c.maximum, c.scale};
            data.assign((const uint8_t*)fields, (const uint8_t*)fields + sizeof(fields));
            MemoryCacheReader source(data);
            StreamedBinaryRead<false> reader;
            reader.Init(kNoTransferInstructionFlags).InitRead(source, 0, data.size());
            loaded->VirtualRedirectTransfer(reader);
            reader.GetCachedReader().End();
        }
        m_Log.Clear();
        // The checks below come after both calls, so they pin the result of the whole load
        // sequence and not which of the two calls mends a value.
        loaded->CheckConsistency();
        loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.expectedFixed, loaded->GetFixedDeltaTime()) << c.fixed;
        EXPECT_EQ(c.expectedMaximum, loaded->GetMaximumDeltaTime()) << c.maximum;
        EXPECT_EQ(c.expectedScale, loaded->GetTimeScale()) << c.scale;
        // The inverse and the smoothed step are not stored, so loading has to rebuild them from
        // the mended step: 0.02 gives 50.
        EXPECT_EQ(1.0f / c.expectedFixed, loaded->GetFixedTimeHolder().m_InvDeltaTime);
        EXPECT_EQ(c.expectedFixed, loaded->GetFixedTimeHolder().m_SmoothDeltaTime);
        EXPECT_TRUE(m_Log.Lines().empty()) << c.fixed << " " << c.scale;
        // This manager was not put into the context slot, and each case disposes of its own.
        DestroySingleObject(loaded);
    }
}

TEST_F(TimeManagerTest, WritesItsThreeFieldsInOrder)
{
    // Three different values, so two fields written in swapped order would be noticed. The maximum
    // stays above the step and is therefore stored as given.
    Time().SetFixedDeltaTime(0.05f);
    Time().SetMaximumDeltaTime(0.5f);
    Time().SetTimeScale(2.0f);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    {
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        Time().VirtualRedirectTransfer(writer);
        ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    }
    // Three floats of 4 bytes each, with no header or padding around them.
    ASSERT_EQ(12u, data.size());
    float fields[3];
    std::memcpy(fields, data.data(), sizeof(fields));
    EXPECT_EQ(0.05f, fields[0]);
    EXPECT_EQ(0.5f, fields[1]);
    EXPECT_EQ(2.0f, fields[2]);
}

TEST_F(TimeManagerTest, DelayedCallClockReadsTheManagerInTheContext)
{
    const DelayedCallClock* clock = GetDelayedCallClock();
    ASSERT_NE(nullptr, clock);
    StartRunning();
    // Leaves the two clocks apart, frame time near 0.27 and fixed time near 0.26, so a function
    // that reads the wrong one is caught. Finishing the fixed steps makes the frame clock the
    // active one again.
    Frame(0.25);
    RunFixedSteps();
    EXPECT_EQ(Time().GetDynamicTime(), clock->getDynamicTime());
    EXPECT_EQ(Time().GetFixedTime(), clock->getFixedTime());
    EXPECT_EQ(Time().GetCurTime(), clock->getActiveTime());
    EXPECT_EQ(Time().GetFrameCount(), clock->getFrameCount());
    // Without a manager in the slot every clock reads 0 rather than a stale manager.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    EXPECT_EQ(0.0, clock->getDynamicTime());
    EXPECT_EQ(0, clock->getFrameCount());
    // Clearing the slot did not destroy the manager, so it is put back before the scope shuts
    // down.
    SetManagerPtrInContext(ManagerContext::kTimeManager, &Time());
}

namespace
{
// The callback is a plain function with no state of its own, so it counts in a global, which the
// test sets to zero before scheduling.
int g_DelayedRuns = 0;
void CountDelayedRun(Object*, void*)
{
    ++g_DelayedRuns;
}
}

TEST_F(TimeManagerTest, DelayedCallsRunWhenTheFrameClockReachesThem)
{
    DelayedCallManager& calls = MakeDelayedCallManager();
    StartRunning();
    g_DelayedRuns = 0;
    CallDelayed(&CountDelayedRun, PPtr<Object>(Time().GetInstanceID()), 0.1f, nullptr, 0.0f, nullptr,
                DelayedCallManager::kRunDynamicFrameRate);
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.016);
        calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    }
    EXPECT_EQ(0, g_DelayedRuns);   // 0.08 s so far
    // Two frames pass before the next Update, bringing the time since scheduling to 0.112 s, past
    // the 0.1 s delay. The call must then run exactly once.
    Frame(0.016);
    Frame(0.016);
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(1, g_DelayedRuns);
}
