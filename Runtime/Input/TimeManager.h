#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFlags.h"

// The engine's clock (class id 5, context slot 7): the frame clock the player loop advances once
// per frame, the fixed-step clock it steps as often as the frame's time allows, the time scale,
// the frame counters and the real time since the last reset.
//
// Three clocks share one shape (TimeHolder): the dynamic clock (frames), the fixed clock (its
// delta is the fixed step) and the active clock, which is what readers see: a copy of the
// dynamic clock during a frame and of the fixed clock inside a fixed step.
//
// Times are seconds. Frame times are doubles (a float loses millisecond precision after about
// 4.6 hours); deltas are floats. Real time comes from GetTimeSinceStartup.
//
// Main thread only.
class TimeManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TimeManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct TimeHolder
    {
        double m_CurFrameTime = 0.0;
        double m_LastFrameTime = 0.0;
        float m_DeltaTime = 0.0f;
        float m_SmoothDeltaTime = 0.0f;
        float m_SmoothingWeight = 0.0f;
        float m_InvDeltaTime = 0.0f;
    };

    // Bounds and defaults. The fixed step stays within [kMinimumFixedDeltaTime,
    // kMaximumFixedDeltaTime]; time scales outside [0, kMaximumTimeScale] are refused.
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;
    static constexpr float kMinimumFixedDeltaTime = 0.0001f;
    static constexpr float kMaximumFixedDeltaTime = 10.0f;
    static constexpr float kMaximumTimeScale = 100.0f;
    // The delta of the first frame after a reset of the clocks or after a pause: one nominal
    // 50 Hz frame rather than however long the pause lasted.
    static constexpr float kNominalFrameDeltaTime = 0.02f;
    // Frames shorter than this still advance time by it, so deltas are never 0 at scale 1.
    static constexpr float kMinimumFrameDeltaTime = 1e-5f;

    static constexpr const char* kTimeScaleOutOfRangeMessage =
        "Time.timeScale is out of range. Needs to be between 0 and 100.";

    TimeManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Installs the delayed-call clock (which reads the manager in context slot 7) and removes it.
    static void InitializeClass();
    static void CleanupClass();

    // Defaults: fixed step 0.02, time scale 1, maximum step 1/3. Clocks are left alone.
    void Reset() override;
    // Completes the fixed clock from the loaded fixed step (smoothed delta, inverse).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Clamps loaded values into the ranges the setters keep (see the .cpp).
    void CheckConsistency() override;

    // Zeroes every clock and counter and restarts real time (playing: the first frame delta
    // is the nominal 0.02 s rather than 0).
    void ResetTime(bool playing);
    // Advances the frame clock; once per frame, first thing.
    virtual void Update();
    // Advances the fixed clock by one step when it is behind the frame clock; the player loop
    // calls it until it returns false. Right after a reset the first call returns true once
    // without advancing.
    bool StepFixedTime();

    // Clamped to [0.0001, 10] (NaN becomes 0.0001); raises the maximum step to it when smaller.
    void SetFixedDeltaTime(float fixedStep);
    // The value, or the fixed step when that is larger (NaN also gives the fixed step).
    void SetMaximumDeltaTime(float maximumStep);
    // Accepts 0 .. 100 inclusive; anything else (NaN too) is reported and ignored.
    void SetTimeScale(float scale);
    // Any pause change (either direction): the next frame has the nominal delta.
    void SetPause(bool pause);
    // After each scene load: time since level load restarts at 0 and the next frame is treated
    // like the first after a reset.
    void DidFinishLoadingScene();

    // Real seconds since the last reset.
    double GetRealtime() const;

    // --- the script view (Time) ---------------------------------------------------------------
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderedFrameCount() const { return m_RenderFrameCount; }
    double GetUnscaledTime() const { return m_RealtimeStartOfFrame; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }

    // The dynamic clock's time (delayed calls of the frame passes are timed on it).
    double GetDynamicTime() const { return m_DynamicTime.m_CurFrameTime; }
    // True between a successful StepFixedTime and the next failing one.
    bool IsUsingFixedTimeStep() const { return m_UseFixedTimeStep; }

    // Stored by the player loop each frame: the rate vertical sync gives, 0 without sync.
    void SetTargetFrameRate(int rate) { m_TargetFrameRate = rate; }
    int GetTargetFrameRate() const { return m_TargetFrameRate; }

    const TimeHolder& GetFixedTimeHolder() const { return m_FixedTime; }
    const TimeHolder& GetDynamicTimeHolder() const { return m_DynamicTime; }
    const TimeHolder& GetActiveTimeHolder() const { return m_ActiveTime; }

    // 1 / dt when dt > 1e-5, else 1.
    static float CalcInvDeltaTime(float dt);

protected:
    ~TimeManager() override;

private:
    // Step 3 of Update: the frame's new time from the frame clock's time `current` and the
    // start-up time `now`. Returns false when the frame only consumes the reset flag.
    bool ChooseFrameTime(double current, double now, double& frameTime);
    // Stored values repaired silently, as the setters repair script values: the fixed step into
    // the setter's range, the maximum step to at least the fixed step, and a time scale that is
    // NaN, negative or infinite to 1, 0 or the largest script scale (any other stored scale is
    // kept as stored). Loading and CheckConsistency both run it.
    void ClampLoadedSettings();

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    int32_t m_CaptureFramerate;
    double m_ZeroTime;              // start-up time at which game time was 0; moved every frame
    double m_RealZeroTime;          // start-up time at the last reset
    double m_LevelLoadOffset;
    double m_RealtimeStartOfFrame;  // real seconds since reset at the start of this frame
    double m_UnscaledDeltaTime;
    bool m_UseFixedTimeStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    int32_t m_TargetFrameRate;
};

DECLARE_MANAGER_ACCESSORS(TimeManager)

// Fields after GlobalGameManager's: three floats, each recorded with meta flag 0x800 (type
// trees only). Reading stores the values as they are; CheckConsistency then clamps them.
template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kRecordedOnly = (TransferMetaFlags)0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep", kRecordedOnly);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kRecordedOnly);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kRecordedOnly);
}
