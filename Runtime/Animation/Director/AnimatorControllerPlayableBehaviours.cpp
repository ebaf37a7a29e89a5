// The controller playable's state machine behaviours: their instances and the messages the
// state machines leave for them. Main thread: behaviours are script code.
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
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

// The cache slot of a message's method; -1 for a message no method answers.
int SlotFor(uint32_t bit)
{
    switch (bit)
    {
        case kStateEnter: return kSlotStateEnter;
        case kStateUpdate: return kSlotStateUpdate;
        case kStateExit: return kSlotStateExit;
        case kStateMove: return kSlotStateMove;
        case kStateIK: return kSlotStateIK;
        case kStateMachineEnter: return kSlotStateMachineEnter;
        case kStateMachineExit: return kSlotStateMachineExit;
        default: return -1;
    }
}

// A state's message takes (Animator, AnimatorStateInfo, int), a state machine's (Animator, int);
// the long forms add the controller playable.
constexpr int kStateMessageArguments = 3;
constexpr int kStateMachineMessageArguments = 2;

// The classes of the parameters a message's method takes, by name, as the runtime names types:
// the classes of the engine's script assembly need no look-up of their own.
bool TakesParameters(ScriptingMethod method, const char* const* names, int count)
{
    if (scripting_method_get_argument_count(method) != count)
        return false;
    for (int i = 0; i < count; ++i)
    {
        ScriptingType* type = scripting_method_get_nth_argumenttype(method, i);
        char* name = type != nullptr ? scripting_type_get_name(type) : nullptr;
        const bool same = name != nullptr && std::strcmp(name, names[i]) == 0;
        scripting_free(name);
        if (!same)
            return false;
    }
    return true;
}

// The class's own override of a message, matched by its parameter types: an overload of
// another signature is no receiver, wherever it stands among the overloads. The short form is
// taken before the long one that also takes the controller playable. The base class's empty
// methods are no receivers, so a behaviour that does not override "OnStateMove" leaves the root
// motion alone.
ScriptingMethod FindOverride(ScriptingClass* klass, const char* name, int arguments)
{
    static const char* const kState[] = {"VuzerAroved.Animator", "VuzerAroved.AnimatorStateInfo", "System.Int32",
                                         "VuzerAroved.Experimental.Director.AnimatorControllerPlayable"};
    static const char* const kMachine[] = {"VuzerAroved.Animator", "System.Int32",
                                           "VuzerAroved.Experimental.Director.AnimatorControllerPlayable"};
    const char* const* names = arguments == kStateMessageArguments ? kState : kMachine;
    ScriptingClass* base = ScriptCore::GetEngineClass(ScriptCore::kStateMachineBehaviour);
    std::vector<ScriptingMethod> methods;
    for (int count : {arguments, arguments + 1})
        for (ScriptingClass* current = klass; current != nullptr && current != base; current = scripting_class_get_parent(current))
        {
            methods.clear();
            scripting_class_get_methods(current, methods);
            for (ScriptingMethod method : methods)
                if (scripting_method_is_instance(method) && std::strcmp(scripting_method_get_name(method), name) == 0 &&
                    TakesParameters(method, names, count))
                    return method;
        }
    return ScriptingMethod::Null;
}

// The checks of the script caches' message slots: the cache found a method of the message's
// name (the nearest one, whatever its parameters); the slot keeps the override that receives
// the message, or nothing. They run where the cache is made, the loading thread included: they
// only read the runtime's class tables.
ScriptingMethod CheckStateMessage(ScriptingMethod method, ScriptingClass* klass, Object*)
{
    return FindOverride(klass, scripting_method_get_name(method), kStateMessageArguments);
}

ScriptingMethod CheckStateMachineMessage(ScriptingMethod method, ScriptingClass* klass, Object*)
{
    return FindOverride(klass, scripting_method_get_name(method), kStateMachineMessageArguments);
}

struct MessageSlot
{
    int slot;
    const char* name;
    ValidateMethodCallback check;
};
const MessageSlot kMessageSlots[] = {
    {kSlotStateEnter, "OnStateEnter", &CheckStateMessage},
    {kSlotStateExit, "OnStateExit", &CheckStateMessage},
    {kSlotStateUpdate, "OnStateUpdate", &CheckStateMessage},
    {kSlotStateMove, "OnStateMove", &CheckStateMessage},
    {kSlotStateIK, "OnStateIK", &CheckStateMessage},
    {kSlotStateMachineEnter, "OnStateMachineEnter", &CheckStateMachineMessage},
    {kSlotStateMachineExit, "OnStateMachineExit", &CheckStateMachineMessage},
};

// The override of the message of `slot` on the behaviour at `index` (from its class's script
// cache), with the behaviour and whether it is the long form; null when the behaviour is gone
// or disabled or does not override the message.
ScriptingMethod OverrideAt(const std::vector<PPtr<RezuZarozuzer>>& behaviours, uint32_t index, int slot, int arguments,
                           RezuZarozuzer*& behaviour, bool& takesPlayable)
{
    behaviour = index < behaviours.size() ? (RezuZarozuzer*)behaviours[index] : nullptr;
    if (behaviour == nullptr || !behaviour->GetEnabled() || behaviour->GetInstance() == nullptr || behaviour->GetClass() == nullptr)
        return ScriptingMethod::Null;
    const MonoScriptCache* cache = behaviour->GetScriptCache();
    const ScriptingMethod method = cache != nullptr ? cache->GetMethod(slot) : ScriptingMethod::Null;
    takesPlayable = method && scripting_method_get_argument_count(method) != arguments;
    return method;
}

// A message no method answers: each behaviour it would have gone to is skipped, with a warning
// on the animator.
void WarnUnknownMessage(uint32_t message, const Animator& animator)
{
    WarningStringObject(Format("Unknow Message ID: %x", message), animator.GetInstanceID());
}

// Whether the behaviour could hear a message at all: it lives, is enabled and has its script.
bool IsListening(const std::vector<PPtr<RezuZarozuzer>>& behaviours, uint32_t index)
{
    RezuZarozuzer* behaviour = index < behaviours.size() ? (RezuZarozuzer*)behaviours[index] : nullptr;
    return behaviour != nullptr && behaviour->GetEnabled() && behaviour->GetInstance() != nullptr && behaviour->GetClass() != nullptr;
}

// A throwing behaviour is reported and the next one is called.
// False when the method threw (its exception logged with the behaviour).
bool InvokeReporting(ScriptingInvocation& invocation, const RezuZarozuzer& behaviour)
{
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
        Scripting::LogException(exception, behaviour.GetInstanceID(), std::string());
    return exception == nullptr;
}
}

void AnimatorControllerPlayable::RegisterBehaviourMessageSlots()
{
    for (const MessageSlot& entry : kMessageSlots)
        RegisterValidateMethodCallback(entry.slot, entry.check, entry.name);
}

void AnimatorControllerPlayable::UnregisterBehaviourMessageSlots()
{
    for (const MessageSlot& entry : kMessageSlots)
        RegisterValidateMethodCallback(entry.slot, nullptr, nullptr);
}

void AnimatorControllerPlayable::SetBehaviourOwner(Animator& owner)
{
    m_BehaviourOwner = PPtr<Animator>(&owner);
}

void AnimatorControllerPlayable::SetupStateMachineBehaviours(Animator& owner)
{
    SetBehaviourOwner(owner);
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

void AnimatorControllerPlayable::FireStateMachineBehaviour(uint32_t fullPathID, int layerIndex, uint32_t message)
{
    Animator* owner = m_BehaviourOwner;
    if (owner == nullptr || !IsInitialized())
        return;
    // What a behaviour destroys goes once the update is through: the state machine, its graph
    // and the animator are still in use around this call.
    ImmediateDestructionOff destructionOff;
    FireStateMachineMessage(*owner, fullPathID, layerIndex, message);
}

// The state machines leave one message for the current state and one for the next: an exit
// belongs to the state just left.
void AnimatorControllerPlayable::TakeStateMachineMessages()
{
    // Without behaviours there is no one to tell: the common case costs nothing.
    if (!IsInitialized() || m_Behaviours.empty())
    {
        m_RecordedMessages.clear();
        return;
    }
    m_RecordedMessages.assign(m_Constant->m_LayerCount, RecordedMessages());
    for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
    {
        const LayerConstant* layer = GetLayer((int)l);
        if (layer == nullptr || layer->m_StateMachineIndex >= m_Constant->m_StateMachineCount || layer->m_StateMachineMotionSetIndex != 0)
            continue;
        StateMachineOutput* output = m_Workspace->m_StateMachineOutput[layer->m_StateMachineIndex];
        const StateMachineMemory* memory = GetLayerMemory((int)l);
        if (output == nullptr || memory == nullptr)
            continue;
        RecordedMessages& recorded = m_RecordedMessages[l];
        recorded.current = output->m_CurrentStateMessage;
        recorded.next = output->m_NextStateMessage;
        recorded.currentState = (recorded.current & kStateExit) != 0 ? memory->m_ExitStateIndex : memory->m_CurrentStateIndex;
        recorded.nextState = memory->m_InTransition ? memory->m_NextStateIndex : memory->m_CurrentStateIndex;
        output->m_CurrentStateMessage = kNoMessage;
        output->m_NextStateMessage = kNoMessage;
    }
}

// A state that became current through a completed transition carries the enter messages once
// more in the next update: a state hears its entering once until it is left.
bool AnimatorControllerPlayable::FireStateMachineBehaviours(Animator& animator, uint32_t messages)
{
    if (!IsInitialized() || m_Behaviours.empty())
        return false;
    bool handled = false;
    for (size_t l = 0; l < m_RecordedMessages.size() && IsInitialized(); ++l)
    {
        const RecordedMessages recorded = m_RecordedMessages[l];
        if (recorded.current != kNoMessage && (recorded.current & messages) != 0)
            handled |= FireStateMessage(animator, (int)l, recorded.currentState, recorded.current & messages);
        if (recorded.next != kNoMessage && (recorded.next & messages) != 0 && IsInitialized())
            handled |= FireStateMessage(animator, (int)l, recorded.nextState, recorded.next & messages);
    }
    return handled;
}

void AnimatorControllerPlayable::FireStateMachineMessage(Animator& animator, uint32_t fullPathID, int layer, uint32_t message)
{
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    const StateMachineBehaviourVectorDescription& description = controller->GetStateMachineBehaviourVectorDescription();
    const StateRange range = description.GetRange(StateKey{fullPathID, layer});
    ScriptingObject* animatorObject = Scripting::ScriptingWrapperFor(&animator);
    const int slot = SlotFor(message);
    // A state's own message has no receiver among the methods a state machine calls.
    if (slot >= 0 && slot != kSlotStateMachineEnter && slot != kSlotStateMachineExit)
        return;
    for (uint32_t k = 0; k < range.m_Count && animator.GetEnabled() && IsInitialized(); ++k)
    {
        const uint32_t index = description.m_StateMachineBehaviourIndices[range.m_StartIndex + k];
        if (slot < 0)
        {
            if (IsListening(m_Behaviours, index))
                WarnUnknownMessage(message, animator);
            continue;
        }
        RezuZarozuzer* behaviour = nullptr;
        bool takesPlayable = false;
        ScriptingMethod method = OverrideAt(m_Behaviours, index, slot, kStateMachineMessageArguments, behaviour, takesPlayable);
        if (!method)
            continue;
        ScriptingInvocation invocation(method);
        invocation.object = behaviour->GetInstance();
        invocation.contextInstanceID = behaviour->GetInstanceID();
        invocation.arguments.AddObject(animatorObject);
        invocation.arguments.AddInt((int)fullPathID);
        if (takesPlayable)
            invocation.arguments.AddObject(GetInstance());
        InvokeReporting(invocation, *behaviour);
    }
}

bool AnimatorControllerPlayable::FireStateMessage(Animator& animator, int layer, int32_t stateIndex, uint32_t message)
{
    if (message == kNoMessage || !IsInitialized())
        return false;
    const StateMachineConstant* machine = GetLayerStateMachine(layer);
    const StateConstant* state = machine != nullptr ? GetState(*machine, (uint32_t)stateIndex) : nullptr;
    RuntimeAnimatorController* controller = m_Controller;
    AnimatorStateInfo info{};
    if (state == nullptr || controller == nullptr || !GetStateInfoFromIndex(layer, stateIndex, info))
        return false;
    const StateMachineBehaviourVectorDescription& description = controller->GetStateMachineBehaviourVectorDescription();
    const StateRange range = description.GetRange(StateKey{state->m_FullPathID, layer});
    ScriptingObject* animatorObject = Scripting::ScriptingWrapperFor(&animator);
    if ((size_t)layer >= m_EnteredStates.size())
        m_EnteredStates.resize((size_t)layer + 1, -1);
    bool handled = false;
    const uint32_t kStateMessages = kStateEnter | kStateUpdate | kStateExit | kStateMove | kStateIK;
    if (const uint32_t unknown = message & ~kStateMessages)
        for (uint32_t k = 0; k < range.m_Count && animator.GetEnabled() && IsInitialized(); ++k)
            if (IsListening(m_Behaviours, description.m_StateMachineBehaviourIndices[range.m_StartIndex + k]))
                WarnUnknownMessage(unknown, animator);
    for (uint32_t bit : {(uint32_t)kStateEnter, (uint32_t)kStateUpdate, (uint32_t)kStateExit, (uint32_t)kStateMove, (uint32_t)kStateIK})
    {
        if ((message & bit) == 0)
            continue;
        int32_t& entered = m_EnteredStates[(size_t)layer];
        if (bit == kStateEnter && entered == stateIndex)
            continue;
        if (bit == kStateEnter)
            entered = stateIndex;
        else if (bit == kStateExit && entered == stateIndex)
            entered = -1;
        for (uint32_t k = 0; k < range.m_Count && animator.GetEnabled() && IsInitialized(); ++k)
        {
            RezuZarozuzer* behaviour = nullptr;
            bool takesPlayable = false;
            ScriptingMethod method = OverrideAt(m_Behaviours, description.m_StateMachineBehaviourIndices[range.m_StartIndex + k], SlotFor(bit),
                                                kStateMessageArguments, behaviour, takesPlayable);
            if (!method)
                continue;
            ScriptingInvocation invocation(method);
            invocation.object = behaviour->GetInstance();
            invocation.contextInstanceID = behaviour->GetInstanceID();
            invocation.arguments.AddObject(animatorObject);
            invocation.arguments.AddStruct(&info);
            invocation.arguments.AddInt(layer);
            // The long form gets the playable's script object: none for the animator's own.
            if (takesPlayable)
                invocation.arguments.AddObject(GetInstance());
            // Handled by a method that ran through: one that threw took nothing over.
            handled |= InvokeReporting(invocation, *behaviour);
        }
    }
    return handled;
}
