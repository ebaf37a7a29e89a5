/*
 * Plays legacy animation clips on a game object by giving each clip a state with its own time,
 * weight and layer. States are built from the clip list when one is first looked up. Play, fade,
 * blend and queue calls mostly set weights and flags; UpdateAnimation then syncs layers, advances
 * the states, starts queued clones and samples the result. m_AnimationStates owns the states while
 * m_Queue only points at some of them, so code that removes a state drops its queue entry first.
 * Pending rebinds and resorts collect in m_DirtyMask.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipEditing.h"
#include "Runtime/Animation/AnimationEventFiring.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/TrackedReferenceBase.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_REGISTER_CLASS(Animation, Animation, &Animation::InitializeClass, nullptr, &Animation::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
// A fade this short or shorter is no fade: the other states stop at once.
constexpr float kMinimumFade = 0.001f;
// States below this weight do not take part in sampling.
constexpr float kSampleWeightThreshold = 0.0001f;
// The wrap modes that end by themselves (default and once).
constexpr int kDefaultWrap = 0;
constexpr int kOnceWrap = 1;
// A queued clone of "Run" is named "Run - Queued Clone", so a lookup of "Run" does not find it.
// Stop and IsPlaying by name reach clones through their parent name instead.
constexpr const char* kQueuedCloneSuffix = " - Queued Clone";

// The clock that states are advanced by; 0 without a time manager.
double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// The weight test is strict: an enabled state at exactly the threshold is not sampled, while one
// at 0.001 is.
bool NeedsSample(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kSampleWeightThreshold;
}

// A state whose range stops at 0 has no normalized time: it would make every synced time NaN,
// so it keeps its own.
bool TakesPartInSync(const AnimationState& state, int layer)
{
    // The length used for syncing is the end of the range, not end minus start, so only an end of
    // exactly 0 would divide by zero.
    return state.GetEnabled() && state.GetLayer() == layer && state.GetRange().second != 0.0f;
}
}

Animation::Animation(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

Animation::~Animation()
{
    // After MainThreadCleanup the renderer list is already empty, so this touches no renderer when
    // the destructor runs on the deletion thread.
    ClearContainedRenderers();
    DestroyAllStates();
    ClearBoundCurves();
}

void Animation::InitializeClass()
{
    RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

// --- lifecycle

void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ClearContainedRenderers();
    // With no states yet the renderers are left uncollected; BuildAnimationStates collects them
    // once it has made the states.
    if (m_CullingType == kCulling_BasedOnRenderers && !m_AnimationStates.empty())
        RecomputeContainedRenderers();
    const bool startsPlaying = (mode & (1 | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) != 0;
    // Play resolves the default clip and builds the states on the way, so nothing has to be
    // prepared here. Without a default clip it returns false and nothing starts.
    if (startsPlaying && m_PlayAutomatically && GetGameObjectPtr() != nullptr && IsActive() && IsWorldPlaying())
        Play(kStopAll);
}

void Animation::MainThreadCleanup()
{
    // The destructor may run on the deletion thread while the main thread goes on using what the
    // component is linked into: the manager's lists, the renderers' event lists, the clips' lists
    // of states (a clip changed or destroyed meanwhile would walk states that thread is freeing)
    // and the script wrappers of the states, which that thread must not touch. It leaves them
    // all here.
    AnimationManager::Remove(*this);
    ClearContainedRenderers();
    // States parked by a removal during an update still exist until DestroyDeadStates, so they are
    // detached along with the attached ones.
    for (AnimationStates* states : {&m_AnimationStates, &m_DeadStates})
    {
        for (AnimationState* state : *states)
        {
            state->DetachFromClip();
            Scripting::DetachTrackedReference(*state);
        }
    }
    Super::MainThreadCleanup();
}

void Animation::Deactivate(Derud::DeactivateOperation operation)
{
    // Stop also empties the queue, so no waiting clone starts when the component becomes active
    // again.
    Stop();
    if (!m_BoundCurves.empty())
        ClearBoundCurves();
    // The base's added flag and the manager link stay as they are: the component stays linked
    // while inactive and is skipped by nothing, as a stopped component samples nothing.
    Derud::Component::Deactivate(operation);
}

void Animation::AddToManager()
{
    // Unlinking first lets this double as a re-evaluation: a component that no longer qualifies
    // ends up in no list, and one whose update mode changed moves to the other. SetVisibleInternal
    // relies on this when a component goes out of sight.
    AnimationManager::Remove(*this);
    AnimationManager* manager = GetAnimationManager();
    if (manager == nullptr || GetGameObjectPtr() == nullptr || !IsActive())
        return;
    if (IsWorldPlaying())
    {
        // In a playing world a component without states is not linked either; BuildAnimationStates
        // calls here again once there are some.
        const bool canBeSeen = m_Visible || m_CullingType == kCulling_AlwaysAnimate;
        if (!GetEnabled() || !canBeSeen || m_AnimationStates.empty())
            return;
        if (m_AnimatePhysics)
            manager->AddToPhysicsList(*this);
        else
            manager->AddToFrameList(*this);
        return;
    }
    // Outside a playing world each active component goes on the frame list, whatever its enabled
    // flag, visibility, states or physics setting.
    manager->AddToFrameList(*this);
}

void Animation::RemoveFromManager()
{
    AnimationManager::Remove(*this);
}

// --- states

int Animation::WrapModeForClip(AnimationClip& clip) const
{
    // A clip mode of 0 means the clip has no preference. Clip 0 with component 1 gives 1, while
    // clip 2 with component 1 gives 2.
    return clip.GetWrapMode() != 0 ? clip.GetWrapMode() : m_WrapMode;
}

// Does not look for a state of the same name. AddClip removes the old one before calling, and
// GetState returns the first match if several clips share a name.
AnimationState* Animation::MakeState(const std::string& name, AnimationClip* clip, bool isClone, int wrapMode)
{
    AnimationState* state = DERUD_NEW(AnimationState, kMemAnimation)();
    m_AnimationStates.push_back(state);
    state->Init(name, clip, CurrentTime(), wrapMode, isClone);
    return state;
}

// Neither erases the state from m_AnimationStates nor from m_Queue. Callers run ForgetQueuedState
// first, then this, then erase the slot by index, since the pointer may be freed by then.
void Animation::DestroyState(AnimationState* state)
{
    // Clones sharing the state's curves lose them until the next rebind gives them their own.
    for (AnimationState* other : m_AnimationStates)
        if (other != state && !other->OwnsCurves() && other->GetCurves() == state->GetCurves())
            other->CleanupCurves();
    m_DirtyMask |= kRebindDirty;
    // An event receiver may remove the very state whose update called it. Within an update the
    // state is therefore only stopped and parked, and its memory stays valid until the outermost
    // UpdateAnimation ends.
    if (m_UpdateDepth > 0)
    {
        state->Stop();
        m_DeadStates.push_back(state);
        return;
    }
    DERUD_DELETE(state, kMemAnimation);
}

void Animation::DestroyDeadStates()
{
    // The swap empties the member before the first delete, so m_DeadStates never holds a freed
    // pointer.
    AnimationStates dead;
    dead.swap(m_DeadStates);
    for (AnimationState* state : dead)
        DERUD_DELETE(state, kMemAnimation);
}

// Deletes at once instead of parking as DestroyState does, so it must not be called from within an
// update, where the loop still holds a state pointer.
void Animation::DestroyAllStates()
{
    AnimationStates states;
    states.swap(m_AnimationStates);
    m_Queue.clear();
    // Clones share their source's curves: they go first. Which state owns its curves is asked
    // before any goes, as a deleted clone can no longer be asked.
    AnimationStates owners;
    for (AnimationState* state : states)
    {
        if (state->OwnsCurves())
            owners.push_back(state);
        else
            DERUD_DELETE(state, kMemAnimation);
    }
    for (AnimationState* state : owners)
        DERUD_DELETE(state, kMemAnimation);
    DestroyDeadStates();
    m_DirtyMask |= kRebindDirty;
}

void Animation::BuildAnimationStates()
{
    // Does nothing once states exist, so each lookup can call it cheaply. If no clip qualifies the
    // list stays empty, and the next lookup tries again and repeats the warnings.
    if (!m_AnimationStates.empty() || m_Animations.empty())
        return;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* clip = GetClipLegacyWarning(entry.Resolve());
        if (clip != nullptr)
            MakeState(clip->GetName(), clip, false, WrapModeForClip(*clip));
    }
    if (m_CullingType == kCulling_BasedOnRenderers)
        RecomputeContainedRenderers();
    m_DirtyMask |= kRebindDirty;
    // Has to follow the creation of the states, as AddToManager links no component without states
    // in a playing world.
    AddToManager();
}

AnimationClip* Animation::GetClipLegacyWarning(AnimationClip* clip)
{
    if (clip == nullptr)
        return nullptr;
    if (clip->IsLegacy())
        return clip;
    WarningStringObject(Format("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                               clip->GetName(), GetName()),
                        clip->GetInstanceID());
    return nullptr;
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

// The clone lets a clip wait in the queue while its source state is still playing, each with its
// own time and weight. It joins m_AnimationStates like any other state and so is owned and updated
// the same way.
AnimationState* Animation::CloneAnimation(AnimationState& source)
{
    BuildAnimationStates();
    // Refuses a state that belongs to another component or is no longer attached; QueueCrossFade
    // turns the null into a log message.
    if (std::find(m_AnimationStates.begin(), m_AnimationStates.end(), &source) == m_AnimationStates.end())
        return nullptr;
    AnimationState* clone = DERUD_NEW(AnimationState, kMemAnimation)();
    clone->Init(source.GetName() + kQueuedCloneSuffix, source.GetClip(), CurrentTime(), source.GetWrapMode(), true);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->SetClonedCurves(source);
    // Has to come after the setters, since any dirty bits left on the clone would be merged into
    // m_DirtyMask by the next update. The clone uses its source's curves, so only a resort is
    // requested.
    clone->ClearDirtyMask();
    m_AnimationStates.push_back(clone);
    m_DirtyMask |= kResortDirty;
    return clone;
}

// --- playing

void Animation::LogNotAttached(const AnimationState& state)
{
    ErrorStringObject(Format("The animation state %s could not be played because it is not attached to the animation component!\n"
                             "You have to provide an animation state that is attached to the same animation component.",
                             state.GetName().c_str()),
                      GetInstanceID());
}

void Animation::LogNotFound(const std::string& name)
{
    ErrorStringObject(Format("The animation state %s could not be played because it couldn't be found!\n"
                             "Please attach an animation clip with the name '%s' or call this function only for existing animations.",
                             name.c_str(), name.c_str()),
                      GetInstanceID());
}

// False means there is no default clip or it has no state here, for example because it is not in
// the clip list or is not legacy.
bool Animation::Play(int mode)
{
    AnimationClip* clip = m_Animation.Resolve();
    if (clip == nullptr)
        return false;
    AnimationState* state = GetState(clip);
    if (state == nullptr)
    {
        DebugStringToFile("Default clip could not be found in attached animations list.", 0, __FILE__, __LINE__, kLogModeLog,
                          GetInstanceID());
        return false;
    }
    Play(*state, mode);
    return true;
}

// An unknown name is reported in the log by the called method, not through the result, which is
// true in either case.
bool Animation::Play(const std::string& name, int mode)
{
    // The deprecated mode is compared as a whole value, not as a bit. It queues the state behind
    // the others of its layer without a fade.
    if (mode == kPlayQueuedDeprecated)
        QueueCrossFade(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

void Animation::Play(AnimationState& state, int mode)
{
    if (mode == kPlayQueuedDeprecated)
        QueueCrossFade(state, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(state, 0.0f, mode, true);
}

bool Animation::InTargetLayer(const AnimationState& state, int layer, int mode) const
{
    // kStopAll is tested as a bit and widens the scope to all layers; without it only states on
    // the given layer are affected.
    return (mode & kStopAll) != 0 || state.GetLayer() == layer;
}

// The clones dropped here never started. They stay in m_AnimationStates, flagged for cleanup,
// until the next update destroys them, so this method can run while a caller is still using the
// state list.
void Animation::ClearQueueOfLayer(int layer, int mode)
{
    for (size_t i = 0; i < m_Queue.size();)
    {
        AnimationState& queued = *m_Queue[i].state;
        if (!InTargetLayer(queued, layer, mode))
        {
            ++i;
            continue;
        }
        queued.Stop();
        queued.SetAutoCleanup(true);
        queued.SetNeedsCleanup(true);
        m_Queue.erase(m_Queue.begin() + i);
    }
}

// Raises the target to weight 1 and takes the other states in scope to 0. With fadeLength 0.3 both
// happen over 0.3; with 0 the target jumps to 1 and the others stop at weight 0 immediately.
// States on other layers are untouched unless mode has kStopAll.
void Animation::CrossFade(AnimationState& target, float fadeLength, int mode, bool clearQueue)
{
    const int layer = target.GetLayer();
    bool found = false;
    for (size_t i = 0; i < m_AnimationStates.size(); ++i)
    {
        AnimationState& state = *m_AnimationStates[i];
        if (!InTargetLayer(state, layer, mode))
            continue;
        if (&state == &target)
        {
            state.SetEnabled(true);
            if (fadeLength > kMinimumFade)
                state.SetWeightTarget(1.0f, fadeLength, false);
            else
                state.SetWeightTargetImmediate(1.0f, false);
            state.SetupFadeout(fadeLength);
            found = true;
        }
        else if (fadeLength > kMinimumFade)
        {
            state.SetWeightTarget(0.0f, fadeLength, true);
        }
        else
        {
            state.Stop();
            state.SetWeight(0.0f);
        }
    }
    // UpdateQueuedAnimations passes false, because a queued state that starts must not throw away
    // the entries waiting behind it.
    if (clearQueue)
        ClearQueueOfLayer(layer, mode);
    // The target passes the layer test by definition, as layer is its own. So found stays false
    // only if the target is not among this component's states.
    if (!found)
        LogNotAttached(target);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int mode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, mode, true);
    else
        LogNotFound(name);
}

// Unlike CrossFade, this leaves the other states and the queue alone, so several states can be
// blended side by side. Membership is checked before the target is changed.
void Animation::Blend(AnimationState& target, float targetWeight, float fadeLength)
{
    if (std::find(m_AnimationStates.begin(), m_AnimationStates.end(), &target) == m_AnimationStates.end())
    {
        LogNotAttached(target);
        return;
    }
    target.SetEnabled(true);
    target.SetWeightTarget(targetWeight, fadeLength, false);
    target.SetupFadeout(fadeLength);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    if (AnimationState* state = GetState(name))
        Blend(*state, targetWeight, fadeLength);
    else
        LogNotFound(name);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name);
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, playMode);
}

// Plays a clone, never the given state. The returned pointer belongs to the component and becomes
// invalid once the clone has been cleaned up, so callers should not keep it beyond that.
AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneAnimation(state);
    if (clone == nullptr)
    {
        LogNotAttached(state);
        return nullptr;
    }
    // Set for both paths below, so a clone that starts at once is as temporary as one that waits.
    clone->SetAutoCleanup(true);
    if (queueMode != kCompleteOthers)
    {
        CrossFade(*clone, fadeLength, playMode, true);
        return clone;
    }
    QueuedAnimation queued;
    queued.playMode = playMode;
    queued.fadeLength = fadeLength;
    queued.state = clone;
    m_Queue.push_back(queued);
    return clone;
}

void Animation::GetQueueTimes(int layer, float& allLayers, float& ofLayer)
{
    allLayers = 0.0f;
    ofLayer = 0.0f;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->GetEnabled())
            continue;
        // States with other wrap modes never end by themselves, so a finite fade waits behind them
        // until they are stopped or disabled.
        float remaining = std::numeric_limits<float>::infinity();
        if (state->GetWrapMode() == kDefaultWrap || state->GetWrapMode() == kOnceWrap)
            remaining = state->GetRange().second - (float)state->GetTime();
        allLayers = std::max(allLayers, remaining);
        if (state->GetLayer() == layer)
            ofLayer = std::max(ofLayer, remaining);
    }
}

// Starts each queued clone whose fade is at least as long as the time the others have left, so the
// fade ends about when they do. A fade of 0.3 waits while 0.5 is left and starts at 0.25.
void Animation::UpdateQueuedAnimations(bool& needsSample)
{
    bool haveTimes = false;
    int timesLayer = 0;
    float allLayers = 0.0f, ofLayer = 0.0f;
    for (size_t i = 0; i < m_Queue.size();)
    {
        // A copy, because the entry is erased before its values are passed to CrossFade.
        QueuedAnimation queued = m_Queue[i];
        const int layer = queued.state->GetLayer();
        // The times are kept for consecutive entries of one layer. They are dropped after a start,
        // as the new state now counts too: if it has 2.0 left, a second entry with a fade of 0.3
        // keeps waiting behind it.
        if (!haveTimes || layer != timesLayer)
        {
            GetQueueTimes(layer, allLayers, ofLayer);
            haveTimes = true;
            timesLayer = layer;
        }
        const float reference = (queued.playMode & kStopAll) != 0 ? allLayers : ofLayer;
        if (queued.fadeLength < reference)
        {
            ++i;
            continue;
        }
        m_Queue.erase(m_Queue.begin() + i);
        CrossFade(*queued.state, queued.fadeLength, queued.playMode, false);
        needsSample = true;
        haveTimes = false;
    }
}

void Animation::Stop()
{
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
    // The waiting clones were stopped by the loop above, being in m_AnimationStates as well; this
    // only drops the pointers to them.
    m_Queue.clear();
}

void Animation::Stop(const std::string& name)
{
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name || (state->IsClone() && state->GetParentName() == name))
            state->Stop();
    // Matching the parent name is enough here, because queue entries are made only from clones.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&](const QueuedAnimation& q) { return q.state->GetParentName() == name; }),
                  m_Queue.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_AnimationStates)
        state->SetTime(0.0f);
}

// Rewinds just the first state with this exact name. Queued clones keep their time, unlike in Stop
// and IsPlaying, which also match the parent name.
void Animation::Rewind(const std::string& name)
{
    if (m_AnimationStates.empty())
        return;
    for (AnimationState* state : m_AnimationStates)
    {
        if (state->GetName() != name)
            continue;
        state->SetTime(0.0f);
        return;
    }
}

// An enabled state counts even at weight 0, so this can be true while nothing is sampled.
bool Animation::IsPlaying()
{
    for (AnimationState* state : m_AnimationStates)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->GetEnabled())
            continue;
        if (state->GetName() == name || (state->IsClone() && state->GetParentName() == name))
            return true;
    }
    return false;
}

// Applies the states at their current times and weights without advancing them, syncing layers or
// starting queued clones. The loop visits every state even after one needs sampling, as all dirty
// bits must be merged first.
void Animation::Sample()
{
    bool needsSample = false;
    for (AnimationState* state : m_AnimationStates)
    {
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        needsSample = needsSample || NeedsSample(*state);
    }
    if (needsSample)
        SampleInternal();
}

// --- clips

void Animation::AddClip(AnimationClip& source, const std::string& name, int firstFrame, int lastFrame, bool addLoopFrame)
{
    if (GetClipLegacyWarning(&source) == nullptr)
        return;
    const bool cut = addLoopFrame || firstFrame != kNoFirstFrame || lastFrame != kNoLastFrame;
    AnimationClip* clip = &source;
    // The source clip is used directly only when it is whole and already has the wanted name.
    // Otherwise a copy is made, so renaming or cutting leaves the caller's clip as it is.
    if (cut || name != source.GetName())
        clip = CutClip(source, name, firstFrame, lastFrame, addLoopFrame && cut);

    // A clip of the same name is replaced in its slot, so the order of the list is kept and a
    // repeated call adds no duplicate.
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* present = entry.Resolve();
        if (present != nullptr && name == present->GetName())
        {
            entry = PPtr<AnimationClip>(clip);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));

    // Without states there is nothing to swap; the first lookup builds them from the updated list.
    if (m_AnimationStates.empty())
        return;
    m_DirtyMask |= kRebindDirty;
    for (size_t i = 0; i < m_AnimationStates.size(); ++i)
    {
        if (m_AnimationStates[i]->GetName() != name)
            continue;
        // The queue entry must go while the pointer is still valid, before DestroyState may free
        // the state.
        ForgetQueuedState(m_AnimationStates[i]);
        DestroyState(m_AnimationStates[i]);
        m_AnimationStates.erase(m_AnimationStates.begin() + i);
        break;
    }
    MakeState(name, clip, false, WrapModeForClip(*clip));
}

AnimationClip* Animation::CutClip(AnimationClip& source, const std::string& name, int firstFrame, int lastFrame, bool addLoopFrame)
{
    AnimationClip* copy = CreateObjectFromCode<AnimationClip>();
    CopyClipSettingsAndCurves(source, *copy);
    copy->SetName(name.c_str());
    const bool cut = addLoopFrame || firstFrame != kNoFirstFrame || lastFrame != kNoLastFrame;
    if (cut)
    {
        // The copied curves are dropped so that ClipAnimation can fill the clip with just the
        // wanted range of the source. A copy made only for a new name keeps them all.
        copy->ClearCurves();
        const float rate = source.GetSampleRate();
        // Frames become seconds through the source's sample rate: frames 15 to 45 at a rate of 30
        // give 0.5 to 1.5.
        ClipAnimation(source, *copy, (float)firstFrame / rate, (float)lastFrame / rate, addLoopFrame);
        copy->ClipWasModified();
    }
    return copy;
}

template<class EntryTest, class StateTest>
void Animation::RemoveClipsAndStates(EntryTest removesEntry, StateTest removesState)
{
    const size_t before = m_Animations.size();
    m_Animations.erase(std::remove_if(m_Animations.begin(), m_Animations.end(), removesEntry), m_Animations.end());
    // States are removed only if a clip entry was, so a request that matches no entry changes
    // nothing, not even the dirty mask.
    if (m_Animations.size() == before)
        return;
    // The index stays put after an erase, since the next state has moved into the same slot.
    for (size_t i = 0; i < m_AnimationStates.size();)
    {
        if (!removesState(*m_AnimationStates[i]))
        {
            ++i;
            continue;
        }
        ForgetQueuedState(m_AnimationStates[i]);
        DestroyState(m_AnimationStates[i]);
        m_AnimationStates.erase(m_AnimationStates.begin() + i);
    }
    m_DirtyMask |= kRebindDirty | kResortDirty;
}

void Animation::RemoveClip(AnimationClip& clip)
{
    // Entries are matched by instance ID, so none has to be resolved. Clones go too, as they use
    // the same clip as their source.
    RemoveClipsAndStates([&](const PPtr<AnimationClip>& entry) { return entry.GetInstanceID() == clip.GetInstanceID(); },
                         [&](const AnimationState& state) { return state.GetClip() == &clip; });
}

void Animation::RemoveClip(const std::string& name)
{
    RemoveClipsAndStates(
        [&](const PPtr<AnimationClip>& entry) {
            // An entry whose clip does not resolve has no name to compare and stays in the list.
            AnimationClip* clip = entry.Resolve();
            return clip != nullptr && name == clip->GetName();
        },
        [&](const AnimationState& state) { return state.GetName() == name; });
}

// --- settings

void Animation::SetWrapMode(int mode)
{
    // Overrides every existing state, even one whose clip has its own mode. States made later ask
    // WrapModeForClip, where the clip's mode comes first.
    m_WrapMode = mode;
    for (AnimationState* state : m_AnimationStates)
        state->SetWrapMode(mode);
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    AnimationManager* manager = GetAnimationManager();
    // A component that is not linked needs no move; AddToManager reads the flag when it links it.
    if (manager == nullptr || !IsInAnimationManager())
        return;
    if (animatePhysics)
        manager->AddToPhysicsList(*this);
    else
        manager->AddToFrameList(*this);
}

void Animation::SetCullingType(int type)
{
    // Types 2 and 3 are accepted but stored as renderer-based culling, so the rest of the code has
    // fewer cases to tell apart.
    if (type == 2 || type == 3)
        type = kCulling_BasedOnRenderers;
    // Undoes what the old type had set up, while m_CullingType still holds it: the manager link
    // for always animating, the renderer callbacks otherwise.
    if (m_CullingType == kCulling_AlwaysAnimate)
        RemoveFromManager();
    else
        ClearContainedRenderers();
    m_CullingType = type;
    if (type == kCulling_AlwaysAnimate)
    {
        if (!IsInAnimationManager())
            AddToManager();
        return;
    }
    // Collecting the renderers also reads their visibility and links the component again if one is
    // visible. Without states this is left to BuildAnimationStates.
    if (!m_AnimationStates.empty())
        RecomputeContainedRenderers();
}

void Animation::RecomputeContainedRenderers()
{
    // The old callbacks have to go first, or a renderer still in the hierarchy would be registered
    // and listed twice.
    ClearContainedRenderers();
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr)
        AddContainedRenderers(*transform);
    CheckRendererVisibleState();
}

void Animation::AddContainedRenderers(Transform& transform)
{
    if (Renderer* renderer = transform.GetGameObject().QueryComponent<Renderer>())
    {
        m_ContainedRenderers.push_back(renderer);
        // The callback and the component pointer identify the registration;
        // ClearContainedRenderers must pass the same pair to remove it.
        renderer->AddEvent(&AnimationVisibilityCallback, this);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AddContainedRenderers(transform.GetChild(i));
}

void Animation::ClearContainedRenderers()
{
    for (Renderer* renderer : m_ContainedRenderers)
        renderer->RemoveEvent(&AnimationVisibilityCallback, this);
    m_ContainedRenderers.clear();
}

// One visible renderer is enough. With no renderers the result is invisible, so a component culled
// by renderers is then not updated in a playing world.
void Animation::CheckRendererVisibleState()
{
    bool visible = false;
    for (Renderer* renderer : m_ContainedRenderers)
        visible = visible || renderer->IsVisibleInScene();
    SetVisibleInternal(visible);
}

void Animation::AnimationVisibilityCallback(void* component, void* sender, int event)
{
    Animation& animation = *static_cast<Animation*>(component);
    // The void pointer is taken as an Object first and only then cast down, so the compiler can
    // adjust the address if the base does not lie at the start of Renderer.
    Renderer* renderer = static_cast<Renderer*>(static_cast<Object*>(sender));
    switch (event)
    {
        case kBecameVisibleEvent:
            animation.SetVisibleInternal(true);
            break;
        case kBecameInvisibleEvent:
            // Another renderer may still be in view, so a single one going out of sight does not
            // settle the matter.
            animation.CheckRendererVisibleState();
            break;
        // The dying renderer must leave the list, or ClearContainedRenderers would later call into
        // a destroyed object. The last element takes its place, as the order of the list does not
        // matter.
        case kWillDestroyEvent:
        {
            std::vector<Renderer*>& renderers = animation.m_ContainedRenderers;
            auto found = std::find(renderers.begin(), renderers.end(), renderer);
            if (found != renderers.end())
            {
                *found = renderers.back();
                renderers.pop_back();
            }
            break;
        }
        default:
            break;
    }
}

void Animation::SetVisibleInternal(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    // A component that was culled has an outdated pose. On being linked again it is updated at
    // once instead of waiting for the manager's next pass.
    const bool wasLinked = IsInAnimationManager();
    AddToManager();
    if (!wasLinked && IsInAnimationManager())
        UpdateAnimation(CurrentTime());
}

// --- the update

void Animation::SyncLayerTime(int layer)
{
    // Brings the layer's states to a common weighted phase and rate. Take A with length 2, time 1,
    // weight 0.75 and B with length 1, time 0, weight 0.25, both at speed 1. The phase is 0.375
    // and the rate 0.625, so A gets time 0.75 and speed 1.25, B time 0.375 and speed 0.625.
    double totalWeight = 0.0, normalizedTime = 0.0, normalizedSpeed = 0.0;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!TakesPartInSync(*state, layer))
            continue;
        const double length = state->GetRange().second;
        // A negative weight would pull the average the wrong way and could cancel the total, so it
        // counts as 0.
        const double weight = std::max(state->GetWeight(), 0.0f);
        totalWeight += weight;
        normalizedTime += weight * state->GetTime() / length;
        normalizedSpeed += weight * state->GetSpeed() / length;
    }
    // With almost no weight the division below would be meaningless, so the states keep their own
    // times and speeds.
    if (totalWeight <= kSampleWeightThreshold)
        return;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!TakesPartInSync(*state, layer))
            continue;
        const double length = state->GetRange().second;
        state->SetSyncedSpeed((float)(normalizedSpeed / totalWeight * length));
        state->SetTime((float)(normalizedTime / totalWeight * length));
    }
}

// The depth is a counter because an update can be entered again from inside, for example when a
// receiver changes the culling type. Only the outermost call frees the parked states, as the outer
// loops may still hold pointers to them.
void Animation::UpdateAnimation(double time)
{
    ++m_UpdateDepth;
    UpdateAndSampleStates(time);
    if (--m_UpdateDepth == 0)
        DestroyDeadStates();
}

void Animation::UpdateAndSampleStates(double time)
{
    // Runs before the states advance, so those of a synced layer all move on from the same phase.
    for (int layer : m_SyncedLayers)
        SyncLayerTime(layer);

    bool needsSample = false;
    std::vector<AnimationState*> stopped;
    // Uses an index because receivers can add or remove states while the loop runs. If slot i no
    // longer holds the state just updated, i stays as it is and the loop goes on with whatever is
    // there now.
    for (size_t i = 0; i < m_AnimationStates.size();)
    {
        AnimationState* state = m_AnimationStates[i];
        // A true result marks a state that stopped in this step. One that is due for cleanup is
        // left out, as it is destroyed below and must not be sampled again.
        if (state->GetEnabled() && state->UpdateAnimationState(time, *this) && !state->NeedsCleanup())
            stopped.push_back(state);
        // A receiver may have removed states: look the state up again before touching it.
        if (i >= m_AnimationStates.size() || m_AnimationStates[i] != state)
            continue;
        needsSample = needsSample || NeedsSample(*state);
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (!state->NeedsCleanup())
        {
            ++i;
            continue;
        }
        stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
        ForgetQueuedState(state);
        DestroyState(state);
        m_AnimationStates.erase(m_AnimationStates.begin() + i);
        m_DirtyMask |= kResortDirty;
    }

    // Comes after the states have advanced, so the remaining times are current, and a clone that
    // starts here is sampled in this same update.
    UpdateQueuedAnimations(needsSample);

    // A receiver of a later state may have removed an earlier one that stopped.
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(),
                                 [&](AnimationState* s) {
                                     // Compares pointers only and never looks into the state,
                                     // which a receiver may have had removed from the component.
                                     return std::find(m_AnimationStates.begin(), m_AnimationStates.end(), s) == m_AnimationStates.end();
                                 }),
                  stopped.end());
    // States stopped in this update are sampled once more where they stopped.
    for (AnimationState* state : stopped)
        state->SetupUnstoppedState();
    // A state that has just stopped may fail the NeedsSample test, so its final pose has to be
    // requested explicitly.
    if (!stopped.empty())
        needsSample = true;
    if (!needsSample)
        return;
    SampleInternal();
    // Must follow the sampling, because it ends the temporary condition that SetupUnstoppedState
    // put the stopped states in.
    for (AnimationState* state : stopped)
        state->CleanupUnstoppedState();
}

void Animation::ForgetQueuedState(AnimationState* state)
{
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [&](const QueuedAnimation& q) { return q.state == state; }),
                  m_Queue.end());
}

// --- network

int Animation::GetNetworkStateCount()
{
    // Builds the states first, so the count and the indices passed to the two methods below refer
    // to a filled list.
    BuildAnimationStates();
    return (int)m_AnimationStates.size();
}

AnimationStateForNetwork Animation::GetNetworkState(int index)
{
    AnimationStateForNetwork result;
    // The index is a position in m_AnimationStates and must be below the last count; adding,
    // removing or resorting states changes what it refers to.
    const AnimationState& state = *m_AnimationStates[index];
    result.enabled = state.GetEnabled();
    result.weight = state.GetWeight();
    result.time = (float)state.GetTime();
    return result;
}

void Animation::SetNetworkState(int index, const AnimationStateForNetwork& value)
{
    AnimationState& state = *m_AnimationStates[index];
    // The values are set directly with no fade, and neither the other states nor the queue are
    // touched.
    state.SetEnabled(value.enabled);
    state.SetWeight(value.weight);
    state.SetTime(value.time);
}

// --- events

void Animation::FireAnimationEvent(AnimationEvent& event, AnimationState& state)
{
    FireEvent(event, *this, &state);
}

void Animation::ClearBoundCurves()
{
    // The three lists are emptied together, and the rebind flag tells later sampling that the
    // bindings have to be made again.
    m_BoundCurves.clear();
    m_BoundTargets.clear();
    m_AffectedRoots.clear();
    m_DirtyMask |= kRebindDirty;
}
