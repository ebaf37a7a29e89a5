#pragma once

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationEventReceiver.h"
#include "Runtime/Animation/AnimationManagerClient.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class AnimationClip;
class AnimationState;
class Renderer;
class Transform;

// The legacy Animation component (class 111): plays legacy clips on the hierarchy below its
// game object. It references a default clip and a list of clips, makes one AnimationState per
// clip when first asked (plus clones for queued play), and is advanced by the AnimationManager:
// UpdateAnimation moves the states, starts queued clones and samples and blends the clips into
// the bound targets (transforms, native fields, a game object's activation).
//
// The component owns its states and its bound curves; clips are referenced. It sits in the
// manager's frame list (or physics list with animate-physics on) while it is enabled, active,
// has states and, with culling based on renderers, is visible. Main thread only. Event
// receivers run inside UpdateAnimation and may call any operation, including ones that add,
// remove, play or stop states: the state walk is by index and re-reads the list each step.
class Animation : public Behaviour, public AnimationManagerClient, public AnimationEventReceiver
{
    REGISTER_DERIVED_CLASS(Animation, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueuedDeprecated = 1,  // the older play-mode value: Play queues the clip instead
        kStopAll = 4,               // tested as a bit
    };
    enum QueueMode
    {
        kCompleteOthers = 0,
        kPlayNow = 2,
    };
    enum CullingType
    {
        kCulling_AlwaysAnimate = 0,
        kCulling_BasedOnRenderers = 1,
    };
    // The script defaults of AddClip: the whole clip.
    static constexpr int kNoFirstFrame = INT_MIN;
    static constexpr int kNoLastFrame = INT_MAX;

    typedef std::vector<AnimationState*> AnimationStates;

    Animation(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    // --- Object and Behaviour
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // --- playing
    bool Play(int mode);
    bool Play(const std::string& name, int mode);
    void Play(AnimationState& state, int mode);
    void CrossFade(const std::string& name, float fadeLength, int mode);
    void CrossFade(AnimationState& state, float fadeLength, int mode, bool clearQueue);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    // Applies the states at their current times without advancing them.
    void Sample();
    void SyncLayer(int layer) { m_SyncedLayers.insert(layer); }

    // --- states and clips
    AnimationState* GetState(const std::string& name);
    AnimationState* GetState(AnimationClip* clip);
    // The states after BuildAnimationStates, clones included.
    const AnimationStates& GetStates() { BuildAnimationStates(); return m_AnimationStates; }
    void BuildAnimationStates();
    // The clip when it is marked legacy; otherwise null, after the warning.
    AnimationClip* GetClipLegacyWarning(AnimationClip* clip);
    AnimationState* CloneAnimation(AnimationState& state);
    void AddClip(AnimationClip& clip, const std::string& name, int firstFrame, int lastFrame, bool addLoopFrame);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return (int)m_Animations.size(); }
    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }
    PPtr<AnimationClip> GetClip() const { return m_Animation; }
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    void SetClips(const std::vector<PPtr<AnimationClip>>& clips) { m_Animations = clips; }

    // --- settings
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    int GetCullingType() const { return m_CullingType; }
    // Stored types 2 and 3 (older culling kinds) mean culling based on renderers.
    void SetCullingType(int type);
    bool IsVisible() const { return m_Visible; }
    // Whether a renderer below the component is visible. Becoming visible while playing links
    // the component and poses it at once, so that it is never drawn in a stale pose.
    void SetVisibleInternal(bool visible);
    // Culling based on renderers: the renderers of the hierarchy below, each telling the
    // component when it becomes visible or invisible or goes away.
    void RecomputeContainedRenderers();
    void ClearContainedRenderers();
    const std::vector<Renderer*>& GetContainedRenderers() const { return m_ContainedRenderers; }

    // --- AnimationManagerClient
    void UpdateAnimation(double time) override;
    int GetNetworkStateCount() override;
    AnimationStateForNetwork GetNetworkState(int index) override;
    void SetNetworkState(int index, const AnimationStateForNetwork& state) override;

    // --- AnimationEventReceiver: calls the event's method on the scripts of the game object.
    void FireAnimationEvent(AnimationEvent& event, AnimationState& state) override;

    // --- sampling (AnimationSampling.cpp)
    void SampleInternal();
    const std::vector<BoundCurveDeprecated>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAffectedRoots() const { return m_AffectedRoots; }
    int GetTransformChangedMask() const { return m_TransformChangedMask; }

protected:
    ~Animation() override;

private:
    struct QueuedAnimation
    {
        int playMode = 0;
        int queueMode = kCompleteOthers;
        float fadeLength = 0.0f;
        AnimationState* state = nullptr;
    };
    enum DirtyBits
    {
        kRebindDirty = 1,
        kResortDirty = 2,
    };

    AnimationState* MakeState(const std::string& name, AnimationClip* clip, bool isClone, int wrapMode);
    int WrapModeForClip(AnimationClip& clip) const;
    void DestroyState(AnimationState* state);
    void DestroyAllStates();
    void DestroyDeadStates();
    void UpdateAndSampleStates(double time);
    bool InTargetLayer(const AnimationState& state, int layer, int mode) const;
    void ClearQueueOfLayer(int layer, int mode);
    void UpdateQueuedAnimations(bool& needsSample);
    void GetQueueTimes(int layer, float& allLayers, float& ofLayer);
    void SyncLayerTime(int layer);
    AnimationClip* CutClip(AnimationClip& source, const std::string& name, int firstFrame, int lastFrame, bool addLoopFrame);
    void ClearBoundCurves();
    void CheckRendererVisibleState();
    void AddContainedRenderers(Transform& transform);
    static void AnimationVisibilityCallback(void* component, void* renderer, int event);
    void ForgetQueuedState(AnimationState* state);
    // Removes the clip entries `removesEntry` names and, when there were any, the states
    // `removesState` names.
    template<class EntryTest, class StateTest>
    void RemoveClipsAndStates(EntryTest removesEntry, StateTest removesState);
    void LogNotAttached(const AnimationState& state);
    void LogNotFound(const std::string& name);

    // Sampling steps (AnimationSampling.cpp).
    void ValidateBoundCurves();
    void RebuildStateForEverything();
    bool RebuildBoundStateMask();
    void BlendOptimized();
    void BlendGeneric();
    void BlendAdditive();
    void SendTransformChangedToCachedTransform();

    int m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    int m_CullingType = kCulling_AlwaysAnimate;
    std::vector<Transform*> m_AffectedRoots;
    int m_TransformChangedMask = 0;
    std::vector<Renderer*> m_ContainedRenderers;
    std::vector<BoundCurveDeprecated> m_BoundCurves;
    // Each distinct object the bound curves write, once: what the check for destroyed targets
    // before each sample looks up.
    std::vector<std::pair<int, Object*>> m_BoundTargets;
    AnimationStates m_AnimationStates;
    // The optimized blend's states (blending, enabled, weighing, with a clip; at most 32) and,
    // per bound curve, which of them drive it (bit k: active state k).
    static constexpr int kMaxActiveStates = 32;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveStateCount = 0;
    std::vector<uint32_t> m_BoundCurveStateBits;
    int m_DirtyMask = 0;
    std::set<int> m_SyncedLayers;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedAnimation> m_Queue;
    // States removed while UpdateAnimation runs (by an event receiver) are destroyed when it
    // ends: the state that fired the event is still walking its events.
    int m_UpdateDepth = 0;
    AnimationStates m_DeadStates;
};

// Version 3 after the behaviour fields. Older data (version 1) held "m_AnimateOnlyIfVisible"
// in place of the culling type; culling types 2 and 3 of any version read as 1.
template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        bool animateOnlyIfVisible = false;
        transfer.Transfer(animateOnlyIfVisible, "m_AnimateOnlyIfVisible");
        m_CullingType = animateOnlyIfVisible ? kCulling_BasedOnRenderers : kCulling_AlwaysAnimate;
    }
    transfer.Transfer(m_Animation, "m_Animation", (TransferMetaFlags)2048);
    transfer.Transfer(m_Animations, "m_Animations", (TransferMetaFlags)2048);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", (TransferMetaFlags)2048);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if (m_CullingType == 2 || m_CullingType == 3)
        m_CullingType = kCulling_BasedOnRenderers;
}
