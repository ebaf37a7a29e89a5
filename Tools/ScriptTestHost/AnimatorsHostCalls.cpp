// Native bodies of Runner/EngineAnimators.cs: animator controllers made for tests through the
// data builder's controller compiler (script code cannot make them). The host stands for the
// content build: the clips it is handed leave with the muscle clips the build stores with them,
// which is all the player's animator plays.
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Director/Core/DirectorStage.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tools/DataBuilder/ControllerBuilder.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"
#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachine.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

namespace
{
ScriptingObject* ArrayElement(ScriptingArray* array, uintptr_t index)
{
    return *static_cast<ScriptingObject**>(scripting_array_element_ptr(array, index, sizeof(void*)));
}

// State i plays clips[i]; state 0 loops and starts; a trigger named after state i (i > 0) leads
// there from state 0, and state i returns to state 0 at its end. Null when the compiler refuses
// a clip or the controller (its message is logged).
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
    AnimatorController* controller = BuildTriggeredController(scripting_cpp_string_for(name), states, clips, 0.0f, error);
    if (controller == nullptr)
    {
        ErrorString(error.c_str());
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(controller);
}

// True for the builder's empty answer; otherwise its reason is logged.
bool Accepted(const std::string& why)
{
    if (why.empty())
        return true;
    ErrorString(why.c_str());
    return false;
}

// The clip compiled as the content build compiles a state's clip; false (logged) when refused.
bool CompiledForState(AnimationClip& clip, bool loop)
{
    return Accepted(CompileStateClip(clip, loop));
}

// The clip, made by script, given the muscle clip the content build stores with it, so that an
// animator or a script playable plays it as the player plays stored content.
bool BuildClipMuscleClip(ReadOnlyScriptingObjectOfType<AnimationClip> clipObject, bool loop, bool bakeIntoPose)
{
    AnimationClip* clip = clipObject.GetPtr();
    return clip != nullptr && Accepted(BuildMuscleClip(*clip, MuscleClipSettings{loop, bakeIntoPose}));
}

ControllerLayerDescription OneLoopingStateLayer(const std::string& name, const std::string& state, const std::string& clip)
{
    ControllerLayerDescription layer;
    layer.name = name;
    ControllerStateDescription looping{state, clip};
    looping.loop = true;
    layer.states.push_back(looping);
    return layer;
}

// The description compiled into a new controller, the clip names its clip list stands for in
// `clipNames`; null (the compiler's message logged) when it refuses.
AnimatorController* Compiled(const ControllerDescription& description, std::vector<std::string>& clipNames)
{
    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    controller->SetName(description.name.c_str());
    std::string error;
    if (!CompileController(description, *controller, clipNames, error))
    {
        ErrorString(error.c_str());
        DestroySingleObject(controller);
        return nullptr;
    }
    return controller;
}

// One looping state "Drive" playing the clip, and a float parameter of that name (default
// `defaultValue`). Null when the compiler refuses (its message is logged).
ScriptingObject* MakeParameterController(ScriptingString* name, ScriptingString* parameter, float defaultValue,
                                         ReadOnlyScriptingObjectOfType<AnimationClip> clipObject)
{
    AnimationClip* clip = clipObject.GetPtr();
    if (clip == nullptr || !CompiledForState(*clip, true))
        return nullptr;
    ControllerDescription description;
    description.name = scripting_cpp_string_for(name);
    description.parameters.push_back({scripting_cpp_string_for(parameter), "float", defaultValue});
    description.layers.push_back(OneLoopingStateLayer("Base Layer", "Drive", "Drive"));
    std::vector<std::string> clipNames;
    AnimatorController* controller = Compiled(description, clipNames);
    if (controller == nullptr)
        return nullptr;
    controller->GetAnimationClipsForEditing().assign(clipNames.size(), PPtr<AnimationClip>(clip));
    controller->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(controller);
}

// Layer i ("Base Layer", then "Layer i") holds one looping state "Pose i" playing clips[i], each
// layer of weight 1 over those below. Null without clips or when the compiler refuses.
ScriptingObject* MakeLayeredController(ScriptingString* name, ScriptingArray* clipArray)
{
    const uintptr_t count = clipArray != nullptr ? GetScriptingArraySize(clipArray) : 0;
    if (count == 0)
        return nullptr;
    ControllerDescription description;
    description.name = scripting_cpp_string_for(name);
    std::vector<AnimationClip*> clips;
    for (uintptr_t i = 0; i < count; ++i)
    {
        clips.push_back(PPtr<AnimationClip>(Scripting::GetInstanceIDFromScriptingWrapper(ArrayElement(clipArray, i))).Resolve());
        if (clips.back() == nullptr || !CompiledForState(*clips.back(), true))
            return nullptr;
        description.layers.push_back(OneLoopingStateLayer(i == 0 ? std::string("Base Layer") : "Layer " + std::to_string(i),
                                                          "Pose " + std::to_string(i), "Clip " + std::to_string(i)));
    }
    std::vector<std::string> clipNames;
    AnimatorController* controller = Compiled(description, clipNames);
    if (controller == nullptr)
        return nullptr;
    controller->GetAnimationClipsForEditing().clear();
    for (const std::string& clipName : clipNames)
        controller->GetAnimationClipsForEditing().push_back(PPtr<AnimationClip>(clips[std::stoul(clipName.substr(5))]));
    controller->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(controller);
}

uint32_t PathHash(const std::string& text)
{
    return dizozud::CRC32(text.data(), text.size());
}

ScriptingObject* MakeSubStateMachineController(ScriptingString* name, ScriptingArray* clipArray)
{
    using namespace dizozud;
    using namespace dizozud::animation;
    using namespace dizozud::statemachine;
    const uint32_t count = clipArray != nullptr ? (uint32_t)GetScriptingArraySize(clipArray) : 0;
    if (count != 2 && count != 3)
        return nullptr;
    // Every state loops.
    PPtr<AnimationClip> clips[3];
    for (uintptr_t i = 0; i < count; ++i)
    {
        clips[i] = PPtr<AnimationClip>(Scripting::GetInstanceIDFromScriptingWrapper(ArrayElement(clipArray, i)));
        if (AnimationClip* clip = clips[i].Resolve(); clip != nullptr && !CompiledForState(*clip, true))
            return nullptr;
    }
    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    controller->SetName(scripting_cpp_string_for(name).c_str());
    memory::Allocator& alloc = controller->GetAllocator();
    const char* names[3] = {"Idle", "Inside", "Deep"};
    const std::string paths[3] = {"Base Layer.Idle", "Base Layer.Sub.Inside", "Base Layer.Sub.Deep"};
    StateConstant* states[3];
    for (uint32_t s = 0; s < count; ++s)
    {
        TransitionConstant* toSub = CreateTransitionConstant(nullptr, 0, kSelectorStateEncoding, 0.0f, 0.0f, 1.0f, true, false, 0, false,
                                                             false, alloc);
        BlendTreeConstant* tree = CreateBlendTreeConstant(s, alloc);
        states[s] = CreateStateConstant(&toSub, s == 0 ? 1 : 0, 1.0f, 0, false, true, false, 0, 0.0f, 0, &tree, 1,
                                        PathHash(names[s]), PathHash(paths[s]), PathHash(paths[s]), 0, true, alloc);
        controller->GetTOS()[PathHash(names[s])] = names[s];
        controller->GetTOS()[PathHash(paths[s])] = paths[s];
    }
    // With a third state, the entry first leads to "Deep" while the bool "Deep" is set.
    ConditionConstant* deep = CreateConditionConstant(kConditionModeIf, PathHash("Deep"), 0.0f, alloc);
    SelectorTransitionConstant* entries[2] = {CreateSelectorTransitionConstant(2, &deep, 1, alloc),
                                              CreateSelectorTransitionConstant(1, nullptr, 0, alloc)};
    SelectorStateConstant* selector =
        CreateSelectorStateConstant(count == 3 ? entries : entries + 1, count == 3 ? 2 : 1, PathHash("Base Layer.Sub"), true, alloc);
    StateMachineConstant* machine = CreateStateMachineConstant(states, count, 0, nullptr, 0, &selector, 1, 1, alloc);
    LayerConstant* layer = CreateLayerConstant(0, 0, alloc);
    layer->m_Binding = PathHash("Base Layer");
    layer->m_DefaultWeight = 1.0f;
    layer->m_BodyMask = human::FullBodyMask();
    controller->GetTOS()[layer->m_Binding] = "Base Layer";
    ValueArrayConstant* values = CreateValueArrayConstant(kBoolType, count == 3 ? 1 : 0, alloc);
    if (count == 3)
    {
        values->m_ValueArray[0].m_ID = PathHash("Deep");
        controller->GetTOS()[PathHash("Deep")] = "Deep";
    }
    controller->SetAsset(CreateControllerConstant(1, &layer, 1, &machine, values, CreateValueArray(values, alloc), alloc));
    for (uint32_t i = 0; i < count; ++i)
        controller->GetAnimationClipsForEditing().push_back(clips[i]);
    return Scripting::ScriptingWrapperFor(controller);
}

// Attaches the behaviour to state `state` of the controller's first layer, as the only behaviour
// of that state. False for a controller, state or behaviour that is not there.
bool AttachBehaviour(AnimatorController* controller, ScriptingString* state, RezuZarozuzer* behaviour)
{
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

bool AttachStateMachineBehaviour(ReadOnlyScriptingObjectOfType<AnimatorController> controllerObject, ScriptingString* state,
                                 ReadOnlyScriptingObjectOfType<RezuZarozuzer> behaviourObject)
{
    return AttachBehaviour(controllerObject.GetPtr(), state, behaviourObject.GetPtr());
}

// A behaviour of the type's script, as a stored one loads whose script class can no longer be
// instantiated (it became abstract): it has its class but no script object. Attached as above.
bool AttachUninstantiatedStateMachineBehaviour(ReadOnlyScriptingObjectOfType<AnimatorController> controllerObject,
                                               ScriptingString* state, ScriptingObject* type)
{
    ScriptingClass* klass = type != nullptr ? scripting_class_from_systemtypeinstance(type) : nullptr;
    MonoScript* script = klass != nullptr ? FindRuntimeScript(klass) : nullptr;
    if (script == nullptr)
        return false;
    RezuZarozuzer* behaviour = static_cast<RezuZarozuzer*>(RezuZarozuzer::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(behaviour);
    behaviour->SetScript(PPtr<MonoScript>(script), nullptr);
    return AttachBehaviour(controllerObject.GetPtr(), state, behaviour);
}

// The director's part of a frame that animators play in, as the player loop runs it: its time
// advance, then the animation-begin and animation-end stages (every animator of the frame in
// one pass each).
void RunAnimatorStages()
{
    DirectorManager& director = GetDirectorManager();
    director.OnAdvanceTime();
    director.ExecuteStage(kDirectorUpdateAnimationBegin);
    director.ExecuteStage(kDirectorUpdateAnimationEnd);
}

// The playables made for script objects that the director still lists, once what was queued
// since its last stage is taken in (controllers' removals, releases, insertions), as a stage does.
int ScriptedPlayableCount()
{
    DirectorManager& director = GetDirectorManager();
    director.TakeQueues();
    return (int)director.GetScriptedPlayables().size();
}

// What the director does when the world is destroyed: every playable made for a script object
// is released (players keep those they hold until they let them go).
void ReleaseScriptedPlayablesAsTheWorldEnds()
{
    GetDirectorManager().ReleaseResourcesCreatedViaScripting(false);
}

// The animator's own controller playable hears `message` for the state machine or state of
// `fullPathHash` on `layer` as its state machines report one within an update, and passes it on
// to its behaviours at once. False without that playable.
bool ReportStateMachineMessage(ReadOnlyScriptingObjectOfType<Animator> animatorObject, int fullPathHash, int layer, int message)
{
    Animator* animator = animatorObject.GetPtr();
    AnimatorControllerPlayable* playable = animator != nullptr ? animator->GetControllerPlayable() : nullptr;
    if (playable == nullptr)
        return false;
    playable->GetBehaviourPlayer().FireStateMachineBehaviour((uint32_t)fullPathHash, layer, (uint32_t)message);
    return true;
}

// What the script cache of the type's class holds in its state message slots (21 to 27), one
// word per slot: "<method>/<parameter count>", or "-" for an empty slot.
ScriptingString* ScriptCacheStateSlots(ScriptingObject* type)
{
    ScriptingClass* klass = type != nullptr ? scripting_class_from_systemtypeinstance(type) : nullptr;
    MonoScriptCache* cache = klass != nullptr ? AcquireMonoScriptCache(klass, nullptr) : nullptr;
    std::string slots;
    for (int slot = kSlotStateEnter; slot <= kSlotStateMachineExit; ++slot)
    {
        const ScriptingMethod method = cache != nullptr ? cache->GetMethod(slot) : ScriptingMethod::Null;
        slots += slot == kSlotStateEnter ? "" : " ";
        slots += method ? std::string(scripting_method_get_name(method)) + "/" + std::to_string(scripting_method_get_argument_count(method))
                        : std::string("-");
    }
    if (cache != nullptr)
        cache->Release();
    return scripting_string_new(slots.c_str());
}

void RegisterAnimatorsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::ScriptCacheStateSlots", (const void*)&ScriptCacheStateSlots);
    scripting_add_internal_call("DerudTesting.Engine::ReportStateMachineMessage", (const void*)&ReportStateMachineMessage);
    scripting_add_internal_call("DerudTesting.Engine::RunAnimatorStages", (const void*)&RunAnimatorStages);
    scripting_add_internal_call("DerudTesting.Engine::ScriptedPlayableCount", (const void*)&ScriptedPlayableCount);
    scripting_add_internal_call("DerudTesting.Engine::ReleaseScriptedPlayablesAsTheWorldEnds",
                                (const void*)&ReleaseScriptedPlayablesAsTheWorldEnds);
    scripting_add_internal_call("DerudTesting.Engine::AttachStateMachineBehaviour", (const void*)&AttachStateMachineBehaviour);
    scripting_add_internal_call("DerudTesting.Engine::AttachUninstantiatedStateMachineBehaviour",
                                (const void*)&AttachUninstantiatedStateMachineBehaviour);
    scripting_add_internal_call("DerudTesting.Engine::BuildMuscleClip", (const void*)&BuildClipMuscleClip);
    scripting_add_internal_call("DerudTesting.Engine::MakeAnimatorController", (const void*)&MakeAnimatorController);
    scripting_add_internal_call("DerudTesting.Engine::MakeParameterController", (const void*)&MakeParameterController);
    scripting_add_internal_call("DerudTesting.Engine::MakeLayeredController", (const void*)&MakeLayeredController);
    scripting_add_internal_call("DerudTesting.Engine::MakeSubStateMachineController", (const void*)&MakeSubStateMachineController);
}
InternalCallRegistration sAnimatorsHostCalls(&RegisterAnimatorsHostCalls);
}
