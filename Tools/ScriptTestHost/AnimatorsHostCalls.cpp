// Native bodies of Runner/EngineAnimators.cs: animator controllers made for tests through the
// data builder's controller compiler (script code cannot make them).
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tools/DataBuilder/ControllerBuilder.h"

namespace
{
ScriptingObject* ArrayElement(ScriptingArray* array, uintptr_t index)
{
    return *static_cast<ScriptingObject**>(scripting_array_element_ptr(array, index, sizeof(void*)));
}

// State i plays clips[i]; state 0 loops and starts; a trigger named after state i (i > 0) leads
// there from state 0, and state i returns to state 0 at its end. Null when the compiler refuses
// (its message is logged).
ScriptingObject* MakeAnimatorController(ScriptingString* name, ScriptingArray* stateNames, ScriptingArray* clipArray)
{
    const uintptr_t count = stateNames != nullptr ? GetScriptingArraySize(stateNames) : 0;
    if (count == 0 || clipArray == nullptr || GetScriptingArraySize(clipArray) != count)
        return nullptr;
    std::vector<std::string> states;
    std::vector<AnimationClip*> clips;
    for (uintptr_t i = 0; i < count; ++i)
    {
        states.push_back(scripting_cpp_string_for(reinterpret_cast<ScriptingString*>(ArrayElement(stateNames, i))));
        clips.push_back(PPtr<AnimationClip>(Scripting::GetInstanceIDFromScriptingWrapper(ArrayElement(clipArray, i))).Resolve());
    }
    std::string error;
    AnimatorController* controller = MakeTriggeredController(scripting_cpp_string_for(name), states, clips, 0.0f, error);
    if (controller == nullptr)
    {
        ErrorString(error.c_str());
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(controller);
}

// Attaches the behaviour to state `state` of the controller's first layer, as the only behaviour
// of that state. False for a controller, state or behaviour that is not there.
bool AttachStateMachineBehaviour(ReadOnlyScriptingObjectOfType<AnimatorController> controllerObject, ScriptingString* state,
                                 ReadOnlyScriptingObjectOfType<RezuZarozuzer> behaviourObject)
{
    AnimatorController* controller = controllerObject.GetPtr();
    RezuZarozuzer* behaviour = behaviourObject.GetPtr();
    if (controller == nullptr || behaviour == nullptr || controller->GetAsset() == nullptr)
        return false;
    const std::string path = "Base Layer." + scripting_cpp_string_for(state);
    const uint32_t fullPath = dizozud::CRC32(path.data(), path.size());
    StateMachineBehaviourVectorDescription& description = controller->GetStateMachineBehaviourVectorDescriptionForEditing();
    const uint32_t index = (uint32_t)controller->GetBehavioursForEditing().size();
    controller->GetBehavioursForEditing().push_back(PPtr<RezuZarozuzer>(behaviour));
    description.m_StateMachineBehaviourIndices.push_back(index);
    description.m_StateMachineBehaviourRanges[StateKey{fullPath, 0}] =
        StateRange{(uint32_t)description.m_StateMachineBehaviourIndices.size() - 1, 1};
    controller->NotifyObjectUsers(kDidModifyAnimatorController);
    return true;
}

void RegisterAnimatorsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::AttachStateMachineBehaviour", (const void*)&AttachStateMachineBehaviour);
    scripting_add_internal_call("DerudTesting.Engine::MakeAnimatorController", (const void*)&MakeAnimatorController);
}
InternalCallRegistration sAnimatorsHostCalls(&RegisterAnimatorsHostCalls);
}
