/*
 * Presents a base controller with some of its clips swapped. Requests for the blob, strings and
 * behaviours are handed down to the base, while clip requests map the base's clip list through the
 * pairs in m_Clips. Setting a base or a clip, or hearing that one changed, drops m_Bindings and
 * then notifies the users; the next GetAnimationSetBindings rebuilds it through BuildAsset.
 * m_Controller and m_BaseControllerLink have to change together, so that change messages come from
 * the base in use. The forwarding calls recurse along the chain of bases, which is why a cycle
 * must never be stored.
 */
#include "Runtime/Animation/AnimatorOverrideController.h"

#include <set>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/dizozud/DizozudAllocator.h"

IMPLEMENT_REGISTER_CLASS(AnimatorOverrideController, AnimatorOverrideController,
                         &AnimatorOverrideController::InitializeClass, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

namespace
{
std::string CycleMessage(const char* name)
{
    return Format("The animator override controller '%s' cannot be based on a controller that is based on it", name);
}

// The cast is unchecked: it holds because InitializeClass registers this handler under this
// class's identifier only. The message and its data are ignored, since a changed base and a
// changed clip both call for the same rebuild.
void OnChanged(void* receiver, int, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->OnBaseChanged();
}

// Any thread (the heap locks).
dizozud::memory::Allocator& BindingsHeap()
{
    static dizozud::memory::DizozudAllocator heap(kMemAnimation);
    return heap;
}

const RuntimeAnimatorController::ClipArray& EmptyClips()
{
    static const RuntimeAnimatorController::ClipArray empty;
    return empty;
}
}

// Falls back to the original when the override is unset or no longer resolves, so a pair whose
// override clip was deleted plays the original again.
PPtr<AnimationClip> AnimationClipOverride::GetEffectiveClip() const
{
    return static_cast<AnimationClip*>(m_OverrideClip) != nullptr ? m_OverrideClip : m_OriginalClip;
}

AnimatorOverrideController::AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_BaseControllerLink(*this)
{
}

// Gives up this controller's hold on the bindings. Inside a destructor the virtual call runs this
// class's own ClearAsset, never one further derived.
AnimatorOverrideController::~AnimatorOverrideController()
{
    ClearAsset();
}

void AnimatorOverrideController::InitializeClass()
{
    // OnBaseChanged sends kDidModifyAnimatorController on to its own users, so with C based on B
    // and B based on A, a change in A reaches B and then C.
    for (const MessageIdentifier* message : {&kDidModifyAnimatorController, &kDidModifyMotion, &kDidDeleteMotion})
        Derud::GameObject::RegisterMessageHandler(CLASS_AnimatorOverrideController, *message, &OnChanged,
                                                  kMessageParameterNone);
}

// Walks override bases from start; a visited set ends a cycle that does not pass target.
bool AnimatorOverrideController::ChainLeadsTo(const RuntimeAnimatorController* start,
                                              const RuntimeAnimatorController* target) const
{
    std::set<const RuntimeAnimatorController*> visited;
    for (const RuntimeAnimatorController* walk = start; walk != nullptr;)
    {
        // Tested before the step to the next base, so a controller offered as its own base is
        // caught at once. For A given base B, where B is based on A, the walk visits B, then A,
        // and answers true.
        if (walk == target)
            return true;
        if (!visited.insert(walk).second)
            return false;
        const AnimatorOverrideController* over = dynamic_cast<const AnimatorOverrideController*>(walk);
        walk = over != nullptr ? static_cast<RuntimeAnimatorController*>(over->m_Controller) : nullptr;
    }
    return false;
}

RuntimeAnimatorController* AnimatorOverrideController::GetBase() const
{
    return m_Controller;
}

RuntimeAnimatorController* AnimatorOverrideController::GetEffectiveController(RuntimeAnimatorController* controller)
{
    // Callers may pass any controller, including one in a cycle that does not contain the caller,
    // so the walk keeps its own visited set.
    std::set<const RuntimeAnimatorController*> visited;
    while (AnimatorOverrideController* over = dynamic_cast<AnimatorOverrideController*>(controller))
    {
        if (!visited.insert(over).second)
            return nullptr;
        controller = over->m_Controller;
    }
    return controller;
}

bool AnimatorOverrideController::SetAnimatorController(PPtr<RuntimeAnimatorController> controller)
{
    if (controller == m_Controller)
        return true;
    // Null also when the reference does not resolve; such a reference is still stored below, but
    // there is no object whose user list could be joined.
    RuntimeAnimatorController* base = controller;
    if (base != nullptr && ChainLeadsTo(base, this))
    {
        ErrorString(CycleMessage(GetName()));
        return false;
    }
    // The link must leave the old base's user list before it joins the new one, or changes of the
    // old base would keep reaching this controller.
    m_BaseControllerLink.Clear();
    m_Controller = controller;
    if (base != nullptr)
        base->GetUsers().AddUser(m_BaseControllerLink);
    // The bindings were built over the old base's blob and clips.
    ClearAsset();
    // Sent last, so that users who answer by asking for clips or bindings already see the new base
    // and no stale set.
    NotifyObjectUsers(kDidModifyAnimatorController);
    return true;
}

// Data may hold a cycle that no SetAnimatorController let through: the reference is dropped.
void AnimatorOverrideController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    RuntimeAnimatorController* base = GetBase();
    if (base != nullptr && ChainLeadsTo(base, this))
    {
        ErrorString(CycleMessage(GetName()));
        m_Controller = PPtr<RuntimeAnimatorController>();
        base = nullptr;
    }
    // Loading writes m_Controller directly, without SetAnimatorController, so the link is made
    // here. Clearing it first keeps a repeated awake from linking to a former base.
    m_BaseControllerLink.Clear();
    if (base != nullptr)
        base->GetUsers().AddUser(m_BaseControllerLink);
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::MainThreadCleanup()
{
    m_BaseControllerLink.Clear();
    Super::MainThreadCleanup();
}

void AnimatorOverrideController::OnBaseChanged()
{
    ClearAsset();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

// The blob is the base's own, not a copy with overrides applied; replaced clips show only in the
// clip list and the bindings. Null without a base.
dizozud::animation::ControllerConstant* AnimatorOverrideController::GetAsset()
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetAsset() : nullptr;
}

std::string AnimatorOverrideController::StringFromID(unsigned int id) const
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->StringFromID(id) : std::string();
}

const RuntimeAnimatorController::BehaviourArray& AnimatorOverrideController::GetBehaviours() const
{
    static const BehaviourArray empty;
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetBehaviours() : empty;
}

const StateMachineBehaviourVectorDescription& AnimatorOverrideController::GetStateMachineBehaviourVectorDescription() const
{
    static const StateMachineBehaviourVectorDescription empty;
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetStateMachineBehaviourVectorDescription() : empty;
}

// Original means what the base plays, not what the root controller lists. If the base is itself an
// override controller that replaces Walk with Run, the original here is Run, and a pair keyed on
// Walk no longer matches.
const RuntimeAnimatorController::ClipArray& AnimatorOverrideController::GetOriginalClips() const
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetAnimationClips() : EmptyClips();
}

// Compares resolved clips, and the first match wins. Null is refused up front because pairs whose
// original no longer resolves would otherwise match it.
const AnimationClipOverride* AnimatorOverrideController::FindPair(const AnimationClip* original) const
{
    if (original == nullptr)
        return nullptr;
    for (const AnimationClipOverride& pair : m_Clips)
        if (static_cast<AnimationClip*>(pair.m_OriginalClip) == original)
            return &pair;
    return nullptr;
}

// Keeps the base's order and length, so index i here stands for index i of GetOriginalClips. The
// result is a reference to a member that the next call refills; copy it to keep it.
const RuntimeAnimatorController::ClipArray& AnimatorOverrideController::GetAnimationClips() const
{
    const ClipArray& originals = GetOriginalClips();
    // The list being read belongs to another controller, as no chain leads back here; otherwise
    // this would empty it before the loop.
    m_EffectiveClips.clear();
    for (const PPtr<AnimationClip>& original : originals)
    {
        const AnimationClipOverride* pair = FindPair(original);
        m_EffectiveClips.push_back(pair != nullptr ? pair->GetEffectiveClip() : original);
    }
    return m_EffectiveClips;
}

// Unlike GetAnimationClips, a pair with no override yields its empty reference here rather than
// the original.
RuntimeAnimatorController::ClipArray AnimatorOverrideController::GetOverrideClips() const
{
    ClipArray clips;
    for (const PPtr<AnimationClip>& original : GetOriginalClips())
    {
        const AnimationClipOverride* pair = FindPair(original);
        clips.push_back(pair != nullptr ? pair->m_OverrideClip : original);
    }
    return clips;
}

// References that do not resolve have no name and are skipped.
PPtr<AnimationClip> AnimatorOverrideController::GetOriginalClip(const std::string& name) const
{
    for (const PPtr<AnimationClip>& original : GetOriginalClips())
        if (AnimationClip* clip = original)
            if (name == clip->GetName())
                return original;
    return PPtr<AnimationClip>();
}

PPtr<AnimationClip> AnimatorOverrideController::GetClip(const std::string& name, bool returnEffective) const
{
    PPtr<AnimationClip> original = GetOriginalClip(name);
    // An unknown name gives an empty reference, while a known clip without a pair gives the
    // original in both modes.
    if (!original.IsValid())
        return PPtr<AnimationClip>();
    const AnimationClipOverride* pair = FindPair(original);
    if (pair == nullptr)
        return original;
    return returnEffective ? pair->GetEffectiveClip() : pair->m_OverrideClip;
}

// Looks up by the clip's name, not its identity: a different clip that shares a name with one of
// the originals gets the answer for that original.
PPtr<AnimationClip> AnimatorOverrideController::GetClip(PPtr<AnimationClip> clip, bool returnEffective) const
{
    AnimationClip* resolved = clip;
    return resolved != nullptr ? GetClip(std::string(resolved->GetName()), returnEffective) : PPtr<AnimationClip>();
}

// A null override keeps the pair, and GetEffectiveClip then returns the original. An unknown name
// changes nothing and notifies nobody.
void AnimatorOverrideController::SetClip(const std::string& name, PPtr<AnimationClip> overrideClip)
{
    PPtr<AnimationClip> original = GetOriginalClip(name);
    if (!original.IsValid())
        return;
    // The cast is sound because the pair lives in m_Clips of this non-const object. The pointer
    // must be used before anything is added to the vector.
    AnimationClipOverride* pair = const_cast<AnimationClipOverride*>(FindPair(original));
    if (pair != nullptr)
        pair->m_OverrideClip = overrideClip;
    else
        m_Clips.push_back(AnimationClipOverride{original, overrideClip});
    OnBaseChanged();
}

void AnimatorOverrideController::SetClip(PPtr<AnimationClip> clip, PPtr<AnimationClip> overrideClip)
{
    if (AnimationClip* resolved = clip)
        SetClip(std::string(resolved->GetName()), overrideClip);
}

void AnimatorOverrideController::BuildAsset()
{
    ClearAsset();
    RuntimeAnimatorController* base = GetBase();
    if (base != nullptr && base->GetAsset() != nullptr)
    {
        // The override clips tell this controller of their change and deletion, and it tells
        // the animators that play it.
        RegisterAnimationClips();
        m_Bindings = CreateAnimationSetBindings(base->GetAsset(), GetAnimationClips(), BindingsHeap());
        return;
    }
    // m_Bindings stays null on this path, so each later request tries again. The pairs are gone by
    // then, and a base set afterwards starts without overrides.
    m_Clips.clear();
    m_Clips.shrink_to_fit();
}

void AnimatorOverrideController::ClearAsset()
{
    ReleaseAnimationSetBindings(m_Bindings);
    // Resetting to null marks the set as not built, which GetAnimationSetBindings tests, and keeps
    // a second call from releasing the same set twice.
    m_Bindings = nullptr;
}

const AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings() const
{
    // Building on demand lets several SetClip calls in a row cost one rebuild. The result can
    // still be null when the base or its blob is absent.
    if (m_Bindings == nullptr)
        const_cast<AnimatorOverrideController*>(this)->BuildAsset();
    return m_Bindings;
}
