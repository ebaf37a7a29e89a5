// The controller playable's state machine behaviours: their instances and the messages the
// state machines leave for them. Main thread: behaviours are script code.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/dizozud/statemachine/StateMachine.h"

using namespace dizozud::animation;
using namespace dizozud::statemachine;

namespace
{
// Hidden in the hierarchy and the inspector, never saved, not editable: a per-animator copy.
constexpr int kBehaviourCopyHideFlags = 61;

bool IsShared(RezuZarozuzer& behaviour)
{
    ScriptingClass* klass = behaviour.GetClass();
    ScriptingClass* shared = GetCoreScriptingClasses().sharedBetweenAnimatorsAttribute;
    return klass != nullptr && shared != nullptr && scripting_class_has_attribute(klass, shared);
}

const char* MethodFor(uint32_t bit)
{
    switch (bit)
    {
        case kStateEnter: return "OnStateEnter";
        case kStateUpdate: return "OnStateUpdate";
        case kStateExit: return "OnStateExit";
        default: return nullptr;
    }
}
}

void AnimatorControllerPlayable::SetupStateMachineBehaviours()
{
    CleanupStateMachineBehaviours();
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    for (const PPtr<RezuZarozuzer>& reference : controller->GetBehaviours())
    {
        RezuZarozuzer* behaviour = reference;
        if (behaviour == nullptr || IsShared(*behaviour))
        {
            m_Behaviours.push_back(reference);
            continue;
        }
        RezuZarozuzer* copy = dynamic_pptr_cast<RezuZarozuzer>(CloneObject(*behaviour));
        if (copy != nullptr)
        {
            copy->SetHideFlags(kBehaviourCopyHideFlags);
            m_OwnedCopies.push_back(PPtr<RezuZarozuzer>(copy));
        }
        m_Behaviours.push_back(PPtr<RezuZarozuzer>(copy));
    }
}

// Copies go with the playable; shared behaviours are the controller's.
void AnimatorControllerPlayable::CleanupStateMachineBehaviours()
{
    for (const PPtr<RezuZarozuzer>& copy : m_OwnedCopies)
        if (RezuZarozuzer* behaviour = copy)
            DestroyObjectHighLevel(behaviour);
    m_OwnedCopies.clear();
    m_Behaviours.clear();
    m_EnteredStates.clear();
}

// The state machines leave one message for the current state and one for the next: an exit
// belongs to the state just left. A state that became current through a completed transition
// carries the enter messages once more in the next update: a state hears its entering once
// until it is left.
void AnimatorControllerPlayable::FireStateMachineBehaviours(Animator& animator)
{
    if (!IsInitialized() || m_Behaviours.empty())
        return;
    for (uint32_t l = 0; l < m_Constant->m_LayerCount && IsInitialized(); ++l)
    {
        const LayerConstant* layer = GetLayer((int)l);
        if (layer == nullptr || layer->m_StateMachineIndex >= m_Constant->m_StateMachineCount || layer->m_StateMachineMotionSetIndex != 0)
            continue;
        StateMachineOutput* output = m_Workspace->m_StateMachineOutput[layer->m_StateMachineIndex];
        const StateMachineMemory* memory = GetLayerMemory((int)l);
        if (output == nullptr || memory == nullptr)
            continue;
        const uint32_t current = output->m_CurrentStateMessage;
        const uint32_t next = output->m_NextStateMessage;
        output->m_CurrentStateMessage = kNoMessage;
        output->m_NextStateMessage = kNoMessage;
        FireStateMessage(animator, (int)l, (current & kStateExit) != 0 ? memory->m_ExitStateIndex : memory->m_CurrentStateIndex, current);
        FireStateMessage(animator, (int)l, memory->m_InTransition ? memory->m_NextStateIndex : memory->m_CurrentStateIndex, next);
    }
}

void AnimatorControllerPlayable::FireStateMessage(Animator& animator, int layer, int32_t stateIndex, uint32_t message)
{
    if (message == kNoMessage || !IsInitialized())
        return;
    const StateMachineConstant* machine = GetLayerStateMachine(layer);
    const StateConstant* state = machine != nullptr ? GetState(*machine, (uint32_t)stateIndex) : nullptr;
    RuntimeAnimatorController* controller = m_Controller;
    AnimatorStateInfo info{};
    if (state == nullptr || controller == nullptr || !GetStateInfoFromIndex(layer, stateIndex, info))
        return;
    const StateMachineBehaviourVectorDescription& description = controller->GetStateMachineBehaviourVectorDescription();
    const StateRange range = description.GetRange(StateKey{state->m_FullPathID, layer});
    ScriptingObject* animatorObject = Scripting::ScriptingWrapperFor(&animator);
    if ((size_t)layer >= m_EnteredStates.size())
        m_EnteredStates.resize((size_t)layer + 1, -1);
    int32_t& entered = m_EnteredStates[(size_t)layer];
    for (uint32_t bit : {(uint32_t)kStateEnter, (uint32_t)kStateUpdate, (uint32_t)kStateExit})
    {
        if ((message & bit) == 0)
            continue;
        if (bit == kStateEnter && entered == stateIndex)
            continue;
        if (bit == kStateEnter)
            entered = stateIndex;
        else if (bit == kStateExit && entered == stateIndex)
            entered = -1;
        for (uint32_t k = 0; k < range.m_Count && animator.GetEnabled(); ++k)
        {
            const uint32_t index = description.m_StateMachineBehaviourIndices[range.m_StartIndex + k];
            RezuZarozuzer* behaviour = index < m_Behaviours.size() ? (RezuZarozuzer*)m_Behaviours[index] : nullptr;
            ScriptingObject* instance = behaviour != nullptr && behaviour->GetEnabled() ? behaviour->GetInstance() : nullptr;
            ScriptingClass* klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
            if (instance == nullptr || klass == nullptr)
                continue;
            ScriptingMethod method = scripting_class_get_method_from_name(klass, MethodFor(bit), 3);
            if (!method)
                continue;
            ScriptingInvocation invocation(method);
            invocation.object = instance;
            invocation.contextInstanceID = behaviour->GetInstanceID();
            invocation.arguments.AddObject(animatorObject);
            invocation.arguments.AddStruct(&info);
            invocation.arguments.AddInt(layer);
            // A throwing behaviour is reported and the next one is called.
            ScriptingException* exception = nullptr;
            invocation.Invoke(&exception);
            if (exception != nullptr)
                Scripting::LogException(exception, behaviour->GetInstanceID(), std::string());
        }
    }
}
