/*
 * Moves one playhead by clock time, fires the clip events it passes, and then moves the blend
 * weight along its fade, which may stop the state. UpdateAnimationState goes through AdvanceTime
 * and the advance for the wrap mode to FireEvents, then through UpdateFading and
 * UpdateBlendingWeight to Stop. The setters and the event walk share the two times, the event
 * index and its state, so a SetTime or a reversing SetSpeed made by a receiver in the middle of an
 * advance is noticed there. Changes to curves or layer raise dirty bits for the component.
 */
#include "Runtime/Animation/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventReceiver.h"
#include "Runtime/Animation/AnimationWrapTime.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A fade length at or below this completes at once; a delta at or below kMinimumDelta would
// never arrive, so it becomes kImmediateDelta, which completes in the next weight update.
constexpr double kMinimumFadeLength = 0.001;
constexpr float kImmediateDelta = 100000.0f;
constexpr float kMinimumDelta = 0.0001f;
constexpr float kSameTarget = 0.0001f;
// Just above the 0.0001 below which the component and the blend skip a state.
constexpr float kUnstoppedWeight = 0.0001001f;

int SpeedSign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
}

AnimationState::AnimationState() : m_ClipNode(this)
{
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_Name.clear();
    CleanupCurves();
    m_ClipNode.RemoveFromList();
    Scripting::DetachTrackedReference(*this);
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double startTime, int wrapMode, bool isClone)
{
    m_IsClone = isClone;
    m_Clip = clip;
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        clip->GetStateListeners().push_back(m_ClipNode);
        m_Name = name;
        // Cached so that an advance need not ask the clip. The flag is cleared wherever the clip
        // becomes null during use, and the ping-pong advance relies on that when it dereferences
        // the clip.
        m_ClipHasEvents = !clip->GetEvents().empty();
    }
    else
    {
        // A state made anew without a clip must not go on hearing of the clip it played before.
        m_ClipNode.RemoveFromList();
        m_ClipHasEvents = false;
    }
    m_BlendMode = kBlend;
    m_Weight = 0.0f;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_LastUpdateTime = startTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_SyncedSpeed = 1.0f;
    m_Fading = m_Enabled = m_StopWhenFaded = m_AutoCleanup = m_FadeOutStarted = m_NeedsCleanup = false;
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_Range, m_WrapMode);
    m_EventIndexState = kEventIndexRecompute;
    m_DirtyMask = kCurvesDirty | kLayersDirty;
}

void AnimationState::SetWrapMode(int wrapMode)
{
    m_WrapMode = wrapMode;
    m_WrappedTime = WrapTime((float)m_Time, m_Range, wrapMode);
    UpdateStopTime();
}

void AnimationState::UpdateStopTime()
{
    // Over a range of 0 to 2, a once state stops at 2 with speed 1 and at 0 with speed -1. The
    // other modes get an infinity in the playing direction, which no time reaches.
    if (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce)
        m_StopTime = m_Speed < 0.0f ? m_Range.first : m_Range.second;
    else
        m_StopTime = m_Speed >= 0.0f ? kInfinity : -kInfinity;
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time, m_Range, m_WrapMode);
    // An index found for the old position no longer holds. When a receiver made this call, the
    // same mark tells FireEvents that the playhead moved in the middle of its walk.
    m_EventIndexState = kEventIndexRecompute;
}

void AnimationState::SetSpeed(float speed)
{
    if (m_EventIndexState == kEventIndexPausedAtEvent && speed != 0.0f)
    {
        // Resume past the event that paused the state: it was fired already.
        int direction = speed > 0.0f ? 1 : -1;
        // Odd ping-pong cycles play the clip backward, so a positive speed there leads from paused
        // event 3 to event 2.
        if (m_WrapMode == kWrapModePingPong && PingPongCycle(m_Time, m_Range) % 2 != 0)
            direction = -direction;
        m_EventIndexState = kEventIndexValid;
        m_EventIndex += direction;
    }
    else if (SpeedSign(speed) != SpeedSign(m_Speed))
    {
        // After a reversal the next event lies on the other side of the playhead. A running state
        // set to speed 0 comes here too, which is how FireEvents learns of a pause.
        m_EventIndexState = kEventIndexRecompute;
    }
    m_Speed = speed;
    m_SyncedSpeed = speed;
    UpdateStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Without a new starting point, the first advance would cover the time spent disabled: 5
    // seconds off would jump the playhead by 5 seconds at speed 1.
    if (enabled && !m_Enabled)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            m_LastUpdateTime = time->GetCurTime();
    }
    m_Enabled = enabled;
}

void AnimationState::SetWeightTarget(float target, float fadeLength, bool stopWhenFaded)
{
    const float newDelta = (double)fadeLength > kMinimumFadeLength ? (target - m_Weight) / fadeLength : (target - m_Weight) * kImmediateDelta;
    // A running fade to the same target keeps its rate if that is faster. Halfway from 0 to 1 at 2
    // per second, a new request for 1 second would give 0.5, so 2 stays.
    const bool keepRunningFade = m_Fading && std::fabs(m_TargetWeight - target) < kSameTarget && std::fabs(m_WeightDelta) > std::fabs(newDelta);
    if (!keepRunningFade)
        m_WeightDelta = newDelta;
    // Also covers a weight already at its target, whose rate is 0. The positive replacement lifts
    // the weight above the target from either side, and UpdateBlendingWeight then sets it to the
    // target and ends the fade.
    if (std::fabs(m_WeightDelta) <= kMinimumDelta)
        m_WeightDelta = kImmediateDelta;
    m_FadeOutStarted = false;
    m_StopWhenFaded = stopWhenFaded;
    m_Fading = true;
    m_TargetWeight = target;
}

void AnimationState::SetWeightTargetImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Fading = false;
    m_FadeOutStarted = false;
    m_StopWhenFaded = stopWhenFaded;
}

void AnimationState::SetLayer(int layer)
{
    m_Layer = layer;
    m_DirtyMask |= kLayersDirty;
}

bool AnimationState::UpdateAnimationState(double now, AnimationEventReceiver& receiver)
{
    const float dt = (float)(now - m_LastUpdateTime);
    m_LastUpdateTime = now;
    const float delta = dt * m_SyncedSpeed;
    if (delta != 0.0f)
        AdvanceTime(delta, receiver);
    // Fades run on unscaled time: the speed does not change how long they take.
    return UpdateFading(dt);
}

void AnimationState::AdvanceTime(float delta, AnimationEventReceiver& receiver)
{
    const double timeBefore = m_Time;
    // The unwrapped time moves before events fire, while m_WrappedTime keeps its old value until
    // the end. FindEventIndex searches from that old value, and a receiver's move shows as a
    // difference from it.
    m_Time += delta;
    const float wrappedBefore = m_WrappedTime;
    const bool forward = m_SyncedSpeed >= 0.0f;
    const float start = m_Range.first;
    float wrappedAfter = wrappedBefore + delta;
    // A range of no length cannot repeat (every advance would cross it endlessly): such a loop
    // or ping-pong holds its start like a clamped state and fires its events once.
    const bool repeats = m_WrapMode == kWrapModeLoop || m_WrapMode == kWrapModePingPong;
    const int wrapMode = repeats && !(m_Range.second > m_Range.first) ? kWrapModeClampForever : m_WrapMode;
    switch (wrapMode)
    {
        case kWrapModeDefault:
            if (m_ClipHasEvents)
                FireEvents({wrappedAfter, forward, start, start, false}, receiver);
            break;
        case kWrapModeOnce:
        case kWrapModeClampForever:
            // Over 0 to 2, a time of 2.3 samples at 2. The event walk gets the unclamped time, and
            // events already fired stay behind the index while the state holds.
            wrappedAfter = std::min(std::max((float)m_Time, start), m_Range.second);
            if (m_ClipHasEvents)
                FireEvents({(float)m_Time, forward, start, start, false}, receiver);
            break;
        case kWrapModeLoop:
            wrappedAfter = AdvanceLoop(wrappedBefore, delta, receiver);
            break;
        case kWrapModePingPong:
            wrappedAfter = AdvancePingPong(timeBefore, receiver);
            break;
        default:
            ErrorString("Unknown wrapMode");
            break;
    }
    // A receiver that moved the playhead decides where it is.
    if (m_WrappedTime == wrappedBefore)
        m_WrappedTime = wrappedAfter;
}

float AnimationState::AdvanceLoop(float wrappedBefore, float delta, AnimationEventReceiver& receiver)
{
    const float start = m_Range.first;
    const float stop = m_Range.second;
    const float length = stop - start;
    const bool forward = m_SyncedSpeed >= 0.0f;
    const float moved = wrappedBefore + delta;
    // The stop belongs to the next cycle: over 0 to 2, moving from 1.5 by 0.3 stays here at 1.8,
    // while moving by 0.5 reaches 2 and wraps to 0.
    if (start <= moved && moved < stop)
    {
        if (m_ClipHasEvents)
            FireEvents({moved, forward, start, m_Time - (moved - start), false}, receiver);
        return moved;
    }
    const double sinceStart = m_Time - start;
    // Rounding down keeps negative times in range: over 0 to 2, time -0.5 gives a floor of -1 and
    // so 1.5.
    const float wrapped = (float)(start + (sinceStart - length * std::floor(sinceStart / length)));
    if (!m_ClipHasEvents)
        return wrapped;
    // Past the stop: the rest of the old cycle, then the new one from its start (and the reverse
    // past the start). Cycles skipped in between fire nothing.
    if (moved >= stop)
    {
        // Over 0 to 2, going from 3.9 to 4.3 wraps to 0.3 and cycleStart is 4. The first pass has
        // base 2, so an event at 1.95 lies at 3.95; the second begins at event 0 with base 4.
        const double cycleStart = m_Time - (wrapped - start);
        FireEventPasses({stop, forward, start, cycleStart - length, false}, 0, {wrapped, forward, start, cycleStart, false}, receiver);
    }
    else
    {
        const double cycleEnd = m_Time + (stop - wrapped);
        FireEventPasses({start, forward, start, cycleEnd, false}, EventCount() - 1, {wrapped, forward, start, cycleEnd - length, false}, receiver);
    }
    return wrapped;
}

float AnimationState::AdvancePingPong(double timeBefore, AnimationEventReceiver& receiver)
{
    const float start = m_Range.first;
    const float stop = m_Range.second;
    const float wrapped = WrapTime((float)m_Time, m_Range, kWrapModePingPong);
    if (!m_ClipHasEvents)
        return wrapped;
    const bool speedForward = m_SyncedSpeed >= 0.0f;
    const int cycleBefore = PingPongCycle(timeBefore, m_Range);
    const int cycleAfter = PingPongCycle(m_Time, m_Range);
    const bool forward = speedForward != (cycleAfter % 2 != 0);
    if (cycleBefore == cycleAfter)
    {
        // In an odd cycle the clip runs backward against the unwrapped time, so an event's
        // unwrapped time counts back from where the cycle passes the start.
        const bool oddCycle = cycleAfter % 2 != 0;
        // Over 0 to 2, time 2.5 is in cycle 1 and wraps to 1.5. The base is then 4, and an event
        // at 1.2 lies at 4 - 1.2 = 2.8.
        const double base = oddCycle ? m_Time + (wrapped - start) : m_Time - (wrapped - start);
        FireEvents({wrapped, forward, start, base, oddCycle}, receiver);
        return wrapped;
    }
    // A bounce: up to the end it bounced at, then back. An event exactly at that end fires once.
    const std::vector<AnimationEvent>& events = m_Clip->GetEvents();
    if (events.empty())
        return wrapped;
    if (forward)
    {
        const double base = speedForward ? m_Time - (wrapped - start) : m_Time + (wrapped - start);
        // The first pass includes an event exactly at the start, so the way back up begins at
        // event 1. If that is the sole event, index 1 is past the end and the second pass fires
        // nothing.
        const int next = events.front().time == start ? 1 : 0;
        FireEventPasses({start, false, start, base, speedForward}, next, {wrapped, true, stop, base, !speedForward}, receiver);
    }
    else
    {
        const double base = speedForward ? m_Time - (stop - wrapped) : m_Time + (stop - wrapped);
        const int count = (int)events.size();
        // With 4 events and the last one at the stop, the way back begins at index 2. A single
        // event there gives -1, which FireEvents takes as nothing to fire.
        const int next = events.back().time == stop ? count - 2 : count - 1;
        FireEventPasses({stop, true, stop, base, !speedForward}, next, {wrapped, false, start, base, speedForward}, receiver);
    }
    return wrapped;
}

void AnimationState::FireEventPasses(const EventPass& first, int nextIndex, const EventPass& second, AnimationEventReceiver& receiver)
{
    // When a receiver took over, placing the index here would overwrite its change and fire events
    // for a move that no longer applies.
    if (!FireEvents(first, receiver))
        return;
    m_EventIndex = nextIndex;
    m_EventIndexState = kEventIndexValid;
    FireEvents(second, receiver);
}

int AnimationState::EventCount() const
{
    return m_Clip != nullptr ? (int)m_Clip->GetEvents().size() : 0;
}

void AnimationState::FindEventIndex(bool forward)
{
    const std::vector<AnimationEvent>& events = m_Clip->GetEvents();
    const int count = (int)events.size();
    int found = -1;
    if (forward)
    {
        // Relies on the events being in ascending time order. The playhead itself is included, so
        // after SetTime(0.5) an event at 0.5 fires in the next advance, in either direction.
        for (int i = 0; i < count && found < 0; ++i)
            if (events[i].time >= m_WrappedTime)
                found = i;
    }
    else
    {
        for (int i = count - 1; i >= 0 && found < 0; --i)
            if (events[i].time <= m_WrappedTime)
                found = i;
    }
    if (found >= 0)
    {
        m_EventIndex = found;
        m_EventIndexState = kEventIndexValid;
        return;
    }
    // Nothing lies ahead: the index points past the end in the playing direction, so no event
    // behind the playhead fires before a wrap places the index anew.
    m_EventIndex = forward ? count : -1;
    m_EventIndexState = kEventIndexNoneAhead;
}

bool AnimationState::FireEvents(const EventPass& pass, AnimationEventReceiver& receiver)
{
    if (m_Clip == nullptr)
        return true;
    if (m_EventIndexState == kEventIndexRecompute)
        FindEventIndex(pass.forward);
    if (m_EventIndex < 0)
        return true;
    const float speedAtEntry = m_SyncedSpeed;
    const float wrappedAtEntry = m_WrappedTime;
    // The receiver may change the clip's events or destroy the clip: the count and the event are
    // read afresh at every step and the receiver gets a copy.
    while (m_Clip != nullptr && m_EventIndex < EventCount())
    {
        AnimationEvent event = m_Clip->GetEvents()[m_EventIndex];
        // The end time is inclusive: an event at 2 fires in a pass ending at 2. The index then
        // steps past it, so the following advance does not fire it again.
        if (pass.forward ? event.time > pass.endTime : event.time < pass.endTime)
            return true;
        const int eventIndex = m_EventIndex;
        receiver.FireAnimationEvent(event, *this);
        if (m_Clip == nullptr)
            return false;
        // SetTime, Stop and a SetSpeed that changes the sign leave this mark. A change from 1 to 2
        // does not, and the walk then goes on to the end time already computed.
        if (m_EventIndexState == kEventIndexRecompute)
            return FollowReceiverChange(pass, event.time, eventIndex, speedAtEntry, wrappedAtEntry);
        m_EventIndex += pass.forward ? 1 : -1;
        if (m_EventIndex < 0)
            return true;
    }
    return true;
}

bool AnimationState::FollowReceiverChange(const EventPass& pass, float eventTime, int eventIndex, float speedAtEntry, float wrappedAtEntry)
{
    // Only a reversal (or a pause) with the playhead left alone is followed here: the playhead
    // moves to the event and goes on from its neighbour in the new direction.
    if (SpeedSign(speedAtEntry) == SpeedSign(m_SyncedSpeed) || m_WrappedTime != wrappedAtEntry)
        return false;
    // Turns the event's clip time back into unwrapped time: with base 4, reference offset 0 and an
    // event at 0.2, the time becomes 4.2, or 3.8 in a reverse pass.
    const double offset = eventTime - pass.referenceOffset;
    m_Time = pass.referenceBase + (pass.reverse ? -offset : offset);
    m_WrappedTime = eventTime;
    if (m_SyncedSpeed != 0.0f)
    {
        // A reversal after firing event 3 forward goes on with event 2, so the event just fired is
        // not fired again.
        m_EventIndex = eventIndex + (pass.forward ? -1 : 1);
        m_EventIndexState = kEventIndexValid;
    }
    else
    {
        m_EventIndex = eventIndex;
        m_EventIndexState = kEventIndexPausedAtEvent;
    }
    return false;
}

bool AnimationState::UpdateFading(float dt)
{
    bool stopped = false;
    if (!m_FadeOutStarted && (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        // How far the time is into the fade-out: with stop time 2, fade length 0.3 and speed 1,
        // time 1.8 gives 0.1. Backward with stop time 0, time 0.2 also gives 0.1.
        const float over = m_Speed >= 0.0f ? (float)(m_Time - (m_StopTime - m_FadeOutLength)) : (float)((m_StopTime + m_FadeOutLength) - m_Time);
        if (over > 0.0f)
        {
            SetWeightTarget(0.0f, m_FadeOutLength, true);
            // Must follow the call, because SetWeightTarget clears the flag. While it is set,
            // later updates do not start the fade-out again.
            m_FadeOutStarted = true;
            stopped = UpdateBlendingWeight(over, m_FadeOutLength == 0.0f);
        }
    }
    if (m_Fading)
        stopped = UpdateBlendingWeight(dt, false);
    return stopped;
}

bool AnimationState::UpdateBlendingWeight(float dt, bool snapToTarget)
{
    m_Weight += m_WeightDelta * dt;
    // A step beyond the target is pulled back: 0.9 plus 0.1 seconds at 2 per second is 1.1, which
    // becomes 1. Landing exactly on the target leaves the fade running until a later step passes
    // it.
    const bool reached = snapToTarget || (m_WeightDelta > 0.0f && m_Weight > m_TargetWeight) || (m_WeightDelta <= 0.0f && m_Weight < m_TargetWeight);
    if (!reached)
        return false;
    m_Weight = m_TargetWeight;
    m_Fading = false;
    m_FadeOutStarted = false;
    if (!m_StopWhenFaded)
        return false;
    // Saved first, because Stop rewinds the wrapped time that SetupUnstoppedState brings back.
    m_StoppedTime = m_WrappedTime;
    Stop();
    return true;
}

void AnimationState::Stop()
{
    if (m_Enabled && m_AutoCleanup)
        m_NeedsCleanup = true;
    m_Enabled = false;
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_Range, m_WrapMode);
    m_Fading = false;
    m_StopWhenFaded = false;
    m_EventIndexState = kEventIndexRecompute;
}

void AnimationState::SetupUnstoppedState()
{
    // CleanupUnstoppedState repeats this swap to undo it, so the two calls must come in pairs. A
    // second setup would also save kUnstoppedWeight as the weight to restore.
    std::swap(m_WrappedTime, m_StoppedTime);
    m_SavedWeight = m_Weight;
    m_Weight = kUnstoppedWeight;
    m_Enabled = true;
}

void AnimationState::CleanupUnstoppedState()
{
    std::swap(m_WrappedTime, m_StoppedTime);
    m_Weight = m_SavedWeight;
    m_Enabled = false;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    // A map insert leaves an existing entry as it is, so adding the same transform again keeps its
    // first recursive flag.
    m_MixingTransforms.insert({transform.GetInstanceID(), recursive});
    m_DirtyMask |= kCurvesDirty;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    if (m_MixingTransforms.erase(transform.GetInstanceID()) == 0)
        ErrorString(Format("RemoveMixingTransform couldn't find transform '%s' in a list of mixing transforms. You can only remove transforms that have been added through AddMixingTransform", transform.GetName()));
    m_DirtyMask |= kCurvesDirty;
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [instanceID, recursive] : m_MixingTransforms)
    {
        if (!recursive)
        {
            if (instanceID == transform.GetInstanceID())
                return true;
            continue;
        }
        // Entries are instance ids, not pointers. One that no longer resolves is skipped but still
        // counts as an entry, so the state does not open up to all transforms.
        Transform* mixing = PPtr<Transform>(instanceID).Resolve();
        if (mixing != nullptr && IsChildOrSameTransform(transform, *mixing))
            return true;
    }
    return false;
}

void AnimationState::AllocateCurves(size_t count)
{
    CleanupCurves();
    m_Curves = new BoundCurve[count]();
    m_OwnsCurves = true;
}

void AnimationState::SetClonedCurves(const AnimationState& source)
{
    CleanupCurves();
    m_Curves = source.m_Curves;
    m_OwnsCurves = false;
}

void AnimationState::CleanupCurves()
{
    // A shared array belongs to its source and is merely let go. The pointer becomes null either
    // way, so a repeated cleanup deletes nothing.
    if (m_OwnsCurves)
        delete[] m_Curves;
    m_Curves = nullptr;
}

void AnimationState::DetachFromClip()
{
    m_ClipNode.RemoveFromList();
    m_Clip = nullptr;
    m_ClipHasEvents = false;
}

void AnimationState::DidModifyAnimationClip(AnimationClip* clip, List<ClipNode>& states)
{
    for (ClipNode& node : states)
    {
        AnimationState& state = *node;
        if (clip != nullptr)
        {
            state.m_Range = clip->GetRange();
            state.m_ClipHasEvents = !clip->GetEvents().empty();
        }
        else
        {
            // FireEvents checks for this null after a receiver returns, since the receiver may
            // have destroyed the clip. The range is kept.
            state.m_Clip = nullptr;
            state.m_ClipHasEvents = false;
        }
        state.m_DirtyMask |= kCurvesDirty;
    }
    if (clip == nullptr)
        states.clear();
}
