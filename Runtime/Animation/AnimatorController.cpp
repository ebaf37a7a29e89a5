#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/ControllerConstantCheck.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/dizozud/DizozudAllocator.h"

IMPLEMENT_REGISTER_CLASS(AnimatorController, AnimatorController, &AnimatorController::InitializeClass, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

namespace
{
// The heap the controllers' blob blocks come from. Any thread (the heap locks).
dizozud::memory::Allocator& ControllerHeap()
{
    static dizozud::memory::DizozudAllocator heap(kMemAnimation);
    return heap;
}

// A clip that changed or went away changes what the controller's players derived from it.
void OnClipChanged(void* receiver, int, MessageData&)
{
    AnimatorController* controller = static_cast<AnimatorController*>(receiver);
    controller->DropBindings();
    controller->NotifyObjectUsers(kDidModifyAnimatorController);
}
}

AnimatorController::AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Allocator(ControllerHeap(), 4096)
{
}

AnimatorController::~AnimatorController()
{
    ClearBindings();
}

void AnimatorController::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_AnimatorController, kDidModifyMotion, &OnClipChanged,
                                              kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_AnimatorController, kDidDeleteMotion, &OnClipChanged,
                                              kMessageParameterNone);
}

std::string AnimatorController::StringFromID(unsigned int id) const
{
    auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : std::string();
}

// The clip count of the check is the stored clip list's, which the stream gives after the blob:
// so the index check runs at AwakeFromLoad, and the read here only refuses damaged bytes.
void AnimatorController::AcceptReadController(bool readWhole)
{
    if (readWhole)
        return;
    ErrorString(Format("The animator controller '%s' could not be loaded: its stored data is damaged or cut short",
                       GetName()));
    m_Controller = nullptr;
    m_Allocator.Reset();
}

void AnimatorController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_Controller == nullptr)
        return;
    const char* error = nullptr;
    if (!IsValidControllerConstant(*m_Controller, (uint32_t)m_AnimationClips.size(), error))
    {
        ErrorString(Format("The animator controller '%s' could not be loaded: %s", GetName(), error));
        ClearBindings();
        m_Controller = nullptr;
        m_Allocator.Reset();
        return;
    }
    RegisterAnimationClips();
    if (m_Bindings == nullptr)
        m_Bindings = CreateAnimationSetBindings(m_Controller, GetAnimationClips(), ControllerHeap());
}

// Playables that took the set keep it until they let it go.
void AnimatorController::ClearBindings() const
{
    ReleaseAnimationSetBindings(m_Bindings);
    m_Bindings = nullptr;
    m_BindingsDropped = false;
}

// Only a controller that built its set at load builds it again.
void AnimatorController::DropBindings()
{
    if (m_Bindings == nullptr)
        return;
    ClearBindings();
    m_BindingsDropped = true;
}

const AnimationSetBindings* AnimatorController::GetAnimationSetBindings() const
{
    if (m_BindingsDropped && m_Controller != nullptr)
    {
        m_Bindings = CreateAnimationSetBindings(m_Controller, GetAnimationClips(), ControllerHeap());
        m_BindingsDropped = false;
    }
    return m_Bindings;
}

void AnimatorController::ClearAsset()
{
    ClearBindings();
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
    m_AnimationClips.clear();
    m_StateMachineBehaviours.clear();
    m_StateMachineBehaviourVectorDescription.Clear();
}
