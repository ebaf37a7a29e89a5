#include "Runtime/Animation/Animator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/dizozud/CRC32Table.h"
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
}

Animator::Animator(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

Animator::~Animator()
{
    DestroyOwnControllerPlayable();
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
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidModifyAnimatorController, &ClearOnChange, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidModifyMotion, &ClearOnChange, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidDeleteMotion, &ClearOnChange, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidModifyAvatar, &ClearOnChange, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_Animator, kDidAddComponent, &Animator::OnAddComponent, CLASS_Component);
}

void Animator::CleanupClass()
{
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
    DestroyAnimationPlayableRecursive(m_ControllerPlayable);
    m_ControllerPlayable = nullptr;
    m_ControllerPlayables.clear();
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
    CreatePlayableMemory();
    CreateBindings();
    m_NestingDepth = ComputeNestingDepth();
}

// A controller's change message may arrive here: unlinking this animator's own link while the
// controller walks its users is allowed.
void Animator::ClearObject()
{
    m_ControllerLink.Clear();
    ClearBindings();
    ClearPlayableMemory();
    if (!(GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObject().IsActive()))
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
        m_ControllerPlayable->SetupStateMachineBehaviours();
        m_ControllerPlayable->SetSpeed(m_Speed);
        m_BoundPlayable = m_ControllerPlayable;
        if (GetEnabled() && GetGameObject().IsActive() && IsAddedToManager())
            Play(m_ControllerPlayable, nullptr);
    }
    m_ControllerPlayables.clear();
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->CollectControllerPlayables(m_ControllerPlayables);
}

void Animator::ClearPlayableMemory()
{
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetAnimatorController(nullptr);
    m_ControllerPlayables.clear();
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
    }
    else
        m_BoundPlayable->CollectClips(clips);
    m_BoundPlayable->AssignClipIndices(clips);
    Transform& root = *GetGameObject().QueryComponent<Transform>();
    m_Root = &root;
    m_Bindings.Build(clips, root);
    m_Values = m_Bindings.GetDefaults();
    m_PreviousValues = m_Values;
    m_HasEvaluated = false;
    m_WritePending = false;
    m_Initialized = true;
}

void Animator::ClearBindings()
{
    m_Bindings.Clear();
    m_Values.clear();
    m_PreviousValues.clear();
    m_Wrote = false;
    m_Root = nullptr;
    m_WritePending = false;
    m_HasEvaluated = false;
    m_Initialized = false;
}

bool Animator::EnsureControllerPlayables()
{
    if (m_ControllerPlayables.empty() && m_BoundPlayable != nullptr)
        m_BoundPlayable->CollectControllerPlayables(m_ControllerPlayables);
    return !m_ControllerPlayables.empty();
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
    ClearBindings();
    m_ControllerPlayables.clear();
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->CollectControllerPlayables(m_ControllerPlayables);
    CreateBindings();
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (PPtr<RuntimeAnimatorController>(controller).GetInstanceID() == m_Controller.GetInstanceID())
        return;
    if (dynamic_cast<AnimatorOverrideController*>(controller) != nullptr && controller->GetAsset() == nullptr)
    {
        ErrorString(Format("Could not set Runtime Animator Controller. The controller %s is an AnimatorOverrideController "
                           "with no AnimatorController to override.", controller->GetName()));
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
void Animator::SetSpeed(float speed)
{
    if (m_RecorderMode == kRecorderOff && !(speed > 0.0f))
        speed = 0.0f;
    m_Speed = speed;
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetSpeed(speed);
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
        ClearBindings();
        m_ControllerPlayables.clear();
        played->CollectControllerPlayables(m_ControllerPlayables);
        CreateBindings();
    }
}

int Animator::ScriptingStringToCRC32(const char* utf8, size_t length)
{
    if (utf8 == nullptr || length == 0)
        return 0;
    return (int)dizozud::CRC32(utf8, length);
}
