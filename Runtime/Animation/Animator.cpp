#include "Runtime/Animation/Animator.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorGenericAvatar.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

IMPLEMENT_REGISTER_CLASS(Animator, Animator, &Animator::InitializeClass, nullptr, &Animator::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Animator)

namespace
{
void ClearOnChange(void* receiver, int, MessageData&)
{
    static_cast<Animator*>(static_cast<Derud::Component*>(receiver))->ClearObject();
}

void OnTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<Animator*>(static_cast<Derud::Component*>(receiver))->TransformChanged(data.GetInt());
}
}

Animator::Animator(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

Animator::~Animator()
{
    DestroyOwnControllerPlayable();
    ClearHumanoid();
    UnwatchAvatarTransforms();
    delete m_GenericAvatar;
    DestroyControllerBindingConstant(m_ControllerBinding, m_ControllerBindingAllocator);
}

// The controller, clip and avatar change messages drop the built data; the next Prepare
// rebuilds it.
void Animator::InitializeClass()
{
    // The kernel's tables first: muscle ids are hashed through the CRC-32 table, and the
    // constants' old field names must be known before any controller or avatar is read.
    dizozud::crc32_table_t<79764919u>::init_table();
    dizozud::animation::InitializeMuscleClipTables();
    dizozud::animation::AvatarConstant::InitializeClass();
    dizozud::statemachine::StateConstant::InitializeClass();
    dizozud::animation::ControllerConstant::InitializeClass();
    DirectorPlayer::InitializeClass();
    // Before any script class is loaded: the script caches then carry the behaviours' methods.
    AnimatorControllerPlayable::RegisterBehaviourMessageSlots();
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kTransformChanged, &OnTransformChanged, kMessageParameterInt);
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidModifyAnimatorController, &ClearOnChange, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidModifyMotion, &ClearOnChange, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidDeleteMotion, &ClearOnChange, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidModifyAvatar, &ClearOnChange, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidAddComponent, &Animator::OnAddComponent, CLASS_Component);
    GlobalCallbacks::Get().didReloadScripts.Register(&Animator::ClearBindingsOnDomainReload);
}

void Animator::CleanupClass()
{
    GlobalCallbacks::Get().didReloadScripts.Unregister(&Animator::ClearBindingsOnDomainReload);
    AnimatorControllerPlayable::UnregisterBehaviourMessageSlots();
}

// Reloaded scripts are other classes: bindings to script fields found in the old ones are
// dropped, and each animator binds again at its next evaluation (the behaviours' methods are in
// the new classes' own script caches).
void Animator::ClearBindingsOnDomainReload()
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    Object::FindObjectsOfType(CLASS_Animator, animators);
    for (Object* object : animators)
        static_cast<Animator*>(object)->ClearBindings();
}

void Animator::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_BoundPlayable = nullptr;
    CreateObject();
    InitializeVisibilityCulling();
}

void Animator::Rebind()
{
    m_BoundPlayable = nullptr;
    CreateObject();
    InitializeVisibilityCulling();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kNoCulling;
    m_ApplyRootMotion = false;
    m_UpdateMode = kFrameUpdate;
    m_HasTransformHierarchy = true;
}

void Animator::MainThreadCleanup()
{
    ClearContainedRenderers();
    ClearObject();
    DestroyOwnControllerPlayable();
    Super::MainThreadCleanup();
}

void Animator::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ClearRelatedPropertyBlocks();
    ClearObject();
    ClearContainedRenderers();
}

void Animator::AddToManager()
{
    if (!IsInitialized())
        CreateObject();
    if (m_ControllerPlayable != nullptr)
        Play(m_ControllerPlayable, nullptr);
}

void Animator::RemoveFromManager()
{
    Stop();
}

void Animator::DestroyOwnControllerPlayable()
{
    if (m_ControllerPlayable == nullptr)
        return;
    Stop();
    if (m_BoundPlayable == m_ControllerPlayable)
        m_BoundPlayable = nullptr;
    m_ControllerPlayables.clear();
    DestroyAnimationPlayableRecursive(m_ControllerPlayable);
    m_ControllerPlayable = nullptr;
}

bool Animator::IsInitialized() const
{
    return m_Initialized;
}

bool Animator::Prepare()
{
    if (!IsInitialized())
        CreateObject();
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetSpeed(m_Speed);
    return IsInitialized();
}

int Animator::ComputeNestingDepth() const
{
    int depth = 0;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    for (const Transform* t = transform != nullptr ? transform->GetParent() : nullptr; t != nullptr; t = t->GetParent())
        if (t->GetGameObject().QueryComponent<Animator>() != nullptr)
            ++depth;
    return depth;
}

// Only an active game object gets evaluation data; an inactive one builds it when it wakes.
void Animator::CreateObject()
{
    ClearObject();
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    // The humanoid and skeleton data point into the avatar's constant, which a rebuilt or
    // destroyed avatar frees: its change message drops them first.
    if (Avatar* avatar = GetAvatar())
        avatar->GetUsers().AddUser(m_AvatarLink);
    CreatePlayableMemory();
    CreateBindings();
    m_NestingDepth = ComputeNestingDepth();
}

// A controller's change message may arrive here: unlinking this animator's own link while the
// controller walks its users is allowed. So may the animator's own clean-up after its game
// object was deleted in the same pass: the game object is read only while it lives.
void Animator::ClearObject()
{
    // Kind 3: whoever reads the evaluation data (skinned renderers bound to the skeleton pose)
    // lets go of it.
    InvokeEvent(3);
    m_ControllerLink.Clear();
    m_AvatarLink.Clear();
    ClearBindings();
    ClearPlayableMemory();
    // The controller playables of a script's graph keep this animator's copies of their
    // behaviours: the copies go with the rest of the data and are made afresh, from the
    // controllers as they are then, when the data is built again.
    if (m_BoundPlayable != nullptr)
    {
        std::vector<AnimatorControllerPlayable*> playables;
        m_BoundPlayable->CollectControllerPlayables(playables);
        for (AnimatorControllerPlayable* playable : playables)
            playable->CleanupStateMachineBehaviours();
    }
    const Derud::GameObject* gameObject = GetLiveGameObjectPtr();
    if (!(GetEnabled() && gameObject != nullptr && gameObject->IsActive()))
        Stop();
}

void Animator::CreatePlayableMemory()
{
    RuntimeAnimatorController* controller = m_Controller;
    if (controller != nullptr)
    {
        if (m_ControllerPlayable == nullptr)
            m_ControllerPlayable = DERUD_NEW(AnimatorControllerPlayable, kMemDirector)();
        m_ControllerPlayable->SetAnimatorController(controller);
        SetControllerInPlayback(IsPlayingBack());
        m_ControllerPlayable->SetupStateMachineBehaviours(*this);
        m_ControllerPlayable->SetSpeed(m_Speed);
        m_BoundPlayable = m_ControllerPlayable;
        if (GetEnabled() && GetGameObject().IsActive() && IsAddedToManager())
            Play(m_ControllerPlayable, nullptr);
    }
    HoldControllerPlayablesOf(m_BoundPlayable);
}

void Animator::ClearPlayableMemory()
{
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetAnimatorController(nullptr);
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->ClearBindings();
    m_ControllerPlayables.clear();
}

namespace
{
// A rebinding of the played graph's clips keeps the avatar's data: the settings scripts gave its
// input (mass centre, feet pivot, stabilised feet) and the state its memory carries between
// frames. Only clearing the whole object drops them.
// A humanoid keeps its input and whole memory; a generic animator its root's place.
struct KeptAvatarData
{
    KeptAvatarData(const AnimatorHumanoid* humanoid, const dizozud::animation::AvatarMemory* generic)
    {
        human = humanoid != nullptr && humanoid->input != nullptr && humanoid->memory != nullptr;
        kept = human || generic != nullptr;
        if (human)
        {
            input = *humanoid->input;
            memory = *humanoid->memory;
        }
        else if (generic != nullptr)
            memory = *generic;
    }
    void Restore(AnimatorHumanoid* humanoid, dizozud::animation::AvatarMemory* generic) const
    {
        if (!kept)
            return;
        if (human && humanoid != nullptr && humanoid->input != nullptr && humanoid->memory != nullptr)
        {
            *humanoid->input = input;
            *humanoid->memory = memory;
            // The new binding's skeleton pose has not been evaluated yet.
            humanoid->memory->m_SkeletonPoseOutputReady = false;
        }
        else if (!human && humanoid == nullptr && generic != nullptr)
            generic->m_AvatarX = memory.m_AvatarX;
    }

    bool kept = false;
    bool human = false;
    dizozud::animation::AvatarInput input;
    dizozud::animation::AvatarMemory memory;
};
}

// The clips of the played graph bind as one set to the hierarchy below this animator.
void Animator::CreateBindings()
{
    if (m_BoundPlayable == nullptr)
        return;
    std::vector<AnimationClip*> clips;
    if (m_ControllerPlayable != nullptr && m_BoundPlayable == m_ControllerPlayable)
    {
        clips = m_ControllerPlayable->GetClips();
        if (RuntimeAnimatorController* controller = m_Controller)
            controller->GetUsers().AddUser(m_ControllerLink);
        // The clips tell this animator themselves that they changed or are going, before the
        // muscle clips the state machines' set reads are freed: the controller hears of them
        // only when it registered them at its load, which one made in code may never do.
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i] != nullptr && std::find(clips.begin(), clips.begin() + i, clips[i]) == clips.begin() + i)
                clips[i]->AddSelfToDependencies(m_Users);
    }
    else
    {
        // A script may destroy what its graph plays at any time: the animator hears of it
        // before it evaluates the graph again.
        m_BoundPlayable->CollectClips(clips);
        m_BoundPlayable->AddObjectUser(m_Users);
        // The controller playables of a script's graph hear their states' messages through
        // behaviours of their own, made once per playable.
        EnsureControllerPlayables();
        for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        {
            const RuntimeAnimatorController* controller = playable->GetAnimatorController();
            if (controller != nullptr && !controller->GetBehaviours().empty() && playable->GetStateMachineBehaviourInstances().empty())
                playable->SetupStateMachineBehaviours(*this);
            else
                playable->SetBehaviourOwner(*this);
        }
    }
    m_BoundPlayable->AssignClipIndices(clips);
    Transform& root = *GetGameObject().QueryComponent<Transform>();
    m_Root = &root;
    // Optimised: curves on skeleton paths drive the skeleton pose, so constants are kept (they
    // would be compared with transforms that no longer exist).
    const dizozud::skeleton::Skeleton* skeleton = m_HasTransformHierarchy ? nullptr : GetAvatarSkeleton();
    const AnimationSetBindings* set =
        m_ControllerPlayable != nullptr && m_BoundPlayable == m_ControllerPlayable ? m_ControllerPlayable->GetSetBindings() : nullptr;
    m_Bindings.Build(clips, root, m_AllowConstantClipSamplingOptimization && skeleton == nullptr, skeleton, set,
                     GetAvatar() != nullptr ? GetAvatar()->GetAsset() : nullptr);
    m_Bindings.MoveRootByKernel(!IsHuman());
    m_Bindings.SetRootMotionNode(!IsHuman() && HasRootMotion() ? GetAvatar()->GetAsset() : nullptr);
    if (!IsHuman() && !HasRootMotion())
        m_Bindings.UseWholeGravityWithoutCurve();
    delete m_GenericAvatar;
    m_GenericAvatar = nullptr;
    CreateControllerBinding(set);
    if (!IsHuman())
        m_GenericAvatar = NewGenericAvatarDataSet(GetAvatar() != nullptr ? GetAvatar()->GetAsset() : nullptr, m_HasTransformHierarchy);
    SeedAvatarRoot();
    if (skeleton != nullptr)
    {
        const dizozud::animation::AvatarConstant& avatar = *GetAvatar()->GetAsset();
        if (!avatar.m_DefaultPose.IsNull())
            m_Bindings.ReadDefaultsFromSkeletonPose(*skeleton, *avatar.m_DefaultPose);
        CreateSkeletonPose(root);
    }
    m_Values = m_Bindings.GetDefaults();
    m_HasEvaluated = false;
    m_WritePending = false;
    m_Initialized = true;
    m_FirstEvaluation = true;
    CreateHumanoid(root);
    // A human avatar whose humanoid data cannot be made (no skeleton to retarget onto) animates
    // as a generic one: its curves still need an output to be written from.
    if (m_Humanoid == nullptr && m_GenericAvatar == nullptr)
    {
        m_GenericAvatar = NewGenericAvatarDataSet(GetAvatar() != nullptr ? GetAvatar()->GetAsset() : nullptr, m_HasTransformHierarchy);
        SeedAvatarRoot();
    }
    CreateDynamicValues();
    CollectAnimatedRenderers();
}

// The controller's layers bind to the avatar's root motion key: a layer whose skeleton mask
// leaves it out moves no root.
void Animator::CreateControllerBinding(const AnimationSetBindings* set)
{
    DestroyControllerBindingConstant(m_ControllerBinding, m_ControllerBindingAllocator);
    const bool ownController = m_ControllerPlayable != nullptr && m_BoundPlayable == m_ControllerPlayable;
    const dizozud::animation::AnimationSet* animationSet = set != nullptr ? set->animationSet : nullptr;
    const dizozud::ValueArrayConstant* values = animationSet != nullptr ? animationSet->m_DynamicFullValuesConstant : nullptr;
    m_ControllerBinding = CreateControllerBindingConstant(ownController ? m_ControllerPlayable->GetControllerConstant() : nullptr, animationSet,
                                                          values, values != nullptr ? values->m_Count : 0,
                                                          GetAvatar() != nullptr ? GetAvatar()->GetAsset() : nullptr,
                                                          m_ControllerBindingAllocator);
    if (ownController)
        m_ControllerPlayable->ApplyLayerRootMotionFlags(m_ControllerBinding);
}

void Animator::ClearBindings()
{
    m_Users.Clear();
    ClearHumanoid();
    ClearSkeletonPose();
    delete m_GenericAvatar;
    m_GenericAvatar = nullptr;
    DestroyControllerBindingConstant(m_ControllerBinding, m_ControllerBindingAllocator);
    m_ControllerBinding = nullptr;
    m_Bindings.Clear();
    m_Values.clear();
    m_Wrote = false;
    m_Root = nullptr;
    m_WritePending = false;
    m_HasEvaluated = false;
    m_LayersAffectMassCenter = false;
    m_Initialized = false;
}

bool Animator::EnsureControllerPlayables()
{
    if (m_ControllerPlayables.empty())
        HoldControllerPlayablesOf(m_BoundPlayable);
    return !m_ControllerPlayables.empty();
}

void Animator::HoldControllerPlayablesOf(AnimationPlayable* root)
{
    std::vector<AnimatorControllerPlayable*> found;
    if (root != nullptr)
        root->CollectControllerPlayables(found);
    m_ControllerPlayables.assign(found.begin(), found.end());
}

void Animator::SetPlayable(AnimationPlayable* playable)
{
    if (playable == m_BoundPlayable)
        return;
    if (m_ControllerPlayable != nullptr && m_BoundPlayable == m_ControllerPlayable)
    {
        m_Controller = PPtr<RuntimeAnimatorController>();
        ClearObject();
        m_BoundPlayable = nullptr;
        DestroyAnimationPlayableRecursive(m_ControllerPlayable);
        m_ControllerPlayable = nullptr;
    }
    m_BoundPlayable = playable;
    const KeptAvatarData kept(m_Humanoid, GenericAvatarMemory());
    ClearBindings();
    HoldControllerPlayablesOf(m_BoundPlayable);
    CreateBindings();
    kept.Restore(m_Humanoid, GenericAvatarMemory());
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (PPtr<RuntimeAnimatorController>(controller).GetInstanceID() == m_Controller.GetInstanceID())
        return;
    // Only a controller that plays another's state machines has clip pairs of its own.
    const bool overrides = controller != nullptr && controller->GetAnimationClipOverrideVector() != nullptr;
    if (overrides && controller->GetAsset() == nullptr)
    {
        ErrorString(Format("Could not set Runtime Animator Controller. The controller %s is an AnimatorOverrideController "
                           "with no AnimatorController to override.", controller->GetName()));
        return;
    }
    // An override of the controller played now plays the same state machines: they go on
    // where they are with its clips, and only the bindings follow the new clip list.
    if (overrides && IsInitialized() && m_ControllerPlayable != nullptr &&
        m_BoundPlayable == m_ControllerPlayable &&
        AnimatorOverrideController::GetEffectiveController(controller) ==
            AnimatorOverrideController::GetEffectiveController(GetRuntimeAnimatorController()))
    {
        m_Controller = PPtr<RuntimeAnimatorController>(controller);
        WriteDefaultValuesNoDirty();
        const KeptAvatarData kept(m_Humanoid, GenericAvatarMemory());
        m_ControllerLink.Clear();
        ClearBindings();
        m_ControllerPlayable->SetOverrideController(controller);
        HoldControllerPlayablesOf(m_ControllerPlayable);
        CreateBindings();
        kept.Restore(m_Humanoid, GenericAvatarMemory());
        return;
    }
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    m_BoundPlayable = nullptr;
    CreateObject();
    InitializeVisibilityCulling();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar;
}

void Animator::SetAvatar(Avatar* avatar)
{
    if (PPtr<Avatar>(avatar).GetInstanceID() == m_Avatar.GetInstanceID())
        return;
    m_Avatar = PPtr<Avatar>(avatar);
    m_BoundPlayable = nullptr;
    CreateObject();
    InitializeVisibilityCulling();
}

// A changed mode takes effect by playing again: the director controller takes the new stages.
void Animator::SetUpdateMode(int mode)
{
    if (mode == m_UpdateMode)
        return;
    m_UpdateMode = mode;
    if (GetController() != nullptr && m_BoundPlayable != nullptr)
    {
        Stop();
        Play(m_BoundPlayable, nullptr);
    }
}

// Without a recording, backward play has nothing to replay: speeds below 0 stop the animator.
// While recording, a speed below 0 replays what was recorded.
void Animator::SetSpeed(float speed)
{
    if (m_RecorderMode == kRecorderOff && !(speed > 0.0f))
        speed = 0.0f;
    m_Speed = speed;
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetSpeed(speed);
    // Recording backward replays the recording: the state machines hold still meanwhile.
    if (m_RecorderMode == kRecorderRecord)
        SetControllerInPlayback(speed < 0.0f);
}

DirectorUpdateMode Animator::GetTimeUpdateMode() const
{
    return m_UpdateMode == kUnscaledFrameUpdate ? kUnscaledTimeMode : kScaledTimeMode;
}

void Animator::SetPrepareStage()
{
    if (PlayableController* controller = GetController())
        controller->SetPrepareStage(m_UpdateMode == kFixedStepUpdate ? kDirectorFixedUpdate : kDirectorUpdateAnimationBegin);
}

void Animator::GetStages(dynamic_array<StageDesc>& stages)
{
    const bool physics = m_UpdateMode == kFixedStepUpdate;
    stages.push_back(StageDesc{&Animator::OnEvaluateStage, physics ? kDirectorFixedUpdate : kDirectorUpdateAnimationBegin});
    stages.push_back(StageDesc{&Animator::OnWriteStage, physics ? kDirectorFixedUpdatePostPhysics : kDirectorUpdateAnimationEnd});
}

// The own controller's bindings cover every clip it lists, so the state playables its state
// machines swap in and out never need new bindings; another graph may have gained clips. Called
// from prepare jobs: only a flag is set, the main thread rebinds.
void Animator::PostProcessTopologyChangeMultithreaded(const FrameData&, Playable*, int)
{
    if (m_BoundPlayable != nullptr && m_BoundPlayable != m_ControllerPlayable)
        m_PlayedGraphChanged.store(true, std::memory_order_relaxed);
}

void Animator::FollowPlayedGraph(Playable* root)
{
    AnimationPlayable* played = root != nullptr ? root->AsAnimationPlayable() : nullptr;
    if (played == nullptr)
        return;
    if (played != m_BoundPlayable)
        SetPlayable(played);
    else if (m_PlayedGraphChanged.exchange(false, std::memory_order_relaxed) && played != m_ControllerPlayable)
    {
        WriteDefaultValuesNoDirty();
        const KeptAvatarData kept(m_Humanoid, GenericAvatarMemory());
        ClearBindings();
        HoldControllerPlayablesOf(played);
        CreateBindings();
        kept.Restore(m_Humanoid, GenericAvatarMemory());
    }
}

// The new bindings read their defaults (what the weights leave uncovered) from the hierarchy:
// the transforms go back to the pose they had when bound, or the last evaluated pose would
// become the new default and stay mixed into every frame. Floats and object references keep the
// last evaluated values. The root stays where root motion put it. Each transform is told once
// here, as the new bindings' writes never tell those they no longer hold.
void Animator::WriteDefaultValuesNoDirty()
{
    if (!IsInitialized() || m_Root == nullptr)
        return;
    const dizozud::animation::AvatarOutput* output = AvatarOutputOf();
    if (const dizozud::ValueArray* values = output != nullptr ? output->m_DynamicValues : nullptr)
    {
        m_Bindings.WriteFloats(*values);
        if (m_HasEvaluated)
            m_Bindings.WriteObjects(*values);
    }
    const Transform* skip = m_ApplyRootMotion ? m_Root : nullptr;
    if (m_Humanoid != nullptr)
        WriteHumanoidDefaultPose(skip);
    if (const dizozud::ValueArray* defaults = m_Bindings.GetLayoutDefaults())
        m_Bindings.WriteTransforms(*defaults, skip);
    m_Bindings.NotifyWrittenTransforms(skip);
    m_Root->SendTransformChangedToModifiedTransforms();
}

int Animator::ScriptingStringToCRC32(const char* utf8, size_t length)
{
    if (utf8 == nullptr || length == 0)
        return 0;
    return (int)dizozud::CRC32(utf8, length);
}

bool Animator::IsOptimizable() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->IsValid();
}

bool Animator::IsHuman() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->IsHuman();
}

bool Animator::HasRootMotion() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->HasRootMotion();
}

float Animator::GetHumanScale() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}

void Animator::SetHasTransformHierarchy(bool hasHierarchy)
{
    if (hasHierarchy == m_HasTransformHierarchy)
        return;
    m_HasTransformHierarchy = hasHierarchy;
    ClearObject();
}

const dizozud::skeleton::Skeleton* Animator::GetAvatarSkeleton() const
{
    const Avatar* avatar = GetAvatar();
    if (avatar == nullptr || avatar->GetAsset() == nullptr || avatar->GetAsset()->m_AvatarSkeleton.IsNull())
        return nullptr;
    return avatar->GetAsset()->m_AvatarSkeleton.Get();
}

Transform* Animator::GetAvatarRoot()
{
    Transform* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    const dizozud::skeleton::Skeleton* skeleton = GetAvatarSkeleton();
    if (own == nullptr || skeleton == nullptr)
        return own;
    const dizozud::animation::AvatarConstant& avatar = *GetAvatar()->GetAsset();
    Transform* found = FindAvatarRoot(*skeleton, avatar.m_SkeletonNameIDArray.IsNull() ? nullptr : avatar.m_SkeletonNameIDArray.Get(),
                                      avatar.m_SkeletonNameIDCount, *own, m_HasTransformHierarchy);
    return found != nullptr ? found : own;
}

// The transforms directly below the avatar root that stand for a skeleton node (their name's
// hash is a node's name id), or carry a skinned renderer whose root bone names a node, follow
// that node.
void Animator::CreateSkeletonPose(Transform& root)
{
    const dizozud::animation::AvatarConstant& avatar = *GetAvatar()->GetAsset();
    const dizozud::skeleton::Skeleton& skeleton = *avatar.m_AvatarSkeleton;
    m_LocalPose.assign(skeleton.m_Count, math::trsX());
    m_RootSpacePose.assign(skeleton.m_Count, math::trsX());
    m_PoseAvatar = &avatar;
    // A generic animator poses its avatar output's skeleton pose.
    dizozud::skeleton::SkeletonPoseT<math::affineX>* output =
        m_GenericAvatar != nullptr && m_GenericAvatar->constant == &avatar ? m_GenericAvatar->output->m_SkeletonPoseOutputAffine : nullptr;
    m_GlobalPose = output != nullptr ? output : dizozud::skeleton::CreateSkeletonPose<math::affineX>(skeleton, m_PoseAllocator);
    SkeletonPoseReady() = false;
    m_AvatarRoot = GetAvatarRoot();
    m_ExposedTransforms.clear();
    (void)root;
    if (m_AvatarRoot == nullptr)
        return;
    m_ExposedTransforms = CreateAvatarBindingConstantOpt(*m_AvatarRoot, avatar).exposedTransforms;
    // The nodes whose scale the curves change: those a scale curve names, and their descendants
    // down to the next human bone (which the human pose places whole).
    std::vector<bool> scaled(skeleton.m_Count, false);
    for (size_t slot = 0; slot < m_Bindings.GetTransformCount(); ++slot)
    {
        const AnimatorGenericBindings::TransformBinding& binding = m_Bindings.GetTransform(slot);
        if (binding.kind == kAnimatorBindScale && binding.node >= 0 && (uint32_t)binding.node < skeleton.m_Count)
            scaled[binding.node] = true;
    }
    const bool human = dizozud::animation::IsHuman(avatar) && !avatar.m_HumanSkeletonReverseIndexArray.IsNull();
    for (uint32_t n = 1; n < skeleton.m_Count; ++n)
    {
        if (human && n < avatar.m_HumanSkeletonReverseIndexCount && avatar.m_HumanSkeletonReverseIndexArray[n] != -1)
            scaled[n] = false;
        else if (const int32_t parent = skeleton.m_Node[n].m_ParentId; parent >= 0 && (uint32_t)parent < n && scaled[parent])
            scaled[n] = true;
    }
    for (ExposedTransform& exposed : m_ExposedTransforms)
        exposed.scaleAnimated = exposed.skeletonIndex >= 0 && scaled[exposed.skeletonIndex];
    WatchAvatarTransforms();
}

void Animator::ClearSkeletonPose()
{
    CompleteFenceInternal(m_SkeletonPoseFence);
    if (m_GlobalPose != nullptr && (m_GenericAvatar == nullptr || m_GlobalPose != m_GenericAvatar->output->m_SkeletonPoseOutputAffine))
        dizozud::skeleton::DestroySkeletonPose(m_GlobalPose, m_PoseAllocator);
    m_GlobalPose = nullptr;
    m_PoseAvatar = nullptr;
    SkeletonPoseReady() = false;
    m_LocalPose.clear();
    m_RootSpacePose.clear();
    m_ExposedTransforms.clear();
    m_AvatarRoot = nullptr;
    WatchAvatarTransforms();
}

// Watches exactly the transforms held now.
void Animator::WatchAvatarTransforms()
{
    UnwatchAvatarTransforms();
    auto watch = [this](Transform* t) {
        if (t != nullptr && std::find(m_WatchedAvatarTransforms.begin(), m_WatchedAvatarTransforms.end(), t) == m_WatchedAvatarTransforms.end())
        {
            t->AddEvent(&OnAvatarTransformEvent, this);
            m_WatchedAvatarTransforms.push_back(t);
        }
    };
    for (const ExposedTransform& exposed : m_ExposedTransforms)
        watch(exposed.transform);
    if (m_Humanoid != nullptr)
    {
        for (Transform* t : m_Humanoid->binding.skeletonTransforms)
            watch(t);
        for (const ExposedTransform& exposed : m_Humanoid->binding.exposedTransforms)
            watch(exposed.transform);
    }
}

void Animator::UnwatchAvatarTransforms()
{
    for (Object* watched : m_WatchedAvatarTransforms)
        watched->RemoveEvent(&OnAvatarTransformEvent, this);
    m_WatchedAvatarTransforms.clear();
}

// Kind 2: the object is being destroyed.
void Animator::OnAvatarTransformEvent(void* userData, void* sender, int eventType)
{
    if (eventType == 2)
        static_cast<Animator*>(userData)->ForgetAvatarTransform(static_cast<Object*>(sender));
}

void Animator::ForgetAvatarTransform(const Object* transform)
{
    // A pose job may be writing through the pointers being cleared.
    CompleteFenceInternal(m_SkeletonPoseFence);
    auto forgetExposed = [transform](std::vector<ExposedTransform>& exposedTransforms) {
        exposedTransforms.erase(std::remove_if(exposedTransforms.begin(), exposedTransforms.end(),
                                               [transform](const ExposedTransform& e) { return e.transform == transform; }),
                                exposedTransforms.end());
    };
    forgetExposed(m_ExposedTransforms);
    if (m_Humanoid != nullptr)
    {
        for (Transform*& t : m_Humanoid->binding.skeletonTransforms)
            if (t == transform)
                t = nullptr;
        forgetExposed(m_Humanoid->binding.exposedTransforms);
    }
    if (m_AvatarRoot == transform)
        m_AvatarRoot = nullptr;
    m_WatchedAvatarTransforms.erase(std::remove(m_WatchedAvatarTransforms.begin(), m_WatchedAvatarTransforms.end(), transform),
                                    m_WatchedAvatarTransforms.end());
}

// In the evaluation job: the default pose with the evaluated values of the node-bound slots, then
// each node's pose in the root's space.
void Animator::UpdateSkeletonPose(const AnimatorGenericBindings* bindings, const std::vector<float>* values)
{
    if (m_GlobalPose == nullptr)
        return;
    const dizozud::animation::AvatarConstant& avatar = *m_PoseAvatar;
    const dizozud::skeleton::Skeleton& skeleton = *avatar.m_AvatarSkeleton;
    // Nodes no curve drives hold their default pose (identity where the avatar has none).
    const dizozud::skeleton::SkeletonPose* defaults = avatar.m_DefaultPose.IsNull() ? nullptr : avatar.m_DefaultPose.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        m_LocalPose[i] = defaults != nullptr && i < defaults->m_Count ? defaults->m_X[i] : math::trsX();
    for (size_t slot = 0; bindings != nullptr && slot < bindings->GetTransformCount(); ++slot)
    {
        const AnimatorGenericBindings::TransformBinding& binding = bindings->GetTransform(slot);
        if (binding.node < 0 || (uint32_t)binding.node >= skeleton.m_Count)
            continue;
        const float* v = values->data() + 4 * slot;
        math::trsX& x = m_LocalPose[binding.node];
        if (binding.kind == kAnimatorBindPosition)
            x.t = math::float4(v[0], v[1], v[2], 0.0f);
        else if (binding.kind == kAnimatorBindRotation)
        {
            const Quaternionf q = NormalizeSafe(Quaternionf(v[0], v[1], v[2], v[3]));
            x.q = math::float4(q.x, q.y, q.z, q.w);
        }
        else
            x.s = math::float4(v[0], v[1], v[2], 1.0f);
    }
    ComputeRootSpacePose();
}

// Parents come before their children.
void Animator::ComputeRootSpacePose()
{
    const dizozud::skeleton::Skeleton& skeleton = *m_PoseAvatar->m_AvatarSkeleton;
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const int32_t parent = skeleton.m_Node[i].m_ParentId;
        m_RootSpacePose[i] = parent < 0 || (uint32_t)parent >= i ? m_LocalPose[i]
                                                                 : dizozud::skeleton::GlobalFromLocal(m_RootSpacePose[parent], m_LocalPose[i]);
        m_GlobalPose->m_X[i] = dizozud::skeleton::ToAffine(m_RootSpacePose[i]);
    }
    SkeletonPoseReady() = true;
}

bool& Animator::WritePending()
{
    if (m_Humanoid != nullptr)
        return m_Humanoid->workspace->m_WritePending;
    return m_GenericAvatar != nullptr ? m_GenericAvatar->workspace->m_WritePending : m_WritePending;
}

bool& Animator::SkeletonPoseReady()
{
    if (m_Humanoid != nullptr)
        return m_Humanoid->memory->m_SkeletonPoseOutputReady;
    return m_GenericAvatar != nullptr ? m_GenericAvatar->memory->m_SkeletonPoseOutputReady : m_PoseReady;
}

// Main thread: each exposed transform takes its node's pose relative to the avatar root's node.
// With `humanPose` (an optimised humanoid's retargeted local pose), the nodes the human pose
// drives take it first, so the exposed bones, and the skinning that reads the skeleton pose,
// follow the muscles as the bones of the full hierarchy do. Node 0 is the avatar's own place,
// which root motion moves: the skeleton pose stays in the avatar root's space.
namespace
{
const math::trsX& AsTransform(const math::trsX& x)
{
    return x;
}

math::trsX AsTransform(const math::affineX& m)
{
    return dizozud::skeleton::FromAffine(m);
}
}

void Animator::WriteExposedTransforms()
{
    WriteExposedTransformsOf<math::trsX>(nullptr);
}

void Animator::WriteExposedTransforms(const dizozud::skeleton::SkeletonPoseT<math::trsX>& humanPose)
{
    WriteExposedTransformsOf(&humanPose);
}

void Animator::WriteExposedTransforms(const AffinePose& humanPose)
{
    WriteExposedTransformsOf(&humanPose);
}

template<class T>
void Animator::WriteExposedTransformsOf(const dizozud::skeleton::SkeletonPoseT<T>* humanPose)
{
    if (!SkeletonPoseReady() || m_RootSpacePose.empty())
        return;
    if (humanPose != nullptr && m_Humanoid != nullptr)
    {
        CompleteFenceInternal(m_SkeletonPoseFence);
        const std::vector<bool>& driven = m_Humanoid->drivenNodes;
        for (uint32_t i = 1; i < humanPose->m_Count && i < m_LocalPose.size() && i < driven.size(); ++i)
            if (driven[i])
            {
                const math::trsX x = AsTransform(humanPose->m_X[i]);
                m_LocalPose[i].t = x.t;
                m_LocalPose[i].q = math::quatNormalize(x.q);
            }
        ComputeRootSpacePose();
    }
    // A scale no curve animates is the transform's own.
    for (const ExposedTransform& exposed : m_ExposedTransforms)
    {
        const math::trsX x = dizozud::skeleton::LocalFromGlobal(m_RootSpacePose[0], m_RootSpacePose[exposed.poseIndex]);
        exposed.transform->SetLocalTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w),
                                       exposed.scaleAnimated ? Vector3f(x.s.x, x.s.y, x.s.z) : exposed.transform->GetLocalScale());
    }
}

namespace
{
dizozud::memory::DizozudAllocator& TemporaryPoseAllocator()
{
    static dizozud::memory::DizozudAllocator allocator(kMemTempAlloc);
    return allocator;
}
}

Animator::AffinePose* Animator::GetGlobalSpaceSkeletonPose(AffinePose** toFree)
{
    *toFree = nullptr;
    if (m_GlobalPose == nullptr)
        return nullptr;
    if (SkeletonPoseReady())
        return m_GlobalPose;
    const dizozud::animation::AvatarConstant& avatar = *m_PoseAvatar;
    const dizozud::skeleton::Skeleton& skeleton = *avatar.m_AvatarSkeleton;
    AffinePose* pose = dizozud::skeleton::CreateSkeletonPose<math::affineX>(skeleton, TemporaryPoseAllocator());
    if (pose == nullptr)
        return nullptr;
    const dizozud::skeleton::SkeletonPose* defaults = avatar.m_DefaultPose.IsNull() ? nullptr : avatar.m_DefaultPose.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const math::affineX local = defaults != nullptr && i < defaults->m_Count ? dizozud::skeleton::ToAffine(defaults->m_X[i]) : math::affineX();
        const int32_t parent = skeleton.m_Node[i].m_ParentId;
        pose->m_X[i] = parent < 0 || (uint32_t)parent >= i ? local : dizozud::skeleton::GlobalFromLocal(pose->m_X[parent], local);
    }
    *toFree = pose;
    return pose;
}

void Animator::FreeGlobalSpaceSkeletonPose(AffinePose* pose)
{
    if (pose != nullptr)
        dizozud::skeleton::DestroySkeletonPose(pose, TemporaryPoseAllocator());
}

// A clip without muscle clip data samples nothing but stands a humanoid in its neutral pose.
// Optimised, the clip poses the animator's own skeleton pose, which the exposed transforms (and
// the skinning) follow as they do after an evaluation.
bool Animator::Sample(AnimationClip& clip, float time)
{
    if (clip.IsLegacy() || GetRuntimeAnimatorController() == nullptr)
        return false;
    Transform* root = GetGameObject().QueryComponent<Transform>();
    if (root == nullptr)
        return false;
    const dizozud::skeleton::Skeleton* skeleton =
        !m_HasTransformHierarchy && GetAvatarSkeleton() != nullptr && Prepare() && m_GlobalPose != nullptr ? GetAvatarSkeleton() : nullptr;
    SetupAutoDataSet(clip);
    if (clip.GetRuntimeAsset() == nullptr)
    {
        if (SampleHumanoidPose(*root, nullptr, nullptr))
            root->SendTransformChangedToModifiedTransforms();
        return false;
    }
    AnimatorGenericBindings bindings;
    bindings.Build({&clip}, *root, false, skeleton, nullptr, GetAvatar() != nullptr ? GetAvatar()->GetAsset() : nullptr);
    AnimatorValueBuffer sampled;
    AnimationPlayableEvaluateBegin(bindings, sampled);
    bindings.SampleClip(0, time, sampled);
    TakeSampledParameters(bindings, sampled);
    std::vector<float> values;
    std::vector<int32_t> objects;
    AnimationPlayableEvaluateEnd(bindings, sampled, values, objects);
    // The sampled values in the layout the writers read, for this sampling alone.
    struct SampledArray
    {
        dizozud::ValueArray* array = nullptr;
        ~SampledArray() { dizozud::DestroyValueArray(array, TemporaryPoseAllocator()); }
    } finished;
    if (bindings.GetValueLayout() != nullptr)
        finished.array = dizozud::CreateValueArray(bindings.GetValueLayout(), TemporaryPoseAllocator());
    if (finished.array != nullptr)
    {
        bindings.StoreFinished(values, objects, *finished.array);
        bindings.WriteFloats(*finished.array);
        if (bindings.GetObjectCount() > 0)
            bindings.WriteObjects(*finished.array);
    }
    const bool posedHuman = SampleHumanoidPose(*root, &bindings, &values);
    if (skeleton != nullptr && !posedHuman)
    {
        CompleteFenceInternal(m_SkeletonPoseFence);
        UpdateSkeletonPose(&bindings, &values);
        WriteExposedTransforms();
    }
    if (finished.array != nullptr)
        bindings.WriteTransforms(*finished.array, nullptr);
    bindings.NotifyWrittenTransforms(nullptr);
    if (posedHuman)
        root->SendTransformChangedToModifiedTransforms();
    return true;
}

void Animator::AutoDizozudDataSet::Reset()
{
    ReleaseAnimationSetBindings(setBindings);
    if (memory != nullptr)
        dizozud::animation::DestroyControllerMemory(memory, allocator);
    RuntimeAnimatorController::DestroyCustomController(controller, allocator);
    setBindings = nullptr;
    memory = nullptr;
    controller = nullptr;
    bound = false;
}

// The one-clip controller copies the played controller's parameters, so their ids and defaults
// are the animator's own. A controller without blob gives none (every parameter is unknown).
void Animator::SetupAutoDataSet(AnimationClip& clip)
{
    m_AutoDataSet.Reset();
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    const dizozud::animation::ControllerConstant* layout = controller != nullptr ? controller->GetAsset() : nullptr;
    if (layout != nullptr)
        m_AutoDataSet.controller = RuntimeAnimatorController::BuildCustomController(clip, *layout, m_AutoDataSet.allocator);
    if (m_AutoDataSet.controller != nullptr)
    {
        m_AutoDataSet.memory = dizozud::animation::CreateControllerMemory(*m_AutoDataSet.controller, m_AutoDataSet.allocator);
        m_AutoDataSet.setBindings = CreateAnimationSetBindings(m_AutoDataSet.controller, std::vector<AnimationClip*>{&clip}, m_AutoDataSet.allocator);
    }
    m_AutoDataSet.bound = true;
}

// As an evaluation hands the controller the values of the curves that drive its parameters.
void Animator::TakeSampledParameters(const AnimatorGenericBindings& bindings, const AnimatorValueBuffer& sampled)
{
    const dizozud::animation::ControllerConstant* controller = m_AutoDataSet.controller;
    dizozud::ValueArray* values = m_AutoDataSet.memory != nullptr ? m_AutoDataSet.memory->m_Values.Get() : nullptr;
    const AnimationSetBindings* set = m_AutoDataSet.setBindings;
    const dizozud::ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
    const dizozud::ValueArray* defaults = controller != nullptr ? controller->m_DefaultValues.Get() : nullptr;
    if (values == nullptr || set == nullptr || parameters == nullptr)
        return;
    for (uint32_t p = 0; p < parameters->m_Count; ++p)
    {
        const dizozud::ValueConstant& parameter = parameters->m_ValueArray[p];
        const int32_t curve = set->GetParameterCurve((int32_t)p);
        if (curve < 0 || parameter.m_Type != dizozud::kFloatType || parameter.m_Index >= values->m_FloatCount)
            continue;
        const AnimationSetBindings::Binding& binding = set->floatBindings[(size_t)curve];
        const float defaultValue = defaults != nullptr && parameter.m_Index < defaults->m_FloatCount ? defaults->m_FloatValues[parameter.m_Index] : 0.0f;
        values->m_FloatValues[parameter.m_Index] =
            AnimatorControllerPlayable::CurveDrivenValue(sampled, bindings.FindFloatSlot(binding.path, binding.classID, binding.attribute), defaultValue);
    }
}
