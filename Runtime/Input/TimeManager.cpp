#include "Runtime/Input/TimeManager.h"

#include <cmath>

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS_HAS_INIT(TimeManager)
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)
DEFINE_MANAGER_ACCESSORS(TimeManager, ManagerContext::kTimeManager)

namespace
{
// The delayed-call clock reads whichever time manager the context holds, so it stays right
// when the loaded manager replaces a default one, and reads 0 while there is none.
double DelayedCallFixedTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedTime() : 0.0;
}

double DelayedCallDynamicTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDynamicTime() : 0.0;
}

double DelayedCallActiveTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int DelayedCallFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

const DelayedCallClock kTimeManagerDelayedCallClock = {
    &DelayedCallFixedTime,
    &DelayedCallDynamicTime,
    &DelayedCallActiveTime,
    &DelayedCallFrameCount,
};

// NaN compares false with everything, so "not at least the minimum" also catches it.
float ClampFixedDeltaTime(float fixedStep)
{
    if (!(fixedStep >= TimeManager::kMinimumFixedDeltaTime))
        return TimeManager::kMinimumFixedDeltaTime;
    if (fixedStep > TimeManager::kMaximumFixedDeltaTime)
        return TimeManager::kMaximumFixedDeltaTime;
    return fixedStep;
}

bool IsTimeScaleInRange(float scale)
{
    return scale >= 0.0f && scale <= TimeManager::kMaximumTimeScale;
}
}

void TimeManager::InitializeClass()
{
    SetDelayedCallClock(&kTimeManagerDelayedCallClock);
}

void TimeManager::CleanupClass()
{
    if (GetDelayedCallClock() == &kTimeManagerDelayedCallClock)
        SetDelayedCallClock(nullptr);
}

TimeManager::TimeManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_FirstFrameAfterReset(true)
    , m_FirstFrameAfterPause(true)
    , m_FirstFixedFrameAfterReset(true)
    , m_FrameCount(0)
    , m_RenderFrameCount(0)
    , m_CaptureFramerate(0)
    , m_ZeroTime(0.0)
    , m_RealZeroTime(0.0)
    , m_LevelLoadOffset(0.0)
    , m_RealtimeStartOfFrame(0.0)
    , m_UnscaledDeltaTime(0.0)
    , m_UseFixedTimeStep(false)
    , m_TimeScale(1.0f)
    , m_MaximumTimestep(kDefaultMaximumDeltaTime)
    , m_TargetFrameRate(-1)
{
    m_FixedTime.m_DeltaTime = kDefaultFixedDeltaTime;
    ResetTime(IsWorldPlaying());
}

TimeManager::~TimeManager() = default;

float TimeManager::CalcInvDeltaTime(float dt)
{
    return dt > 1e-5f ? 1.0f / dt : 1.0f;
}

void TimeManager::Reset()
{
    Super::Reset();
    m_FixedTime.m_DeltaTime = kDefaultFixedDeltaTime;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumDeltaTime;
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A file load has run CheckConsistency already; a manager woken any other way has not, and
    // a step of 0, a denormal or a negative one would keep the fixed clock from ever advancing
    // (the first frame would never end): the values pass the setters' clamps here as well.
    ClampLoadedSettings();
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    ClampLoadedSettings();
}

void TimeManager::ClampLoadedSettings()
{
    // Brought into range without a word, as the setters bring script values.
    m_FixedTime.m_DeltaTime = ClampFixedDeltaTime(m_FixedTime.m_DeltaTime);
    // "Not at least the fixed step" also replaces a stored NaN.
    if (!(m_MaximumTimestep >= m_FixedTime.m_DeltaTime))
        m_MaximumTimestep = m_FixedTime.m_DeltaTime;
    // A stored scale is taken as stored, except one that would break the clock: a NaN makes every
    // frame time NaN (back to 1), a negative one runs it backwards (stopped instead) and an
    // infinite one makes it infinite (the largest scale a script may set instead).
    if (std::isnan(m_TimeScale))
        m_TimeScale = 1.0f;
    else if (m_TimeScale < 0.0f)
        m_TimeScale = 0.0f;
    else if (std::isinf(m_TimeScale))
        m_TimeScale = kMaximumTimeScale;
}

void TimeManager::ResetTime(bool playing)
{
    // 1. The frame clock starts at 0 with one nominal frame as its delta when playing.
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;
    m_DynamicTime.m_DeltaTime = playing ? kNominalFrameDeltaTime : 0.0f;
    m_DynamicTime.m_InvDeltaTime = playing ? 1.0f / kNominalFrameDeltaTime : 0.0f;

    // 2. The fixed clock keeps its step.
    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;

    // 3.
    m_ActiveTime = m_DynamicTime;

    // 4.
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    // 5.
    const double now = GetTimeSinceStartup();
    m_ZeroTime = now;
    m_RealZeroTime = now;
    m_CaptureFramerate = 0;
    m_LevelLoadOffset = 0.0;
    m_RealtimeStartOfFrame = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

bool TimeManager::ChooseFrameTime(double current, double now, double& frameTime)
{
    const float scale = m_TimeScale;
    if (m_CaptureFramerate >= 1)
    {
        frameTime = current + (double)((1.0f / (float)m_CaptureFramerate) * scale);
        return true;
    }
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return false;
    }
    if (m_FirstFrameAfterPause)
    {
        frameTime = current + (double)(kNominalFrameDeltaTime * scale);
        return true;
    }

    // The real time since the previous frame.
    const double elapsed = (now - m_ZeroTime) - current;
    if (elapsed > (double)m_MaximumTimestep)
        frameTime = current + (double)(m_MaximumTimestep * scale);
    else if (elapsed < (double)kMinimumFrameDeltaTime)
        frameTime = current + (double)(kMinimumFrameDeltaTime * scale);
    else if (std::fabs(scale - 1.0f) <= 1e-6f)
        frameTime = now - m_ZeroTime;   // exact real time: no rounding through float
    else
        frameTime = current + elapsed * (double)scale;
    return true;
}

void TimeManager::Update()
{
    // 1.
    ++m_FrameCount;
    ++m_RenderFrameCount;

    // 2.
    const double now = GetTimeSinceStartup();
    const double realtimeStartOfFrame = now - m_RealZeroTime;
    m_UnscaledDeltaTime = realtimeStartOfFrame - m_RealtimeStartOfFrame;
    m_RealtimeStartOfFrame = realtimeStartOfFrame;

    // 3.
    const double current = m_DynamicTime.m_CurFrameTime;
    double frameTime = current;
    if (!ChooseFrameTime(current, now, frameTime))
        return;

    // 4.
    m_DynamicTime.m_LastFrameTime = current;
    m_DynamicTime.m_CurFrameTime = frameTime;
    const float delta = (float)(frameTime - current);
    m_DynamicTime.m_DeltaTime = delta;
    m_DynamicTime.m_InvDeltaTime = CalcInvDeltaTime(delta);

    // 5. Exponential smoothing whose weight ramps up from 0, so the first frames after a pause
    // are not pulled towards a stale average.
    const float weight = m_DynamicTime.m_SmoothingWeight * 0.8f + 0.2f;
    const float ratio = 0.2f / weight;
    m_DynamicTime.m_SmoothDeltaTime = (1.0f - ratio) * m_DynamicTime.m_SmoothDeltaTime + ratio * delta;
    m_DynamicTime.m_SmoothingWeight = weight;

    // 6.
    m_ActiveTime = m_DynamicTime;

    // 7. The next frame measures real time from here.
    m_ZeroTime = now - frameTime;

    // 8.
    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        m_DynamicTime.m_SmoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.m_CurFrameTime + (double)m_FixedTime.m_DeltaTime;
    if (next > m_DynamicTime.m_CurFrameTime && !m_FirstFixedFrameAfterReset)
    {
        m_ActiveTime = m_DynamicTime;
        m_UseFixedTimeStep = false;
        return false;
    }

    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.m_CurFrameTime = next;
    m_ActiveTime = m_FixedTime;
    m_UseFixedTimeStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::SetFixedDeltaTime(float fixedStep)
{
    const float step = ClampFixedDeltaTime(fixedStep);
    m_FixedTime.m_DeltaTime = step;
    m_FixedTime.m_SmoothDeltaTime = step;
    m_FixedTime.m_InvDeltaTime = 1.0f / step;
    if (m_MaximumTimestep < step)
        m_MaximumTimestep = step;
}

void TimeManager::SetMaximumDeltaTime(float maximumStep)
{
    // Written so that NaN also ends at the fixed step: a NaN maximum would disable the cap.
    m_MaximumTimestep = maximumStep >= m_FixedTime.m_DeltaTime ? maximumStep : m_FixedTime.m_DeltaTime;
}

void TimeManager::SetTimeScale(float scale)
{
    if (!IsTimeScaleInRange(scale))
    {
        DebugStringToFile(kTimeScaleOutOfRangeMessage, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_TimeScale = scale;
}

void TimeManager::SetPause(bool)
{
    m_FirstFrameAfterPause = true;
}

void TimeManager::DidFinishLoadingScene()
{
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

double TimeManager::GetRealtime() const
{
    return GetTimeSinceStartup() - m_RealZeroTime;
}
