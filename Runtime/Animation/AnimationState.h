#pragma once

#include <map>
#include <string>
#include <utility>

#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Scripting/TrackedReferenceBase.h"

class AnimationClip;
class AnimationEventReceiver;
class Transform;

// The playback of one clip inside a legacy Animation component: the playhead (an unwrapped time
// in double precision and the wrapped time that is sampled), speed, blend weight and its fade,
// layer and blend mode, wrap mode and the stop time it gives, the position in the clip's event
// list and the transforms the state is limited to.
//
// The component owns its states (one per clip, plus clones for queued play), advances each
// enabled one with UpdateAnimationState and samples them afterwards. The clip never owns a
// state: a state links itself into the clip's list so that the clip can tell it of changes
// (DidModifyAnimationClip) and of its destruction (the state then plays no clip).
//
// Main thread only. Event receivers run inside UpdateAnimationState and may call any operation
// of the state; the event walk detects time and direction changes made by them.
class AnimationState : public TrackedReferenceBase
{
public:
    typedef ListNode<AnimationState> ClipNode;
    // The clip curve a state contributes to one bound target of its component (a float, vector
    // or quaternion curve, by the target's kind), or null.
    typedef const void* BoundCurve;

    enum DirtyBits
    {
        kCurvesDirty = 1,  // the component must rebind its curves
        kLayersDirty = 2,  // the component must re-sort its states
    };
    enum BlendMode
    {
        kBlend = 0,
        kAdditive = 1,
    };
    // Where the next event to fire is known to be.
    enum EventIndexState
    {
        kEventIndexValid,          // the event index names the next event
        kEventIndexRecompute,      // search it from the wrapped time before firing
        kEventIndexNoneAhead,      // the search found none in the playing direction
        kEventIndexPausedAtEvent,  // a receiver set the speed to 0 at the indexed event
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Prepares the state to play `clip` (null keeps the range and the name): stopped, weight 0,
    // at time 0, last advanced at `startTime` (seconds of the running clock).
    void Init(const std::string& name, AnimationClip* clip, double startTime, int wrapMode, bool isClone);

    // --- playhead
    void SetWrapMode(int wrapMode);
    int GetWrapMode() const { return m_WrapMode; }
    // Moves the playhead; the next advance searches the next event from the new time.
    void SetTime(float time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    // Normalized time is time over the range's stop.
    float GetLength() const { return m_Range.second; }
    const std::pair<float, float>& GetRange() const { return m_Range; }
    // The script speed. A speed set while paused at an event resumes past that event.
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    // Speed and synced speed at once, without the rest of SetSpeed (the event index and stop
    // time stay): what scripts writing the normalized speed get.
    void SetSpeedDirectly(float speed) { m_Speed = m_SyncedSpeed = speed; }
    // What layer synchronisation applies instead of the script speed until the next SetSpeed.
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    float GetSyncedSpeed() const { return m_SyncedSpeed; }
    float GetStopTime() const { return m_StopTime; }
    double GetLastUpdateTime() const { return m_LastUpdateTime; }

    // Enabling a disabled state measures its next advance from the time manager's current time
    // (kept as it was when there is no time manager).
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }

    // --- weight
    // Writing the weight leaves a running fade and its target alone.
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWeight() const { return m_Weight; }
    // Fades toward `target` over `fadeLength` seconds of unscaled time; a length of 0.001 or less
    // completes in the next weight update. A repeated fade toward the same target never slows a
    // running one.
    void SetWeightTarget(float target, float fadeLength, bool stopWhenFaded);
    void SetWeightTargetImmediate(float weight, bool stopWhenFaded);
    // The automatic fade before a non-looping state's stop time.
    void SetupFadeout(float fadeLength) { m_FadeOutLength = fadeLength; }
    float GetTargetWeight() const { return m_TargetWeight; }
    bool IsFading() const { return m_Fading; }

    void SetLayer(int layer);
    int GetLayer() const { return m_Layer; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    int GetBlendMode() const { return m_BlendMode; }

    // Advances by the clock time since the last advance times the synced speed, fires the events
    // passed through `receiver` and runs the fades. True when a fade's end stopped the state.
    bool UpdateAnimationState(double now, AnimationEventReceiver& receiver);
    // True when a fade reached its target and stopped the state.
    bool UpdateFading(float dt);
    bool UpdateBlendingWeight(float dt, bool snapToTarget);

    // Disables and rewinds the state (weight and fade-out kept); an enabled queued clone is
    // marked for destruction.
    void Stop();

    // --- the component's bookkeeping
    void SetAutoCleanup(bool autoCleanup) { m_AutoCleanup = autoCleanup; }
    bool GetAutoCleanup() const { return m_AutoCleanup; }
    bool NeedsCleanup() const { return m_NeedsCleanup; }
    void SetNeedsCleanup(bool needsCleanup) { m_NeedsCleanup = needsCleanup; }
    bool IsClone() const { return m_IsClone; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    bool ClipHasEvents() const { return m_ClipHasEvents; }
    int GetDirtyMask() const { return m_DirtyMask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    float GetStoppedTime() const { return m_StoppedTime; }
    EventIndexState GetEventIndexState() const { return m_EventIndexState; }
    int GetEventIndex() const { return m_EventIndex; }

    // Around the sample of the update in which the state stopped: sampled at the time it stopped
    // with a weight just above the sampling threshold, then put back.
    void SetupUnstoppedState();
    void CleanupUnstoppedState();

    // --- mixing transforms: the transforms the state is limited to (all when none are named)
    void AddMixingTransform(Transform& transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    bool ShouldMixTransform(Transform& transform) const;

    // --- the curves array, one slot per bound target of the component
    void AllocateCurves(size_t count);
    // Shares the source's array (clones play their source's curves); the source must outlive
    // the sharing or reallocate it only after the clone is gone.
    void SetClonedCurves(const AnimationState& source);
    void CleanupCurves();
    BoundCurve* GetCurves() const { return m_Curves; }
    bool OwnsCurves() const { return m_OwnsCurves; }

    ClipNode& GetClipNode() { return m_ClipNode; }
    // Leaves the clip's list and plays no clip from then on. The component does this on the
    // main thread before its states are destroyed on the deletion thread: the clip's list is
    // the main thread's, and the clip may be changed or destroyed there meanwhile.
    void DetachFromClip();

    // The clip's modified-clip callback: `clip` changed (or, when null, is being destroyed);
    // `states` is its list of listening states, emptied in the second case.
    static void DidModifyAnimationClip(AnimationClip* clip, List<ClipNode>& states);

private:
    struct EventPass
    {
        float endTime;
        bool forward;
        float referenceOffset;  // with the base, where an event lies in unwrapped time
        double referenceBase;
        bool reverse;           // the unwrapped time runs against the clip's time here
    };

    void UpdateStopTime();
    void AdvanceTime(float delta, AnimationEventReceiver& receiver);
    float AdvanceLoop(float wrappedBefore, float delta, AnimationEventReceiver& receiver);
    float AdvancePingPong(double timeBefore, AnimationEventReceiver& receiver);
    // Runs `first`, then (when it completed) places the index at `nextIndex` and runs `second`.
    void FireEventPasses(const EventPass& first, int nextIndex, const EventPass& second, AnimationEventReceiver& receiver);
    // Fires the events from the event index up to the pass's end time. False when a receiver
    // changed the state's time or direction (the rest of the advance is then theirs).
    bool FireEvents(const EventPass& pass, AnimationEventReceiver& receiver);
    void FindEventIndex(bool forward);
    bool FollowReceiverChange(const EventPass& pass, float eventTime, int eventIndex, float speedAtEntry, float wrappedAtEntry);
    int EventCount() const;

    BoundCurve* m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastUpdateTime = 0.0;
    int m_Layer = 0;
    float m_Speed = 1.0f;
    float m_SyncedSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_FadeOutLength = 0.0f;
    float m_TargetWeight = 0.0f;

    bool m_Fading = false;
    bool m_Enabled = false;
    bool m_StopWhenFaded = false;
    bool m_AutoCleanup = false;
    bool m_OwnsCurves = false;
    bool m_FadeOutStarted = false;
    bool m_NeedsCleanup = false;
    bool m_ClipHasEvents = false;
    bool m_IsClone = false;
    EventIndexState m_EventIndexState = kEventIndexRecompute;
    int m_EventIndex = -1;

    int m_DirtyMask = kCurvesDirty | kLayersDirty;
    int m_WrapMode = 0;
    int m_BlendMode = kBlend;
    float m_WeightDelta = 0.0f;
    float m_StoppedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    std::pair<float, float> m_Range{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    ClipNode m_ClipNode;
    std::string m_Name;
    std::string m_ParentName;
    // Transform instance id -> whether the transform's descendants are included.
    std::map<int, bool> m_MixingTransforms;
};
